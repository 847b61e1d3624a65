/*
 * Copies the state of Menu and MapLoader into the play scene's top panel and booster bar on each
 * update. Layout runs first and fits both bars to the camera; then come texts, time bar, warning
 * colours, pressed shading and the booster row's slide. Data flows one way: the view reads the
 * game state and writes to its display objects. Most of these are optional and checked before use.
 */
#include "level/top_panel_view.hpp"

#include <algorithm>
#include <vector>
#include <cmath>

#include "board/map_loader.hpp"
#include "engine/tween_ease.hpp"
#include "level/booster_buttons.hpp"
#include "level/menu.hpp"
#include "level/panel_box.hpp"
#include "level/rich_caption.hpp"
#include "util/number_text.hpp"

void TopPanelView::Layout() {
  const gf::Camera* cam = gf::Camera::main;
  if (!cam) return;
  const float half = cam->orthographicSize;
  const float visibleWidth = 2 * half * cam->aspect();
  // Shrinks when the view is narrower than the layout and never grows above 1: a view 80% as wide
  // gives 0.8.
  const float s = std::min(1.f, visibleWidth / kLayoutWidth);
  gf::GameObject* top = gameObject();
  top->localScale = {s, s, 1};
  top->localPosition.x = 0;
  // The margin scales with the panel, so it keeps its proportion to the edge. With half = 5 and s
  // = 1 the panel sits at y = 3.85.
  top->localPosition.y = half - 1.15f * s;
  if (boosterPanel) {
    boosterPanel->localScale = {s, s, 1};
    boosterPanel->localPosition.x = 0;
    boosterPanel->localPosition.y = -half + 0.55f * s;
  }
}

void TopPanelView::Update() {
  if (!menu) return;
  Layout();
  const bool arcade = MapLoader::Mode == 1;
  if (clock) clock->text = menu->timeShow.empty() ? std::string("--") : menu->timeShow;
  if (info) info->text = menu->inforTxt;
  if (level) level->text = menu->lvTxt[0];
  if (levelNumber) levelNumber->text = std::to_string(MapLoader::LevelNumber(MapLoader::MapPlayer.Level));
  if (highScore) highScore->text = FormatN0(MapLoader::MapPlayer.HightScore);
  if (score) score->text = FormatN0(MapLoader::score);
  if (gems) gems->text = menu->_coinInMain;
  if (tip) {
    tip->visible = menu->tipShown;
    tip->text = menu->_infortutTxt;
  }
  if (barFill) {
    const float fill = std::clamp(menu->timeBarFill, 0.f, 1.f);
    barFill->size.x = barWidth * fill;
    // The box is drawn around its centre, so the centre moves to hold the left end still. A width
    // of 4 at fill 0.25 gives size 1 centred at -1.5, with its left edge at -2.
    barFill->gameObject()->localPosition.x = -barWidth / 2 + barWidth * fill / 2;
  }

  // The warning shows from 15 s left until the level ends.
  warning_ = arcade && menu->isComingTime && !Menu::IsWin && !Menu::IsLose && MapLoader::time <= 15.5f;
  // The absolute sine swings the scale between 1 and 1.12, and real time keeps it beating while
  // the time scale is 0.
  const float beat = warning_ ? 1.f + 0.12f * std::fabs(static_cast<float>(std::sin(gf::Time::realtimeSinceStartup * 5.0))) : 1.f;
  if (clock) {
    clock->color = warning_ ? kWarning : gf::Color::White();
    // A long line in the clock's slot ("BE READY TO PLAY") shrinks to stay between its neighbours.
    const float fit = std::min(1.f, 7.f / static_cast<float>(std::max<size_t>(clock->text.size(), 1)));
    clock->gameObject()->localScale = {beat * fit, beat * fit, 1};
  }
  if (clockIcon) {
    clockIcon->color = warning_ ? kWarning : gf::Color::White();
    clockIcon->gameObject()->localScale = {beat, beat, 1};
  }
  if (barFill)
    barFill->color = warning_ ? kWarning
                     : arcade ? gf::Color::Rgba8(255, 200, 61)
                              : gf::Color::Rgba8(90, 220, 255);

  gf::GameObject* held = buttons ? buttons->pressed() : nullptr;
  // Darkens the colour but leaves alpha alone, so a dimmed booster keeps its transparency.
  auto shade = [](gf::Color c, bool down) { return down ? gf::Color{c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a} : c; };
  for (int j = 0; j < Menu::kBoosters; ++j) {
    if (boosterIcons[j]) {
      const gf::Color base = menu->btnUsable[j] ? gf::Color::White() : gf::Color{0.5f, 0.5f, 0.5f, 0.8f};
      // The pressed object is the icon's parent here, while the pause icon is compared with its
      // own object.
      gf::GameObject* b = boosterIcons[j]->gameObject()->parent();
      boosterIcons[j]->color = shade(base, held && held == b);
    }
    if (circles[j]) {
      circles[j]->SetActive(menu->circleShown[j]);
      // The ring turns slowly and the glow breathes while the booster is chosen.
      circles[j]->localRotationZ = static_cast<float>(std::fmod(gf::Time::realtimeSinceStartup * 90.0, 360.0));
    }
    if (glows[j]) {
      glows[j]->SetActive(menu->effectShown[j]);
      const float k = 1.f + 0.08f * static_cast<float>(std::sin(gf::Time::realtimeSinceStartup * 4.0));
      glows[j]->localScale = {k, k, 1};
    }
  }
  if (pauseIcon) pauseIcon->color = shade(gf::Color::White(), held && held == pauseIcon->gameObject());
  if (menu->background)
    if (auto* bg = menu->background->GetComponent<gf::SpriteRenderer>()) bg->color = menu->backgroundColor;
  if (boosterRow) {
    // Slides up from under the edge once the opening turns the panel on.
    const float target = menu->boosterPanelOn ? 1.f : 0.f;
    // Unscaled time lets the row move while the game is paused; a full slide takes a third of a
    // second.
    const float step = gf::Time::unscaledDeltaTime * 3.f;
    // The min and max stop the value exactly at the target, whatever the frame length.
    slide_ = slide_ < target ? std::min(target, slide_ + step) : std::max(target, slide_ - step);
    // At 0 the row sits 1.6 below its place and at 1 exactly on it; OutBack carries it slightly
    // past before it settles.
    boosterRow->localPosition.y = -1.6f * (1.f - gf::Evaluate(gf::Ease::OutBack, slide_));
    // The shown buttons share the bar evenly (Classic hides Swap).
    std::vector<gf::GameObject*> shown;
    // Only active children whose name starts with "Booster" count, so other children of the row
    // keep their position.
    for (gf::GameObject* b : boosterRow->children())
      if (b->activeSelf() && b->name.rfind("Booster", 0) == 0) shown.push_back(b);
    const float n = static_cast<float>(shown.size());
    // Positions are centred on the row: three buttons land at -0.99, 0 and 0.99, two at -0.495 and
    // 0.495.
    for (size_t i = 0; i < shown.size(); ++i)
      shown[i]->localPosition.x = (static_cast<float>(i) - (n - 1.f) / 2.f) * 0.99f;
  }
}
