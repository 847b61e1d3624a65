/*
 * Feeds tagged strings to the markup parser and compares the runs that come back with tables of
 * expected text, colour and size. The base colour and base size passed in are what untagged text
 * falls back on, so the expected values are built from them. Smaller tests cover how a tag's alpha
 * combines with the base alpha, how single colour strings are read, and how tags are removed from
 * a string.
 */
#include "engine/ui/markup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/printers.hpp"

using gf::Color;
using gf::TextRun;

namespace {

constexpr Color kBase{1, 1, 1, 1};
const Color kRed = Color::Rgba8(255, 0, 0);
const Color kPurple = Color::Rgba8(128, 0, 128);

// An expected run. A size of 0 means that no size tag was in force, not that the text has no
// height.
struct R {
  std::string text;
  Color color;
  float size;
};

}  // namespace

TEST(Markup, SplitsTextIntoRuns) {
  struct Case {
    const char* in;
    std::vector<R> want;
  };
  // In the nested case a closing tag brings back the value of the enclosing tag: after c closes, d
  // is red again at size 20, and after the size closes, e is red at 0. The run c equals kBase
  // because #FFF is opaque white too.
  const Case cases[] = {
      {"plain", {{"plain", kBase, 0}}},
      {"You have received  <color=purple>10</color>  Gems",
       {{"You have received  ", kBase, 0}, {"10", kPurple, 0}, {"  Gems", kBase, 0}}},
      {"<color=#00C4FDFF>【Request】</color> x", {{"【Request】", Color::Rgba8(0, 0xC4, 0xFD), 0}, {" x", kBase, 0}}},
      {"<color=#FF000080>half</color>", {{"half", Color::Rgba8(255, 0, 0, 128), 0}}},
      {"<size=36>big</size>small", {{"big", kBase, 36}, {"small", kBase, 0}}},
      {"<size=150%>x</size>", {{"x", kBase, 60}}},  // of the base size 40
      {"<color=red>a<size=20>b<color=#FFF>c</color>d</size>e</color>",
       {{"a", kRed, 0}, {"b", kRed, 20}, {"c", kBase, 20}, {"d", kRed, 20}, {"e", kRed, 0}}},
      {"<b>bold</b> <i>it</i>", {{"bold it", kBase, 0}}},
      {"<color=red>open to the end", {{"open to the end", kRed, 0}}},
      // What is not understood stays as text.
      {"a < b and <c>", {{"a < b and <c>", kBase, 0}}},
      {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", kBase, 0}}},
      {"x</color>", {{"x</color>", kBase, 0}}},
      {"<size=-3>x", {{"<size=-3>x", kBase, 0}}},
      {"<color=#12345>x", {{"<color=#12345>x", kBase, 0}}},
      {"tail <color=red", {{"tail <color=red", kBase, 0}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    auto runs = gf::ui::ParseMarkup(c.in, kBase, 40);
    // Stops the test on a wrong count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(runs.size(), c.want.size()) << c.in;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.want[i].text) << c.in;
      EXPECT_EQ(runs[i].color, c.want[i].color) << c.in << " run " << i;
      EXPECT_EQ(runs[i].size, c.want[i].size) << c.in << " run " << i;
    }
  }
}

TEST(Markup, ColourTagsFadeWithTheText) {
  // The tag's alpha of FF is 1.0 and the base alpha is 0.5; the run must come out at 0.5, so a
  // fully opaque tag does not undo the fade.
  auto runs = gf::ui::ParseMarkup("<color=#FF0000FF>x</color>", Color{1, 1, 1, 0.5f});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].color.a, 0.5f);
}

TEST(Markup, ParsesColoursAndStripsTags) {
  EXPECT_EQ(gf::ui::ParseColor("#fff"), Color::White());
  EXPECT_EQ(gf::ui::ParseColor("#00000000"), Color::Clear());
  EXPECT_EQ(gf::ui::ParseColor("ORANGE"), Color::Rgba8(255, 165, 0));
  // A colour that cannot be read gives a result that tests as false, rather than some default
  // colour.
  EXPECT_FALSE(gf::ui::ParseColor("#GG0000"));
  EXPECT_FALSE(gf::ui::ParseColor(""));
  EXPECT_EQ(gf::ui::StripMarkup("<color=orange>OnConfirm_PayC: status=2</color> <b>!</b>"), "OnConfirm_PayC: status=2 !");
}
