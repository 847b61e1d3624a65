/*
 * Runs the panels that end or interrupt a level and moves the game to its next scene. When the win
 * panel opens, it computes the score, pays the coins and writes progress in one transaction; its
 * buttons then just choose where to go. The lose panel updates the stored best in Classic (Mode 0)
 * but not in Mode 1. The pause panel stops time and input, and Resume undoes that. The panels
 * share state through MapLoader, so MapPlayer and Mode must be set before a scene loads.
 */
#include "level/result_panels.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "board/map_loader.hpp"
#include "engine/animator.hpp"
#include "level/level_links.hpp"
#include "level/menu.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/data_loader.hpp"
#include "progress/data_manager.hpp"
#include "progress/player_data_serializer.hpp"
#include "progress/world_data.hpp"
#include "util/global_consts.hpp"
#include "util/number_text.hpp"
#include "util/stored_keys.hpp"

namespace {

void MusicBack() { LevelLinks::SetMusicVolume(static_cast<float>(StoredKeys::Music.Get())); }
void Click() { LevelLinks::PlaySfx(LevelLinks::Sfx::Click); }
void Load(const char* scene) { gf::World::Get().LoadScene(scene); }

// Panels open from their first state with the "On" trigger.
void PlayOpening(gf::GameObject* panel) {
  if (auto* anim = panel->GetComponent<gf::Animator>()) {
    anim->Rewind();
    anim->SetTrigger("On");
  }
}

void ToMapOfLevel(int level) {
  // The clamp keeps the world index within 0 to 2 whatever WorldOfLevel returns.
  WorldData::world = std::clamp(WorldOfLevel(level), 0, 2);
  Load(GlobalConsts::SCENE_MAP_SELECT);
}

}  // namespace

// Both limits are exclusive: exactly 50,000 earns 2 stars and exactly 35,000 earns 1.
int StarsForScore(int64_t score) {
  if (score > 50000) return 3;
  if (score > 35000) return 2;
  return 1;
}

int64_t TimeBonusFor(float secondsLeft) {
  // The fraction is dropped before multiplying, so 12.9 s left gives 12 * 500 = 6000.
  return static_cast<int64_t>(std::trunc(secondsLeft)) * 500;
}

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t StoredClassicHighScore() {
  const std::string text = StoredKeys::ClassicHighScore.Get();
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed: "123abc" parses as 123 but stops early, so it is rejected.
  // Empty text and values too large for 64 bits set ec.
  if (ec != std::errc() || p != text.data() + text.size()) {
    gf::Log::Warning("<color=yellow>Stored Classic high score \"" + text + "\" is not a number; read as 0</color>");
    return 0;
  }
  return v;
}

// Builds a fresh level 1 player that carries the stored best, and resets mode and score before the
// play scene loads.
void classicmode() {
  Player p;
  p.HightScore = StoredClassicHighScore();
  p.Level = 1;
  p.Stars = 0;
  p.UnLocked = true;
  p.Name = "classic";
  MapLoader::MapPlayer = p;
  MapLoader::Mode = 0;
  MapLoader::score = 0;
  Load(GlobalConsts::SCENE_PLAY);
}

// ---------------------------------------------------------------- win

void WinUI::OnEnable() {
  if (gems) gems->SetActive(false);
  PlayOpening(gameObject());
  LevelLinks::SetMusicVolume(0);
  LevelLinks::PlaySfx(LevelLinks::Sfx::Pass);
  LevelLinks::SetInputLock(true);
  // Shown again for the same won level: the same result, already granted and recorded.
  if (winRecorded) return;
  // Clearing this lets setStar pay the coins once for this win.
  isLoaddonee = false;
  CoinsReward = coinRewardFinal = MapLoader::coinRewardBase;
  CoinsRewardtxt = FormatN0(CoinsReward);
  timeBonus = TimeBonusFor(MapLoader::time);
  score = MapLoader::score + timeBonus;
  scoreTxt = FormatN0(score);
  timeBonusTxt = FormatN0(timeBonus);
  if (MapLoader::MapPlayer.HightScore < score) {
    hiScoreTxt = FormatN0(score);
  } else {
    hiScoreTxt = FormatN0(MapLoader::MapPlayer.HightScore);
  }
  // The gems, the best score and the level's record land together: a player who closes the
  // game on this panel keeps the whole win or, killed mid-write, none of it.
  const int64_t oldBest = MapLoader::MapPlayer.HightScore;
  gf::PlayerPrefs::Transaction([&] {
    if (oldBest < score) StoredKeys::Best.Set(ClampToInt32(score));
    // setStar must come before RecordWin, which stores the stars it has just set.
    setStar(score);
    RecordWin();
  }, [](bool) { DataManager::WarnIfNotSaving(); });
  // Set after the transaction call, this makes a later enable stop at the early return above, so
  // coins are not paid twice.
  winRecorded = true;
}

int WinUI::setStar(int64_t finalScore) {
  const int n = StarsForScore(finalScore);
  stars = n;
  ShowStars(n);
  LevelLinks::ShowStars(n);
  // The reward is computed from the untouched base, so grading again does not compound it: a base
  // of 20 with 3 stars gives 60.
  coinRewardFinal = CoinsReward * n;
  // Later calls still refresh the stars, but pay no coins and start no second rating prompt.
  if (!isLoaddonee) {
    isLoaddonee = true;
    CoinsRewardtxt = FormatN0(coinRewardFinal);
    if (DataManager::Instance) DataManager::Instance->AddCoins(coinRewardFinal);
    StartCoroutine(RatingPrompt(MapLoader::MapPlayer.Level));
  }
  return n;
}

void WinUI::ShowStars(int n) {
  for (int i = 0; i < 3; ++i)
    if (starObjs[i]) starObjs[i]->SetActive(i < n);
}

gf::Routine WinUI::RatingPrompt(int level) {
  // Waits in real time, so the time scale does not affect the delay.
  co_await gf::RealSeconds(1);
  // Opens the store page after levels 10, 20, 30 and so on.
  if (level % 10 == 0) LevelLinks::OpenUrl(LevelLinks::UrlStore);
}

void WinUI::RecordWin() {
  Player& mp = MapLoader::MapPlayer;
  const int L = mp.Level;
  // Keeps the better of old and new, so replaying a level with a worse result does not lower its
  // record.
  mp.HightScore = std::max(mp.HightScore, score);
  mp.Stars = std::max(mp.Stars, stars);
  // Fallback for the early returns below: the player stays on this level and Next leads to the
  // home scene.
  next_ = mp;
  nextScene_ = GlobalConsts::SCENE_HOME;

  PlayerDataSerializer record;
  record.Maps = PlayerDataSerializer::EnsureRecord();
  const int levels = static_cast<int>(record.Maps.size());
  // This is a reference to the shared list, so the changes below are visible to its other users.
  auto& list = DataLoader::DataPlayer;
  // Started straight into a level: the in-memory list has not been read yet.
  if (static_cast<int>(list.size()) < PlayerDataSerializer::kLevels) list = record.Maps;
  if (L < 1 || L > levels) {
    gf::Log::Error("<color=orange>Progress record has no entry for level " + std::to_string(L) + "</color>");
    return;
  }
  // The level and the one it opens are one write: never a win without its unlock.
  record.Maps[L - 1] = mp;
  // Levels count from 1 and the vector from 0: winning level 5 writes Maps[4] and unlocks level 6
  // in Maps[5].
  if (L < levels) record.Maps[L].UnLocked = true;
  record.SavePref();
  // The in-memory list gets the same result as the saved record, so the two agree without a
  // reload.
  if (L <= static_cast<int>(list.size())) list[L - 1] = mp;
  // After the last level there is nothing to unlock, so next_ and nextScene_ keep their fallback
  // values.
  if (L >= PlayerDataSerializer::kLevels || L >= levels) {
    StoredKeys::BestLevels.Set(PlayerDataSerializer::kLevels);
    return;
  }
  if (L < static_cast<int>(list.size())) list[L].UnLocked = true;
  // Copied after the unlock above, so the next level's player starts out unlocked.
  next_ = record.Maps[L];
  nextScene_ = GlobalConsts::SCENE_PLAY;
  StoredKeys::BestLevels.Set(L + 1);
}

std::string WinUI::SavePlayer() {
  // Everything was recorded when the panel opened; this only moves on to the next level.
  if (!winRecorded) return GlobalConsts::SCENE_PLAY;
  // From here on MapPlayer is the next level, and the won level's data lives in the record and the
  // list.
  MapLoader::MapPlayer = next_;
  return nextScene_;
}

void WinUI::ClickedNextBtn() {
  Click();
  MusicBack();
  Click();
  Load(SavePlayer().c_str());
}

// SavePlayer is not called, so MapPlayer still holds the won level and the same level is played
// again.
void WinUI::ClickedRestartBtn() {
  Click();
  MusicBack();
  Click();
  Load(GlobalConsts::SCENE_PLAY);
}

void WinUI::ClickedHomeBtn() {
  Click();
  MusicBack();
  // Advancing first means the map opens on the world of the next level, which matters when the win
  // crosses into a new world.
  SavePlayer();
  ToMapOfLevel(MapLoader::MapPlayer.Level);
}

// ---------------------------------------------------------------- lose

void LoseUI::OnEnable() {
  if (gems) gems->SetActive(false);
  PlayOpening(gameObject());
  LevelLinks::SetMusicVolume(0);
  LevelLinks::PlaySfx(LevelLinks::Sfx::Fail);
  LevelLinks::SetInputLock(true);
  scoreTxt = FormatN0(MapLoader::score);
  // In Mode 1 a lost score is not recorded; the level's existing best is shown as it is.
  if (MapLoader::Mode == 1) {
    hiScoreTxt = FormatN0(MapLoader::MapPlayer.HightScore);
    return;
  }
  if (StoredClassicHighScore() < MapLoader::score)
    StoredKeys::ClassicHighScore.Set(std::to_string(MapLoader::score));
  // Read back from storage, so the text shows what is really stored, not just the current score.
  hiScoreTxt = FormatN0(StoredClassicHighScore());
}

// Mode 1 reloads with the MapPlayer already in place, while Classic has to go through classicmode
// to clear the score and start from level 1.
void LoseUI::ClickedRestartBtn() {
  Click();
  MusicBack();
  if (MapLoader::Mode == 1)
    Load(GlobalConsts::SCENE_PLAY);
  else
    classicmode();
}

void LoseUI::ClickedHomeBtn() {
  Click();
  MusicBack();
  if (MapLoader::Mode == 1)
    ToMapOfLevel(MapLoader::MapPlayer.Level);
  else
    Load(GlobalConsts::SCENE_HOME);
}

// ---------------------------------------------------------------- pause

void PauseUI::OnEnable() {
  if (gems) gems->SetActive(false);
  PlayOpening(gameObject());
  LevelLinks::PlayMusic(LevelLinks::Track::Pause);
  LevelLinks::SetInputLock(true);
  // Scaled time stops here, so each way out must bring the scale back to 1.
  gf::Time::timeScale = 0;
  Menu::isRun = false;
  if (RestartBtn && MapLoader::Mode == 0) RestartBtn->SetActive(false);
}

// Undoes what OnEnable changed: gems, input lock, run flag, time scale and music. Anything added
// there needs its counterpart here.
void PauseUI::ClickedResumeBtn() {
  Click();
  if (gems) gems->SetActive(true);
  LevelLinks::SetInputLock(false);
  LevelLinks::SetTouchPaused(false);
  Menu::isRun = true;
  gf::Time::timeScale = 1;
  LevelLinks::PlayMusic(LevelLinks::Track::Play);
  gameObject()->SetActive(false);
}

void PauseUI::ClickedRestartBtn() {
  Click();
  gf::Time::timeScale = 1;
  Load(GlobalConsts::SCENE_PLAY);
}

void PauseUI::ClickedHomeBtn() {
  Click();
  // The time scale stays 0; the next scene sets it back when it starts.
  if (MapLoader::Mode == 1)
    ToMapOfLevel(MapLoader::MapPlayer.Level);
  else
    Load(GlobalConsts::SCENE_HOME);
}
