// Presses on the booster buttons and the pause button: a held button shows pressed (smaller,
// and darker as the panel's view draws it) and a release over the same button runs its
// operation. An unusable booster button takes no press.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/component.hpp"

namespace gf {
class GameObject;
class TouchArea2D;
}  // namespace gf

class BoosterButtons : public gf::Component {
 public:
  struct Entry {
    gf::TouchArea2D* area = nullptr;
    gf::GameObject* visual = nullptr;   // scaled while pressed
    std::function<bool()> usable;       // none: always usable
    std::function<void()> run;          // none: another handler runs the release
  };
  std::vector<Entry> entries;
  static constexpr float kPressedScale = 0.86f;

  void Add(gf::TouchArea2D* area, gf::GameObject* visual, std::function<bool()> usable, std::function<void()> run);
  // The button held down now, or nullptr.
  gf::GameObject* pressed() const;

  void Update() override;

 private:
  int pressed_ = -1;
  int Find(gf::TouchArea2D* hit) const;
  void Show(int i, bool down);
};
