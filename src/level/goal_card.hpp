// The level's goal, shown on a card over the board during the opening, before the clock starts:
// "Clear every block, then bring the star down", with this level's counts of blocks, locks and
// ice. It only watches the opening; its timing is the opening's own.
#pragma once
#include "board/board_types.hpp"
#include "engine/component.hpp"
#include "engine/render/text_caption.hpp"

struct GoalCounts {
  int blocks = 0;  // cells with layers to clear (every cell that is not a hole)
  int locks = 0;
  int ice = 0;     // thin and thick
};
GoalCounts CountGoal(const BoardGrid& map);

class GoalCard : public gf::Component {
 public:
  static constexpr const char* kGoalText = "Clear every block, then bring the star down";
  gf::TextCaption* blocks = nullptr;
  gf::TextCaption* locks = nullptr;
  gf::TextCaption* ice = nullptr;
  GoalCounts counts;

  bool shown() const { return shown_; }
  void Start() override;
  void Update() override;

 private:
  bool shown_ = false, done_ = false;
  float age_ = 0;
};
