/*
 * Shows a paged help overlay over the current scene, with at most one registered in Instance. Open
 * either reuses that overlay or creates the root, builds the fixed widgets once and shows the
 * first page. From then on Show does all page changes: it rewrites the texts, replaces the
 * pictures and updates the arrows from a constant page list. Close stores the seen flag, destroys
 * the overlay and then runs the caller's callback.
 */
#include "level/how_to_play.hpp"

#include <algorithm>
#include <utility>

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "level/level_links.hpp"
#include "util/stored_keys.hpp"

using gf::ui::Anchor;

namespace {
constexpr int kOrder = 900;  // over every scene's widgets, under the loading overlay
const gf::Color kCardInk = gf::Color::Rgba8(27, 17, 64, 250);
const gf::Color kGold = gf::Color::Rgba8(255, 212, 90);

// A jewel on a cell, with a mark over it.
std::vector<HelpPicture> Marked(const char* jewel, const char* mark, float markSize = 230) {
  return {{"art/cells/cell_1", 0, 0, 260}, {jewel, 0, 0, 220}, {mark, 0, 0, markSize}};
}
}  // namespace

// The list is built on the first call and kept for the whole run, so references into it stay
// valid. Its order is the page order, and the page count shown to the player comes from its size,
// so a page can be added here alone.
const std::vector<HelpPage>& HowToPlayPages() {
  static const std::vector<HelpPage> pages = {
      {"SWAP JEWELS",
       {{"art/jewels/jewel_0", -230, 0, 170}, {"art/jewels/jewel_0", 0, 0, 170}, {"art/jewels/jewel_0", 230, 0, 170}},
       "Swap two neighbouring jewels to line up three or more of a kind.\nEvery kind has its own shape."},
      {"BOMB", Marked("art/jewels/jewel_1", "art/marks/bomb"),
       "Line up four to make a bomb.\nClearing it blasts the 3 x 3 square around it."},
      {"ROW LIGHTNING", Marked("art/jewels/jewel_2", "art/marks/row_lightning"),
       "Clearing it strikes its whole row.\nOne appears after every 30 jewels you clear."},
      {"COLUMN LIGHTNING", Marked("art/jewels/jewel_3", "art/marks/column_lightning"),
       "Clearing it strikes its whole column.\nOne appears after every 30 jewels you clear."},
      {"TYPE-9 JEWEL", {{"art/cells/cell_1", 0, 0, 260}, {"art/jewels/jewel_9", 0, 0, 250}},
       "Line up five, or cross two lines, to make it.\nSwap it with a jewel to clear every jewel of that kind."},
      {"CLOCK JEWEL", Marked("art/jewels/jewel_4", "art/marks/clock"),
       "Clock jewels drop in with new jewels.\nClear one for 20 more seconds."},
      {"LOCK", {{"art/cells/cell_1", 0, 0, 260}, {"art/jewels/jewel_5", 0, 0, 220}, {"art/overlays/lock", 0, 0, 240}},
       "A locked jewel cannot move or join a line, and nothing falls past it.\nClear a jewel next to it to break the lock."},
      {"THIN ICE", {{"art/cells/cell_1", 0, 0, 260}, {"art/jewels/jewel_0", 0, 0, 220}, {"art/overlays/ice_1", 0, 0, 250}},
       "A jewel in ice joins no line.\nClear a jewel next to it to break the ice."},
      {"THICK ICE", {{"art/cells/cell_1", 0, 0, 260}, {"art/jewels/jewel_1", 0, 0, 220}, {"art/overlays/ice_2", 0, 0, 250}},
       "Thick ice holds its jewel the same way.\nClear a jewel next to it to break it."},
      {"LAYERS",
       {{"art/cells/cell_3", -230, 0, 190}, {"art/cells/cell_2", 0, 0, 190}, {"art/cells/cell_1", 230, 0, 190}},
       "Each clear on a block wears one layer away:\nred, then blue, then gray, then it is gone."},
      {"RESCUE THE STAR",
       {{"art/cells/cell_0", 0, 130, 140}, {"art/cells/cell_0", 0, -10, 140}, {"art/cells/cell_0", 0, -150, 140},
        {"art/jewels/star_jewel", 0, 130, 170}},
       "Clear every block and the star appears.\nBring it down to the bottom before the clock runs out."},
      {"SWAP BOOSTER", {{"art/buttons/booster_0", 0, 0, 240}}, "Shuffles the whole board into new jewels.\n30 gems."},
      {"ZEUS BOLT", {{"art/buttons/booster_1", 0, 0, 240}}, "Then tap a jewel: every jewel of its kind is cleared.\n60 gems."},
      {"ARES BOMB", {{"art/buttons/booster_2", 0, 0, 240}}, "Then tap a jewel: a bomb goes off there.\n40 gems."},
      {"THUNDER ROW", {{"art/buttons/booster_3", 0, 0, 240}}, "Then tap a jewel: its whole row is struck.\n30 gems."},
      {"THUNDER COLUMN", {{"art/buttons/booster_4", 0, 0, 240}}, "Then tap a jewel: its whole column is struck.\n30 gems."},
      {"TIME BONUS", {{"art/buttons/booster_5", 0, 0, 240}}, "20 more seconds on the clock.\n50 gems."},
      {"FREEZE TIME", {{"art/buttons/booster_6", 0, 0, 240}}, "The clock stands still for 10 seconds.\n50 gems."},
  };
  return pages;
}

HowToPlay* HowToPlay::Open(std::function<void()> onClose) {
  // An open overlay goes back to its first page instead of stacking a second one. The new callback
  // replaces the earlier one, which is then never run.
  if (Instance) {
    Instance->onClose_ = std::move(onClose);
    Instance->Show(0);
    return Instance;
  }
  gf::GameObject* root = gf::GameObject::Create("HowToPlay");
  auto* canvas = root->AddComponent<gf::ui::Widget>();
  canvas->Place(Anchor::Stretch, {0, 0}, {0, 0});
  canvas->sortingOrder = kOrder;
  auto* help = root->AddComponent<HowToPlay>();
  Instance = help;
  help->onClose_ = std::move(onClose);
  // Build has to come before Show, which writes through the widget pointers that Build fills in.
  help->Build();
  help->Show(0);
  return help;
}

bool HowToPlay::Seen() { return StoredKeys::HelpSeen.Get() == 1; }

// Makes the parts that are the same on every page. Widgets that Show changes later are kept in
// members; the rest are only reachable through the object tree.
void HowToPlay::Build() {
  gf::GameObject* root = gameObject();
  auto widget = [&](const char* name, gf::GameObject* parent) { return gf::GameObject::Create(name, parent); };
  // The dim backdrop takes every touch, so nothing under the overlay is pressed by mistake.
  auto* dim = widget("Backdrop", root)->AddComponent<gf::ui::Image>();
  dim->Place(Anchor::Stretch, {0, 0}, {0, 0});
  dim->color = {0.03f, 0.02f, 0.08f, 0.78f};
  auto* card = widget("Card", root)->AddComponent<gf::ui::Image>();
  card->Place(Anchor::Center, {0, 0}, {980, 1380});
  card->color = kCardInk;
  auto* rim = widget("Rim", card->gameObject())->AddComponent<gf::ui::Image>();
  rim->Place(Anchor::Top, {0, 0}, {980, 16});
  rim->color = gf::Color::Rgba8(199, 125, 0);
  rim->raycastTarget = false;

  auto* heading = widget("Heading", card->gameObject())->AddComponent<gf::ui::Text>("HOW TO PLAY", 46);
  heading->Place(Anchor::Top, {0, -70}, {900, 70});
  heading->color = gf::Color::Rgba8(200, 190, 255);
  heading->raycastTarget = false;
  // Title, text and counter start empty because Show fills them for the current page.
  title_ = widget("Title", card->gameObject())->AddComponent<gf::ui::Text>("", 78);
  title_->Place(Anchor::Top, {0, -160}, {920, 110});
  title_->face = gf::FontFace::Title;
  title_->color = kGold;
  title_->raycastTarget = false;
  // A separate parent for the pictures lets Show clear them all without touching the rest of the
  // card.
  pictures_ = widget("Pictures", card->gameObject());
  pictures_->AddComponent<gf::ui::Widget>()->Place(Anchor::Center, {0, 150}, {700, 420});
  text_ = widget("Text", card->gameObject())->AddComponent<gf::ui::Text>("", 44);
  text_->Place(Anchor::Center, {0, -230}, {880, 260});
  text_->raycastTarget = false;
  counter_ = widget("Counter", card->gameObject())->AddComponent<gf::ui::Text>("", 40);
  counter_->Place(Anchor::Bottom, {0, 120}, {300, 70});
  counter_->color = gf::Color::Rgba8(200, 190, 255);
  counter_->raycastTarget = false;

  // Makes a square button on the card whose press plays the click sound and then runs fn. The
  // action name is passed to Bind along with the handler.
  auto button = [&](const char* name, const char* sprite, Anchor a, gf::Vec2 at, float size, const char* action,
                    std::function<void()> fn) {
    auto* b = widget(name, card->gameObject())->AddComponent<gf::ui::Button>(sprite);
    b->Place(a, at, {size, size});
    // fn is moved into the handler because the parameter itself is gone once this helper returns.
    b->Bind(action, [fn = std::move(fn)] {
      LevelLinks::PlaySfx(LevelLinks::Sfx::Click);
      fn();
    });
    return b;
  };
  prev_ = button("Previous", "art/ui/arrow_left", Anchor::BottomLeft, {130, 120}, 150, "HelpPrevious", [this] { Previous(); });
  next_ = button("Next", "art/ui/arrow_right", Anchor::BottomRight, {-130, 120}, 150, "HelpNext", [this] { Next(); });
  // This button is not kept in a member, since Close is available on every page and Show never has
  // to change it.
  button("Close", "art/buttons/close", Anchor::TopRight, {-70, -70}, 120, "HelpClose", [this] { Close(); });
}

void HowToPlay::Show(int page) {
  const auto& pages = HowToPlayPages();
  // Next and Previous pass page_ + 1 and page_ - 1 unchecked and rely on this clamp. With 18
  // pages, Next on the last one asks for 18 and stays at 17, shown as "18 / 18".
  page_ = std::clamp(page, 0, static_cast<int>(pages.size()) - 1);
  const HelpPage& p = pages[static_cast<size_t>(page_)];
  title_->text = p.title;
  text_->text = p.text;
  counter_->text = std::to_string(page_ + 1) + " / " + std::to_string(pages.size());
  // The number of pictures differs from page to page, so the old ones are removed and new ones
  // made rather than reused.
  for (gf::GameObject* c : pictures_->children()) gf::GameObject::Destroy(c);
  for (const HelpPicture& pic : p.pictures) {
    auto* img = gf::GameObject::Create("Picture", pictures_)->AddComponent<gf::ui::Image>(pic.sprite);
    img->Place(Anchor::Center, {pic.x, pic.y}, {pic.size, pic.size});
    img->preserveAspect = true;
    img->raycastTarget = false;
  }
  // The arrows are disabled at the two ends: Previous on page 0, Next on the last page.
  prev_->interactable = page_ > 0;
  next_->interactable = page_ + 1 < static_cast<int>(pages.size());
}

void HowToPlay::Close() {
  // Stored before the callback runs, so a callback that asks Seen already gets true.
  StoredKeys::HelpSeen.Set(1);
  // Taken out of the member first, so the call below does not depend on this component after its
  // object is destroyed.
  auto done = std::move(onClose_);
  gf::GameObject::Destroy(gameObject());
  // The callback is optional, and calling an empty std::function would throw.
  if (done) done();
}

void HowToPlay::OnDestroy() {
  // Only the registered overlay clears the pointer, so destroying another one leaves it alone.
  if (Instance == this) Instance = nullptr;
}
