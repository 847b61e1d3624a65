// How to play: a page for each special jewel, each overlay, the layers and the star goal, and
// each booster, each with its picture from the game's art. A canvas overlay, so it opens over
// any screen (the home screen, the pause panel); shown once by itself before the first level.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/component.hpp"

namespace gf {
class GameObject;
}  // namespace gf
namespace gf::ui {
class Button;
class Text;
}  // namespace gf::ui

struct HelpPicture {
  std::string sprite;  // art name, drawn in canvas units around the picture box's centre
  float x = 0, y = 0, size = 200;
};

struct HelpPage {
  std::string title;
  std::vector<HelpPicture> pictures;  // drawn in order, later ones over earlier ones
  std::string text;                   // one or two lines
};

const std::vector<HelpPage>& HowToPlayPages();

class HowToPlay : public gf::Component {
 public:
  static inline HowToPlay* Instance = nullptr;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { Instance = nullptr; }

  // Builds the overlay into the current scene on the first page; onClose runs when it closes.
  static HowToPlay* Open(std::function<void()> onClose = {});
  // The player has seen it once (it was closed at least once).
  static bool Seen();

  int page() const { return page_; }
  void Show(int page);
  void Next() { Show(page_ + 1); }
  void Previous() { Show(page_ - 1); }
  void Close();

  void OnDestroy() override;

 private:
  void Build();
  int page_ = 0;
  std::function<void()> onClose_;
  gf::ui::Text* title_ = nullptr;
  gf::ui::Text* text_ = nullptr;
  gf::ui::Text* counter_ = nullptr;
  gf::GameObject* pictures_ = nullptr;
  gf::ui::Button* prev_ = nullptr;
  gf::ui::Button* next_ = nullptr;
};
