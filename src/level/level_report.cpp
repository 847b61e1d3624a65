#include "level/level_report.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/jewel.hpp"
#include "board/map_loader.hpp"
#include "board/touch.hpp"
#include "engine/report.hpp"
#include "level/fix_screensize.hpp"
#include "level/menu.hpp"
#include "level/screen_fit.hpp"
#include "level/result_panels.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/data_manager.hpp"
#include "progress/player_data_serializer.hpp"

namespace {
// The stored record's entry for the level being played (Arcade), if there is one.
const Player* StoredEntry(const std::vector<Player>& maps) {
  const int L = MapLoader::MapPlayer.Level;
  if (MapLoader::Mode != 1 || L < 1 || L > static_cast<int>(maps.size())) return nullptr;
  return &maps[L - 1];
}
// The board's cells on screen in pixels, origin top-left as in a screenshot; null off the board.
nlohmann::ordered_json BoardRectJson() {
  if (!gf::Camera::main || !gf::GameObject::Find("Board")) return nullptr;
  const gf::Rect r = screenrects::FromWorld(playfit::kBoard);
  auto px = [](float v) { return static_cast<int>(std::lround(v)); };
  // [x, y, w, h], flat like windowSize, so the report stays one level deep.
  return nlohmann::ordered_json::array({px(r.x), px(static_cast<float>(gf::Screen::height) - r.y - r.h), px(r.w), px(r.h)});
}
}  // namespace

nlohmann::ordered_json LevelReport() {
  nlohmann::ordered_json j;
  PlayerDataSerializer record;
  const auto maps = record.LoadPref();
  const Player* entry = StoredEntry(maps);
  j["mode"] = MapLoader::Mode == 1 ? "arcade" : "classic";
  j["level"] = MapLoader::MapPlayer.Level;
  j["score"] = MapLoader::score;
  j["won"] = Menu::IsWin;
  j["lost"] = Menu::IsLose;
  j["timeLeft"] = MapLoader::Mode == 1 ? MapLoader::time : (Menu::Find() ? Menu::Find()->timeForEndless : 0.f);
  j["gems"] = DataManager::Instance ? DataManager::Instance->Coins() : 0;
  // The stars of a win on screen; otherwise the level's best as stored.
  int stars = entry ? entry->Stars : 0;
  if (gf::GameObject* o = gf::GameObject::Find("WinUI"))
    if (auto* win = o->GetComponent<WinUI>()) stars = win->stars;
  j["stars"] = stars;
  j["levelBestScore"] = entry ? entry->HightScore : 0;
  j["classicHighScore"] = StoredClassicHighScore();
  // The level after this one, as the stored record has it (a win's Next or Home opens it).
  int nextLevel = MapLoader::MapPlayer.Level + 1;
  j["nextLevelOpen"] = MapLoader::Mode == 1 && nextLevel <= static_cast<int>(maps.size()) &&
                       maps[nextLevel - 1].UnLocked;
  // Whether this run's settings reached the disk: false when the data folder refused them.
  j["saved"] = gf::PlayerPrefs::IsSaving();
  j["windowSize"] = {gf::Screen::width, gf::Screen::height};
  j["boardRect"] = BoardRectJson();
  const bool arcade = MapLoader::Mode == 1;
  j["cellsLeft"] = arcade ? std::max(0, MapLoader::CellNotEmpty) : 0;
  const Jewel* star = MapLoader::starwin.get();
  j["starRow"] = arcade && MapLoader::Starwin && star ? static_cast<int>(std::lround(star->PosMap.y)) : -1;
  j["moves"] = Touch::moves;
  j["rebuilds"] = Touch::rebuilds;
  // Arcade is only ever lost on the clock; Classic also when no swap is left.
  std::string reason;
  if (Menu::IsLose && !Menu::IsWin) {
    const Menu* m = Menu::Find();
    reason = arcade || (m && m->timeForEndless <= 0) ? "time" : "no-moves";
  }
  j["lossReason"] = reason;
  // The boosters waiting for a picked jewel, and whether the clocks stand still.
  std::string armed;
  for (auto [flag, name] : {std::pair{Menu::isBoom, "bomb"}, {Menu::isRowLighting, "row"},
                            {Menu::isColumnLighting, "column"}, {Menu::isGodLighting, "zeus"}})
    if (flag == 1) armed += (armed.empty() ? "" : ",") + std::string(name);
  j["armed"] = armed;
  j["lastBooster"] = Menu::lastBooster;
  j["clockHeld"] = Menu::Find() ? Menu::Find()->isFreezeTime : false;
  return j;
}

void RegisterLevelReport() {
  for (const char* field : {"mode", "level", "score", "won", "lost", "timeLeft", "gems", "stars",
                            "levelBestScore", "classicHighScore", "nextLevelOpen", "saved", "windowSize",
                            "boardRect", "cellsLeft", "starRow", "moves", "rebuilds", "lossReason", "armed",
                            "lastBooster", "clockHeld"}) {
    std::string name = field;
    gf::Report::Set(name, [name] { return LevelReport()[name]; });
  }
}
