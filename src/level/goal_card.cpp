#include "level/goal_card.hpp"

#include <algorithm>
#include <string>

#include "board/cell_script.hpp"
#include "board/map_loader.hpp"
#include "level/menu.hpp"

GoalCounts CountGoal(const BoardGrid& map) {
  GoalCounts c;
  for (const auto& column : map)
    for (int code : column) {
      if (code <= 0) continue;
      ++c.blocks;
      // Overlays are drawn from code 11 on: units 4 a lock, 5 and up ice.
      if (code > 10 && code % 10 == 4) ++c.locks;
      if (code > 10 && code % 10 >= 5) ++c.ice;
    }
  return c;
}

void GoalCard::Start() {
  // Only Arcade levels have a star to bring down.
  if (MapLoader::Mode != 1) {
    done_ = true;
    gameObject()->localScale = {0, 0, 1};
  }
}

void GoalCard::Update() {
  if (done_) return;
  age_ += gf::Time::unscaledDeltaTime;
  // The map is read as the scene starts; the card counts it once it is there.
  if (!shown_ && age_ >= 0.2f) {
    counts = CountGoal(CellScript::map);
    if (blocks) blocks->text = std::to_string(counts.blocks);
    if (locks) locks->text = std::to_string(counts.locks);
    if (ice) ice->text = std::to_string(counts.ice);
    shown_ = true;
  }
  // It grows in, and goes as soon as the clock starts (or the level ends).
  const bool over = Menu::isRun || Menu::IsWin || Menu::IsLose;
  const float s = shown_ && !over ? std::min(1.f, (age_ - 0.2f) / 0.25f) : 0.f;
  gameObject()->localScale = {s, s, 1};
  if (over && shown_) {
    done_ = true;
    shown_ = false;
    gameObject()->SetActive(false);
  }
}
