// The sponsor break: the game's own rewarded advertisement, a full-screen showcase of the
// boosters with a countdown. Close ("AdClose") appears when it has run its length and counts
// as watched; Skip ("AdSkip") ends it at once with no reward.
#pragma once
#include <functional>

#include "engine/component.hpp"

namespace gf {
class GameObject;
}  // namespace gf
namespace gf::ui {
class Button;
class Text;
}  // namespace gf::ui

class SponsorBreak : public gf::Component {
 public:
  // Real seconds the break runs before it can be closed as watched.
  static inline float lengthSeconds = 5.f;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { lengthSeconds = 5.f; }

  std::function<void(bool completed)> done;
  gf::ui::Text* countdown = nullptr;
  gf::ui::Text* caption = nullptr;
  gf::GameObject* closeButton = nullptr;
  gf::GameObject* showcase = nullptr;

  // Shows a break in the current scene; done is called once, with true when it was watched.
  static SponsorBreak* Show(std::function<void(bool completed)> done);

  void Close();
  void Skip();
  float secondsLeft() const;

  void Update() override;
  void OnDestroy() override;

 private:
  void Finish(bool completed);
  double startedAt_ = 0;
  int shownCaption_ = -1;
};
