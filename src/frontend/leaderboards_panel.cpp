/*
 * Builds the leaderboards screen afresh on each open and destroys it on close, so the rows show
 * the standings as they were when it was opened. OpenLeaderboardsPanel reads the standings once,
 * lays out one row per board with Line and WhenText, then registers the panel with UiState. The
 * fixed object name is what links opening and closing: both look the panel up by it, and no
 * pointer is kept between calls.
 */
#include "frontend/leaderboards_panel.hpp"

#include <ctime>

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/home_scene.hpp"
#include "platform/services/mobile_services.hpp"
#include "util/number_text.hpp"

using gf::ui::Anchor;

namespace {

constexpr const char* kName = "LeaderboardsPanel";

gf::ui::Text* Line(gf::GameObject* parent, const std::string& name, const std::string& text, gf::Vec2 at, float size,
                   gf::TextAlign align = gf::TextAlign::Center) {
  auto* t = gf::GameObject::Create(name, parent)->AddComponent<gf::ui::Text>(text, size);
  t->Place(Anchor::Center, at, {700, 80});
  t->align = align;
  t->raycastTarget = false;
  return t;
}

}  // namespace

std::string WhenText(int64_t unixSeconds) {
  // Negative times give an empty text too, not a date before 1970.
  if (unixSeconds <= 0) return "";
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%d %b %Y, %H:%M", &tm);
  return buf;
}

gf::GameObject* OpenLeaderboardsPanel() {
  // A panel left from an earlier open is taken out of UiState before it is destroyed, so a second
  // open replaces it and does not stack another on top.
  if (gf::GameObject* old = gf::GameObject::Find(kName, true)) {
    gf::UiState::ClosePanel(old);
    gf::GameObject::Destroy(old);
  }
  gf::GameObject* o = gf::GameObject::Create(kName);
  auto* dim = o->AddComponent<gf::ui::Image>();
  dim->Place(Anchor::Stretch, {0, 0}, {0, 0});
  dim->color = {0.03f, 0.02f, 0.08f, 0.7f};
  dim->raycastTarget = true;
  auto* card = gf::GameObject::Create("Card", o)->AddComponent<gf::ui::Image>("art/panels/leaderboards");
  card->Place(Anchor::Center, {0, 0}, {960, 1400});
  gf::GameObject* c = card->gameObject();
  Line(c, "Title", "LEADERBOARDS", {0, 640}, 64)->face = gf::FontFace::Title;

  const auto standings = gf::services::MobileServices::Get().Standings();
  // Rows are 250 high and step down by 270, which leaves a gap of 20. Their centres fall at 380,
  // 110, -160 and -430, so a fourth row ends at -555, level with the top edge of the close button.
  float y = 420;
  int i = 0;
  for (const auto& s : standings) {
    const std::string row = "Board" + std::to_string(i++);
    auto* slot = gf::GameObject::Create(row, c)->AddComponent<gf::ui::Image>("art/ui/board_row");
    slot->Place(Anchor::Center, {0, y - 40}, {820, 250});
    slot->raycastTarget = false;
    Line(slot->gameObject(), "Name", s.name, {0, 70}, 46)->color = {1.f, 0.85f, 0.35f, 1};
    Line(slot->gameObject(), "Best", s.hasScore ? FormatN0(s.best) : "no score yet", {0, 0}, 60)->face =
        gf::FontFace::Title;
    Line(slot->gameObject(), "When", s.hasScore ? "set " + WhenText(s.setAt) : "", {0, -70}, 36)->color = {
        0.8f, 0.8f, 1.f, 1};
    y -= 270;
  }
  if (standings.empty()) Line(c, "Empty", "Leaderboards are starting up: try again in a moment", {0, 0}, 46);

  auto* close = gf::GameObject::Create("Close", c)->AddComponent<gf::ui::Button>("art/buttons/close");
  close->Place(Anchor::Center, {0, -640}, {170, 170});
  close->Bind("ClickedCloseLeaderboards", [] { PlayClickSound(); CloseLeaderboardsPanel(); });
  gf::UiState::OpenPanel(o);
  return o;
}

void CloseLeaderboardsPanel() {
  gf::GameObject* o = gf::GameObject::Find(kName, true);
  if (!o) return;
  gf::UiState::ClosePanel(o);
  gf::GameObject::Destroy(o);
}
