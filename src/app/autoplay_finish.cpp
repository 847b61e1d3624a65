/*
 * A won or lost level starts one coroutine, which waits for the result panel and ends by quitting
 * the program. In between, a win in Mode 1 goes through the panel's own button, and the progress
 * record is then read back to complete the outcome. That outcome replaces the report's values.
 */
#include "app/autoplay_finish.hpp"

#include "board/map_loader.hpp"
#include "engine/report.hpp"
#include "level/level_report.hpp"
#include "level/menu.hpp"
#include "level/result_panels.hpp"
#include "platform/system/system_services.hpp"
#include "progress/player_data_serializer.hpp"

namespace {

bool PanelOpen(const char* name) {
  gf::GameObject* o = gf::GameObject::Find(name);
  return o && o->activeInHierarchy();
}

// The report describes the level that was played, not the one Next moves on to.
void FreezeReport(const nlohmann::ordered_json& fields) {
  for (auto& [key, value] : fields.items()) {
    nlohmann::ordered_json v = value;
    // Each callback owns a copy of its value, so it does not depend on the coroutine's local
    // outcome.
    gf::Report::Set(key, [v] { return v; });
  }
}

}  // namespace

void AutoplayFinish::Update() {
  if (started_ || !(Menu::IsWin || Menu::IsLose)) return;
  started_ = true;
  StartCoroutine(Finish());
}

gf::Routine AutoplayFinish::Finish() {
  co_await gf::Until([] { return PanelOpen("WinUI") || PanelOpen("LoseUI"); });
  // Let the panel run its opening: grading, gems and, in Classic, the high score.
  co_await gf::RealSeconds(1.5);
  if (Menu::IsWin && MapLoader::Mode == 1) {
    if (gf::GameObject* o = gf::GameObject::Find("WinUI")) {
      if (auto* win = o->GetComponent<WinUI>()) {
        // The level number and the report are taken before the click.
        const int played = MapLoader::MapPlayer.Level;
        nlohmann::ordered_json outcome = LevelReport();
        win->ClickedNextBtn();
        co_await gf::NextFrame();
        PlayerDataSerializer record;
        const auto maps = record.LoadPref();
        const auto& entry = maps.at(static_cast<size_t>(played - 1));
        outcome["levelBestScore"] = entry.HightScore;
        // Levels count from 1 and the list from 0: after level 5, index 4 is the level played and
        // index 5 the next. The last level has no next and gives false.
        outcome["nextLevelOpen"] = played < static_cast<int>(maps.size()) && maps[static_cast<size_t>(played)].UnLocked;
        FreezeReport(outcome);
      }
    }
  }
  gf::System::Get().Quit();
}

void StartAutoplayFinish() {
  auto* o = gf::GameObject::Create("AutoplayFinish");
  o->DontDestroyOnLoad();
  o->AddComponent<AutoplayFinish>();
}
