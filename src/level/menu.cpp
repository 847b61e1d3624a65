/*
 * Runs the top panel of a level. Start resets the panel and launches timed coroutines, and Opening
 * later sets isRun, which lets Update move the clock of the current mode: MapLoader::time in
 * Arcade, timeForEndless in Classic. Score and time bonuses come in through scoreinc and timeinc,
 * whose coroutines spread them over several frames. OpenLose and Win clear isRun and open a result
 * panel, while a full Classic bar loads the play scene again at the next level. Texts, bar fill
 * and visibility are kept as plain fields that the methods here set.
 */
#include "level/menu.hpp"

#include "engine/ui_state.hpp"

#include <algorithm>
#include <cmath>

#include "board/map_loader.hpp"
#include "frontend/all_services_controls.hpp"
#include "level/late_parts.hpp"
#include "level/level_links.hpp"
#include "level/result_panels.hpp"
#include "progress/data_manager.hpp"
#include "util/global_consts.hpp"
#include "util/number_text.hpp"
#include "util/stored_keys.hpp"

namespace {
constexpr const char* kTipArcade1 = "<color=red>[TIP]</color> DESTROY ALL THE BLOCKS TO RESCUE STAR";
constexpr const char* kTipArcade2 = "<color=red>[TIP]</color> TRY TO CONNECT AS MUCH DIAMONDS YOU CAN";
constexpr const char* kTipArcade3 = "<color=red>[TIP]</color> THAT WILL HELP YOU EARN BOOSTER ITEM";
constexpr const char* kTipClassic1 = "<color=red>[TIP]</color> TRY TO GET AS MANY SCORES AS POSSIBLE";
constexpr const char* kTipClassic2 = "<color=red>[TIP]</color> SCORE IS REQUIRED TO PASS LEVEL IN ENDLESS";
constexpr const char* kGoodLuck =
    "<color=red>!!!</color><color=yellow> GOOD LUCK </color><color=red>!!!</color>";
constexpr const char* kComingUp = "<color=red>!!! COMING UP TIME !!!</color> ";
constexpr const char* kHurryUp = "<color=red>[HURRY UP]</color> DESTROY ALL THE BLOCKS TO RESCUE STAR";

// Mode 1 is Arcade; any other value takes the Classic branches below.
bool Arcade() { return MapLoader::Mode == 1; }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

// Gives nullptr when the object or its Menu component is absent, so callers have to test the
// result.
Menu* Menu::Find() {
  gf::GameObject* top = gf::GameObject::Find("TopPanel");
  return top ? top->GetComponent<Menu>() : nullptr;
}

// 2.5 gives "2s" and 3.5 gives "4s"; a clock slightly below zero, such as -0.3, still reads "0s".
std::string Menu::ClockText(float t) {
  // nearbyint keeps the default rounding mode: ties go to the even number.
  return std::to_string(static_cast<long long>(std::nearbyint(t))) + "s";
}

int Menu::PlayTimes() const { return DataManager::Instance ? DataManager::Instance->PlayTimes() : 0; }

void Menu::Open(gf::GameObject* panel) {
  // Without a panel the caller's flags still stand: OpenLose has already ended the level by then.
  if (!panel) return;
  LateParts::Ensure(panel);  // opened before the quiet frames got to it
  // Hidden first so that a panel already on screen runs its opening again from the start.
  panel->SetActive(false);
  panel->SetActive(true);
  gf::UiState::OpenPanel(panel);
}

void Menu::Start() {
  gf::Time::timeScale = 1.f;
  // The opening runs with the clock still, also after a Classic level-up, whose clock was
  // running when the scene changed.
  isRun = false;
  // The wanted state is stored first, because ShowSwapButton copies it to Swapobj, which may not
  // be there yet; BoostersBuilt then applies it again.
  swapShown = Arcade();
  ShowSwapButton();
  isComingTime = false;
  StartCoroutine(ShowPanelsLater());
  LevelLinks::SetMusicVolume(static_cast<float>(StoredKeys::Music.Get()));
  LevelLinks::PlayMusic(LevelLinks::Track::Play);
  if (gf::GameObject* holder = gf::GameObject::FindWithTag("LoadingPanel"))
    LoadingPanel = holder->childCount() > 0 ? holder->children()[0] : nullptr;
  isWatchAds = 0;
  buyIAP = 0;
  UpdateCoinsTextInMain();
  timeShow = "BE READY TO PLAY";
  tipShown = false;
  onetime = false;
  if (Arcade()) {
    // The Arcade bar starts full and drains with time; the Classic bar starts empty and fills with
    // points.
    timeBarFill = 1.f;
    inforTxt = "TIME";
    lvTxt[0] = lvTxt[1] = "Level";
  } else {
    timeBarFill = 0.f;
    inforTxt = "SCORE";
    value = 5000.f;
    // scorebar is static and outlives the scene. Left at 5001 after a level-up, it would finish
    // the next level as soon as the clock ran.
    scorebar = 0;
    lvTxt[0] = lvTxt[1] = "Home";
    timeShow = "";
  }
  if (DataManager::Instance) DataManager::Instance->AddPlayTimes(1);
  isUsedFreeze = isBoom = isRowLighting = isColumnLighting = isTimeBonus = isGodLighting = 0;
  lastBooster.clear();
  // Taken before Countdown starts lowering MapLoader::time, since this full time is the divisor
  // for every later move of the Arcade bar.
  xTime = MapLoader::time;
  isFreezeTime = false;
  backgroundColor = gf::Color::White();
  LevelLinks::SetSwapPriceLabel(_txts[0].get());  // again when the buttons are built later
  // A rewarded advertisement watched from the in-level shop pays out here.
  AllServicesControls::menuRewardAdsCallBack = [] {
    // Looked up when the reward arrives, because the callback can outlive the Menu that installed
    // it.
    if (Menu* m = Menu::Find()) m->RewardAdsCallBack();
  };
  if (LoadingPanel) LoadingPanel->SetActive(false);
  CheckForActiveAllItem();
  StartCoroutine(Opening());
}

void Menu::ShowSwapButton() {
  if (Swapobj) Swapobj->SetActive(swapShown);
}

void Menu::BoostersBuilt() {
  if (!started()) return;  // Start does it
  ShowSwapButton();
  LevelLinks::SetSwapPriceLabel(_txts[0].get());
}

gf::Routine Menu::ShowPanelsLater() {
  co_await gf::Seconds(1);
  ShowMainPanel();
  ShowBlur();
  ShowDeco();
}

void Menu::ShowTip(const std::string& text, bool hideFirst) {
  // Hiding and showing again restarts the line's appearance.
  if (hideFirst) tipShown = false;
  tipShown = true;
  _infortutTxt = text;
}

// Counted from Start, the booster panel comes at 3 s, the clock starts at 5 s and tips follow at
// 6, 11 and 16 s. Arcade adds a fourth at 21 s and clears the text at 22.5 s; Classic clears it at
// 17.5 s.
gf::Routine Menu::Opening() {
  const bool arcade = Arcade();
  co_await gf::Seconds(3);
  boosterPanelOn = true;
  co_await gf::Seconds(2);
  // With the in-level shop open the clock starts when it closes.
  if (shopShown_) runBeforeShop_ = true;
  else isRun = true;
  co_await gf::Seconds(1);
  if (PlayTimes() <= 9) ShowTip(arcade ? kTipArcade1 : kTipClassic1, false);
  co_await gf::Seconds(5);
  if (PlayTimes() <= 9) ShowTip(arcade ? kTipArcade2 : kTipClassic2);
  co_await gf::Seconds(5);
  if (PlayTimes() <= 9) ShowTip(arcade ? kTipArcade3 : kGoodLuck);
  if (arcade) {
    co_await gf::Seconds(5);
    if (PlayTimes() <= 9) ShowTip(kGoodLuck);
    co_await gf::Seconds(1.5f);
    if (PlayTimes() <= 9) _infortutTxt.clear();
  } else {
    co_await gf::Seconds(1.5f);
    if (PlayTimes() <= 9) {
      tipShown = false;
      _infortutTxt.clear();
    }
  }
}

// The waits add up to 9.5 s. Started with 15 s left, the sequence ends at about 5.5 s if the clock
// is neither frozen nor topped up.
gf::Routine Menu::ComingTime() {
  ShowTip(kComingUp);
  co_await gf::Seconds(0.75f);
  ShowTip(kComingUp);
  co_await gf::Seconds(0.75f);
  ShowTip(kComingUp);
  co_await gf::Seconds(3);
  ShowTip(kHurryUp);
  co_await gf::Seconds(5);
  tipShown = false;
  _infortutTxt.clear();
}

void Menu::Update() {
  const bool arcade = Arcade();
  if (isRun && arcade && !isFreezeTime) Countdown();
  // Not held back by isFreezeTime, so points can still complete the level while the clocks stand
  // still.
  if (isRun && !arcade) ClassicCheck();
  if (isRun && !arcade && !isFreezeTime) timeForEndless -= gf::Time::deltaTime;
  Keys();
}

void Menu::Countdown() {
  const float dt = gf::Time::deltaTime;
  // The bar is lowered by its own share, not computed from the clock, so a time bonus has to move
  // both. With xTime 100, a frame of 0.05 s takes 0.0005 off; an xTime of 0 leaves the bar alone
  // and avoids the division.
  timeBarFill = Clamp01(timeBarFill - (xTime > 0 ? dt / xTime : 0.f));
  MapLoader::time -= dt;
  timeShow = ClockText(MapLoader::time);
  if (MapLoader::time <= 0 && !IsWin && !IsLose) OpenLose();
  // The flag stays set until the next Start, so a bonus that lifts the clock above 15 does not
  // bring the warning a second time.
  if (MapLoader::time <= 15 && !isComingTime) {
    isComingTime = true;
    StartCoroutine(ComingTime());
  }
}

void Menu::ClassicCheck() {
  // onetime is shared by both endings, so the first one shuts out the other. When time runs out in
  // the same frame as the bar fills, the loss wins because it is tested first.
  if (timeForEndless <= 0 && !onetime && !IsLose) {
    onetime = true;
    OpenLose();
  }
  // 2500 points show half a bar. Exactly 5000 show a full bar without completing the level; the
  // 5001st point starts the level-up.
  if (scorebar <= 5000) {
    timeBarFill = Clamp01(static_cast<float>(scorebar) / value);
  } else if (!onetime) {
    onetime = true;
    StartCoroutine(ClassicUplevel());
  }
}

gf::Routine Menu::ClassicUplevel() {
  LevelLinks::StartClassicLevelUp();
  // isRun is not cleared here, so the clock can run out during this wait; onetime, set by
  // ClassicCheck, keeps that from opening the lose panel.
  co_await gf::Seconds(1.5f);
  Player next;
  next.HightScore = StoredClassicHighScore();
  next.Level = MapLoader::MapPlayer.Level + 1;
  next.UnLocked = true;
  next.Stars = 0;
  next.Name = "classic";
  // MapLoader carries the next level into the reloaded scene, so it has to be filled before
  // LoadScene.
  MapLoader::MapPlayer = next;
  MapLoader::Mode = 0;
  gf::World::Get().LoadScene(GlobalConsts::SCENE_PLAY);
}

void Menu::OpenLose() {
  // From here on Win and timeinc return at once and MayBuy refuses every purchase.
  IsLose = true;
  isRun = false;
  Open(LoseUIObj);
}

void Menu::OpenPause() { Open(PauseUIObj); }

void Menu::Win() {
  // A loss is final: a star that arrives after it does not turn the level into a win.
  if (IsLose) return;
  IsWin = true;
  isRun = false;
  Open(WinUIObj);
}

// Each call has its own coroutine, so overlapping gains fill side by side: two calls of 50 points
// both take about 1 s.
void Menu::scoreinc(long s) { StartCoroutine(FillBar(s)); }

gf::Routine Menu::FillBar(long remainder) {
  // One point per 0.02 s counted from the start, not from the frame that gave the last one: a
  // wait only ends on a frame, and at 60 frames a second that alone would give 30 points a second.
  double due = gf::Time::time;
  while (remainder > 0) {
    due += 0.02;
    // A point already due is added without waiting. At 30 frames a second, the frame at 0.033 s
    // adds one point and the frame at 0.067 s adds two, those due at 0.04 and 0.06.
    if (gf::Time::time < due) co_await gf::Seconds(due - gf::Time::time);
    // Stops one above the 5000 that ClassicCheck tests; points beyond that are counted down but
    // dropped.
    if (scorebar < 5001) ++scorebar;
    --remainder;
  }
}

void Menu::timeinc(float t) {
  if (IsLose) return;
  LevelLinks::PlaySfx(LevelLinks::Sfx::TimeBonus);
  // The clock climbs step by step in AddTime, while the bar jumps at once in
  // BonusTimeForProcessing.
  StartCoroutine(AddTime(t));
  BonusTimeForProcessing(t);
}

gf::Routine Menu::AddTime(float remainder) {
  // Single precision on purpose: 20 - 50 x 0.4 stays just above 0, so a bonus of 20 runs 51 steps.
  while (remainder > 0.f) {
    co_await gf::Seconds(0.01f);
    // The limit is tested before adding, so the clock can end up to 0.4 s above TIMEPLAYER. Steps
    // taken at the limit add nothing but still use up the bonus.
    if (MapLoader::time < MapLoader::TIMEPLAYER) MapLoader::time += 0.4f;
    remainder -= 0.4f;
  }
}

void Menu::BonusTimeForProcessing(float) {
  // The bar moves by a time bonus of 20 whatever was added.
  if (xTime > 0) timeBarFill = Clamp01(timeBarFill + 20.f / xTime);
  // Lowers the flag that ClickedIsTimeBonuslightingItem raises just before calling timeinc.
  isTimeBonus = 0;
}

// The texts are copies of the balance, so this has to run after each change of it; without a
// DataManager they show 0.
void Menu::UpdateCoinsTextInMain() {
  const int coins = DataManager::Instance ? DataManager::Instance->Coins() : 0;
  _coinShop = FormatN0(coins);
  _coinInMain = FormatN0(coins);
  _coinInPaused = "YOUR GEMS: " + FormatN0(coins);
  buyIAP = 0;
}

void Menu::CheckForActiveAllItem() {
  UpdateCoinsTextInMain();
  for (int j = 0; j < kBoosters; ++j) {
    // Usable says nothing about the balance: whether the player can pay is tested by MayBuy at the
    // purchase.
    btnUsable[j] = true;
    circleShown[j] = effectShown[j] = false;
  }
}

void Menu::CheckForChoosenBtns(int j) {
  for (int i = 0; i < kBoosters; ++i) {
    btnUsable[i] = false;
    circleShown[i] = effectShown[i] = false;
  }
  // An index out of range leaves every booster unusable until CheckForActiveAllItem runs.
  if (j < 0 || j >= kBoosters) return;
  btnUsable[j] = true;
  circleShown[j] = effectShown[j] = true;
}

void Menu::ShowMainPanel() { mainPanelOn = true; }
void Menu::ShowDeco() { decoOn = true; }
void Menu::HideDeco() { decoOn = false; }
void Menu::ShowBlur() { blurOn = true; }
