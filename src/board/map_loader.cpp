// Level values, map reading and the start sequence of the play scene.
#include "board/map_loader.hpp"


#include <charconv>

#include "board/board_picture.hpp"
#include "board/cell_script.hpp"
#include "board/editor_match.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/process_abc.hpp"
#include "board/touch.hpp"
#include "level/menu.hpp"
#include "progress/player_data_serializer.hpp"
#include "progress/world_data.hpp"
#include "util/global_consts.hpp"
#include "util/helper_funcs.hpp"
#include "util/number_text.hpp"

#include <algorithm>

// Turns the chosen level into its reward base, time limit, backdrop and cells, then starts play.
// Awake works these out first and reads the map text, whose parsed grid goes both to the shared
// CellScript::map and to cell creation. Start depends on how that went: with a map it runs the
// timed sequence, which ends by raising JewelSpawn::isRespawn so that the spawner fills the board;
// without one it shows the reason and loads another scene.
int MapLoader::CoinRewardBase(int L) {
  if (L <= 9) return (L % 10) * 4;
  // From level 90 up the base stays at 20: level 25 gives 5 * 2 + 11 = 21, level 120 gives 0 + 20.
  int b = 20;
  if (L < 20) b = 8;
  else if (L < 30) b = 11;
  else if (L < 40) b = 13;
  else if (L < 50) b = 15;
  else if (L < 60) b = 16;
  else if (L < 70) b = 17;
  else if (L < 80) b = 18;
  else if (L < 90) b = 19;
  return (L % 10) * 2 + b;
}

float MapLoader::TimeLimit(int L) {
  // The cut grows with the last digit, while round levels lose 7 per ten: level 25 gets 120 - 12.5
  // = 107.5, level 30 gets 120 - 21 = 99, and level 130 would get 29, so the floor of 30 applies.
  float reduction = (L % 10 != 0) ? (L % 10) * 2.5f : float(L / 10) * 7.f;
  float t = baseTime - reduction;
  return t < 30.f ? 30.f : t;
}

int MapLoader::LevelNumber(int L) {
  if (L <= 99) return L;
  // Level 99 stays 99, 100 becomes 1, 198 becomes 99 and 199 starts again at 1.
  if (L <= 198) return L - 99;
  return L - 198;
}

// The score text groups as every other "n0" text does, in the player's locale.
std::string MapLoader::FormatN0(int64_t v) { return ::FormatN0(v); }

bool MapLoader::IsCellCode(int code) {
  if (code >= -9 && code <= 10) return true;  // holes, plain cells, and 10 (picture 1, no overlay)
  // 14 splits into 1 and 4 and passes; 17 and 20 fail on their units digit.
  const int tens = code / 10, units = code % 10;
  return tens >= 1 && tens <= 9 && units >= kLockUnit && units < kLockUnit + kOverlays;
}

std::optional<BoardGrid> MapLoader::ParseMap(std::string_view text, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<BoardGrid> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  BoardGrid g = FilledGrid(0);
  int count = 0;
  size_t start = 0;
  while (count < board::kCols * board::kRows) {
    // A start equal to the size still yields one empty piece, refused below as no number; beyond
    // the size means the last piece was already taken.
    if (start > text.size()) return fail("has " + std::to_string(count) + " numbers, not 63");
    size_t end = text.find_first_of("\t\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    start = end + 1;
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\r' || piece.front() == '\v' || piece.front() == '\f'))
      piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\r' || piece.back() == '\v' || piece.back() == '\f'))
      piece.remove_suffix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    // from_chars stops at the first character it cannot use, so p must have reached the end: 12x
    // would otherwise read as 12.
    if (piece.empty() || ec != std::errc() || p != piece.data() + piece.size())
      return fail("piece " + std::to_string(count + 1) + " is not a whole number");
    if (!IsCellCode(v)) return fail("piece " + std::to_string(count + 1) + " is " + std::to_string(v) + ", not a cell code");
    // The file reads top row first, as the board looks.
    g[count % board::kCols][board::kRows - 1 - count / board::kCols] = v;
    ++count;
  }
  return g;
}

std::optional<BoardGrid> MapLoader::mapReader(const std::string& mapname, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::optional<BoardGrid> {
    gf::Log::Error(reason);
    if (why) *why = reason;
    return std::nullopt;
  };
  // The name comes from the stored record: it may only ever pick a file among the maps.
  if (!PlayerDataSerializer::IsMapName(mapname)) return fail("map name '" + mapname + "' is not a map of the game");
  auto text = gf::Resources::LoadText("Maps/" + mapname);
  if (!text) return fail("map '" + mapname + "' is missing or unreadable");
  std::string reason;
  auto g = ParseMap(*text, &reason);
  if (!g) return fail("map '" + mapname + "' " + reason);
  // Written only after a full parse, so a refused map leaves the shared grid as it was.
  CellScript::map = *g;
  return g;
}

void MapLoader::Scoreupdate() { scoreText = FormatN0(score); }

void MapLoader::Awake() {
  const int L = MapPlayer.Level;
  coinRewardBase = CoinRewardBase(L);
  TIMEPLAYER = TimeLimit(L);
  time = TIMEPLAYER;
  // Each Arcade world has its own backdrop; Classic picks one of the three.
  int world = 1;
  if (Mode == 1 && !MapPlayer.Name.empty() && MapPlayer.Name[0] >= '1' && MapPlayer.Name[0] <= '3')
    world = MapPlayer.Name[0] - '0';
  else if (Mode == 0)
    world = gf::Random::Range(1, 4);
  background = "bg_world" + std::to_string(world);

  std::string why;
  auto m = mapReader(Mode == 0 ? std::string("classic") : MapPlayer.Name, &why);
  mapLoaded = m.has_value();
  refusedLevel.clear();
  if (mapLoaded) CellScript::GribCreateInSlices(*m);
  else refusedLevel = why;
}

void MapLoader::Start() {
  if (mapLoaded) {
    StartCoroutine(StartSequence());
    return;
  }
  // An empty board would only run down the clock: say why and go back to where levels are chosen.
  HelperFuncs::ShowNotification("This level cannot be played: " + refusedLevel);
  if (Mode == 1) {
    WorldData::world = std::clamp(WorldOfLevel(MapPlayer.Level), 0, 2);
    gf::World::Get().LoadScene(GlobalConsts::SCENE_MAP_SELECT);
  } else {
    gf::World::Get().LoadScene(GlobalConsts::SCENE_HOME);
  }
}

gf::Routine MapLoader::StartSequence() {
  gf::Time::timeScale = 1.f;
  Touch::supportTime = 7.5f;
  if (Mode == 1) {
    starwin = nullptr;
    score = 0;
    Starwin = false;
  }
  Scoreupdate();
  // JewelSpawn::Update discards its hidden jewels while either flag is set, so both drop before
  // the waits during which it builds that stock.
  Menu::IsWin = false;
  Menu::IsLose = false;
  Touch::isPause = false;
  EditorMatch::SetCount = 0;
  EditorMatch::bonusLighting = 0;
  ShowLevelLabel();
  co_await gf::Seconds(1.5);
  CellScript::movedone = false;
  co_await gf::Seconds(1.8);
  // By now 3.3 seconds of waiting have passed. JewelSpawn::Update clears the flag and runs
  // Respawn, which fills the board from CellScript::map.
  JewelSpawn::isRespawn = true;
  if (ProcessABC::Instance) ProcessABC::Instance->SetEnabled(true);
}

void MapLoader::ShowLevelLabel() {
  const int n = LevelNumber(MapPlayer.Level);
  levelText = std::to_string(n);
  highScoreText = FormatN0(MapPlayer.HightScore);
  if (!numberBanner) return;
  // Both digits are shown even below ten, so level 7 gives 0 and 7.
  const int digits[2] = {n / 10, n % 10};
  for (int i = 0; i < 2; ++i) {
    gf::GameObject* d = gf::ObjectPool::Get().Spawn(numberBanner, bannerParent, gf::Vec3(-0.45f + 0.9f * i, 0, -1.2f));
    if (auto* p = d->GetComponent<BoardPicture>()) p->picture = "num" + std::to_string(digits[i]);
    gf::ObjectPool::Get().Despawn(d, 2.f);
  }
}
