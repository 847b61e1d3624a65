// One table from the board's picture names to the art set. Cells stand at scale (1.98, 1.945)
// and jewels at 1, so a cell's own pictures are half a unit wide to cover one board position.
#include "board/board_art.hpp"

#include <algorithm>

namespace {

// Works out to about 0.505 by 0.514, which the cell's scale brings back to 1 by 1. Changing a
// cell's scale means changing the divisor here too, or neighbouring cells gap or overlap.
constexpr gf::Vec2 kCell{1 / 1.98f, 1 / 1.945f};
// Thin ice is attached at (0.4, 0.41) inside its cell, so its picture is that much larger.
constexpr gf::Vec2 kThinIce{1 / (1.98f * 0.4f), 1 / (1.945f * 0.41f)};
// At scale 1 this leaves 0.12 of a board position free, 0.06 on each side of a centred jewel.
constexpr gf::Vec2 kJewel{0.88f, 0.88f};

// Fills the table in written order, adds the numbered pictures, then sorts by name. The entries
// hold string_views, so every name and path must outlive the table; string literals do, while a
// name assembled in a local std::string would dangle.
std::vector<BoardArtEntry> Build() {
  std::vector<BoardArtEntry> t = {
      {"cell_classic", "art/cells/cell_0", kCell},
      {"cell1", "art/cells/cell_1", kCell},
      {"cell2", "art/cells/cell_2", kCell},
      {"cell3", "art/cells/cell_3", kCell},
      {"cell4", "art/cells/cell_4", kCell},
      {"cell5", "art/cells/cell_5", kCell},
      {"cell6", "art/cells/cell_6", kCell},
      {"cell7", "art/cells/cell_7", kCell},
      {"cell8", "art/cells/cell_8", kCell},
      {"cell9", "art/cells/cell_9", kCell},
      {"lock", "art/overlays/lock", kCell},
      {"lock_broken_1", "art/overlays/lock_broken_1", kCell},
      {"lock_broken_2", "art/overlays/lock_broken_2", kCell},
      {"ice1", "art/overlays/ice_1", kThinIce},
      {"ice1_broken_1", "art/overlays/ice_1_broken_1", kThinIce},
      {"ice1_broken_2", "art/overlays/ice_1_broken_2", kThinIce},
      {"ice2", "art/overlays/ice_2", kCell},
      {"ice2_broken_1", "art/overlays/ice_2_broken_1", kCell},
      {"ice2_broken_2", "art/overlays/ice_2_broken_2", kCell},
      {"select_marker", "art/effects/selection", {kCell.x * 1.08f, kCell.y * 1.08f}},
      {"jewel0", "art/jewels/jewel_0", kJewel},
      {"jewel1", "art/jewels/jewel_1", kJewel},
      {"jewel2", "art/jewels/jewel_2", kJewel},
      {"jewel3", "art/jewels/jewel_3", kJewel},
      {"jewel4", "art/jewels/jewel_4", kJewel},
      {"jewel5", "art/jewels/jewel_5", kJewel},
      {"jewel6", "art/jewels/jewel_6", kJewel},
      {"hint_glow", "art/effects/hint_glow", {1.35f, 1.35f}},
      {"bomb_overlay", "art/marks/bomb", kJewel},
      // The type-9 overlay is attached at 1.44.
      {"type9_overlay", "art/jewels/jewel_9", {0.92f / 1.44f, 0.92f / 1.44f}},
      {"type9_overlay_Anim", "art/effects/sparkle", {0.5f, 0.5f}},
      // Upright bolt; the row lightning jewel turns it on its side.
      {"lightning_overlay", "art/marks/column_lightning", kJewel},
      {"clock_overlay", "art/marks/clock", kJewel},
      {"star_overlay", "art/jewels/star_jewel", {0.96f, 0.96f}},
      {"star_overlay_Anim", "art/effects/sparkle", {1.4f, 1.4f}},
      {"flying_star", "art/effects/flying_star", {0.9f, 0.9f}},
      {"bomb_blast", "art/effects/bomb_blast", {3.1f, 3.1f}},
      {"row_beam", "art/effects/row_beam", {7.4f, 0.925f}},
      {"column_beam", "art/effects/column_beam", {0.925f, 9.4f}},
      {"lightning_flash", "art/effects/lightning_bolt", {1.25f, 1.25f}},
      {"clear_burst", "art/effects/sparkle", {1.1f, 1.1f}},
      {"nomove", "art/banners/no_moves", {5.6f, 1.75f}},
      {"level_ribbon", "art/banners/level", {4.6f, 1.44f}},
      {"show_star", "art/icons/star_full", {1.1f, 1.1f}},
      {"show_sparkle", "art/effects/sparkle", {1.9f, 1.9f}},
      {"bg_home", "art/backgrounds/home", {5.4f, 9.6f}},
      {"bg_world1", "art/backgrounds/world_1", {5.4f, 9.6f}},
      {"bg_world2", "art/backgrounds/world_2", {5.4f, 9.6f}},
      {"bg_world3", "art/backgrounds/world_3", {5.4f, 9.6f}},
  };
  // Score pop-ups by combo step, and the banner digits.
  static const char* kScore[13] = {"score0", "score1", "score2", "score3", "score4",  "score5", "score6",
                                   "score7", "score8", "score9", "score10", "score11", "score12"};
  // Paired with kScore by index, so both lists need the same order and the same 13 places: slot 10
  // ties "score10" to "art/numbers/score_10".
  static const char* kScorePath[13] = {
      "art/numbers/score_0", "art/numbers/score_1", "art/numbers/score_2",  "art/numbers/score_3",
      "art/numbers/score_4", "art/numbers/score_5", "art/numbers/score_6",  "art/numbers/score_7",
      "art/numbers/score_8", "art/numbers/score_9", "art/numbers/score_10", "art/numbers/score_11",
      "art/numbers/score_12"};
  // All 13 pop-ups share one size, twice as wide as high.
  for (int k = 0; k < 13; ++k) t.push_back({kScore[k], kScorePath[k], {1.1f, 0.55f}});
  static const char* kNum[10] = {"num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9"};
  // Index k here must match index k in kNum, or a banner would show the wrong digit.
  static const char* kNumPath[10] = {"art/numbers/digit_0", "art/numbers/digit_1", "art/numbers/digit_2",
                                     "art/numbers/digit_3", "art/numbers/digit_4", "art/numbers/digit_5",
                                     "art/numbers/digit_6", "art/numbers/digit_7", "art/numbers/digit_8",
                                     "art/numbers/digit_9"};
  for (int k = 0; k < 10; ++k) t.push_back({kNum[k], kNumPath[k], {1.0f, 1.0f}});
  // Find does a binary search, so this sort has to stay last, after every push_back. The order is
  // by character, not by number: "score10" comes before "score2", and "cell1" before
  // "cell_classic". Names must be unique, since for two equal ones the sort does not fix which
  // comes first.
  std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return t;
}

}  // namespace

// The table is built on the first call and kept for the rest of the run. It is const and never
// grows afterwards, so the pointers Find hands out into it stay valid.
const std::vector<BoardArtEntry>& boardart::All() {
  static const std::vector<BoardArtEntry> table = Build();
  return table;
}

// Exact, case-sensitive lookup; an unknown or empty name gives nullptr, so callers must check
// before using the result.
const BoardArtEntry* boardart::Find(std::string_view name) {
  const auto& t = All();
  // Finds the first entry not less than the name, comparing the same way as the sort in Build.
  auto it = std::lower_bound(t.begin(), t.end(), name, [](const BoardArtEntry& e, std::string_view n) { return e.name < n; });
  // Landing on an entry is not yet a match: "lock_broken_3" stops at "nomove", and the name test
  // turns that into nullptr. The end test comes first because a name past the last entry, such as
  // "zzz", leaves nothing to dereference.
  return it != t.end() && it->name == name ? &*it : nullptr;
}

// Returns table names in playing order, not art paths. "ice1" gives ice1_broken_1 and
// ice1_broken_2, while "jewel0", which has no such pictures, gives an empty list.
std::vector<std::string> boardart::BreakFrames(std::string_view overlay) {
  std::vector<std::string> out;
  for (int i = 1; i <= 2; ++i) {
    std::string n = std::string(overlay) + "_broken_" + std::to_string(i);
    // Only names present in the table are passed on, so each one can be given to Find again
    // without a null result.
    if (Find(n)) out.push_back(n);
  }
  return out;
}
