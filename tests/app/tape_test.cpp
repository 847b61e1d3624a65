// The run record's text: what it keeps reads back exactly, and what is not a record is refused
// with the line that is wrong.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/input_tape.hpp"

namespace {

TEST(Tape, EveryEntryReadsBackExactly) {
  Tape t;
  // The largest 64-bit unsigned value, which a signed integer or a double could not carry through.
  t.settings.seed = 18446744073709551615ull;
  t.settings.level = 297;
  t.settings.scene = "Play Scene";
  t.settings.screenWidth = 1080;
  t.settings.screenHeight = 2400;
  t.settings.autoplayFinish = true;
  // The length changes for one frame and then returns, so the reader has to rebuild both a
  // repeated value and a change back.
  t.frameSeconds = {1.0 / 60, 1.0 / 60, 0.0171234567891, 1.0 / 60};
  t.screens[2] = {800, 600};
  using K = gf::InputEvent::Kind;
  auto ev = [](int64_t f, K k) {
    TapeEvent e;
    e.frame = f;
    e.event.kind = k;
    // Neither coordinate has an exact binary form, so rounding in the text would show up in the
    // equality check.
    e.event.pos = {123.456789f, -0.1f};
    return e;
  };
  t.events = {ev(0, K::Press), ev(1, K::Move), ev(1, K::Release), ev(2, K::Key), ev(3, K::Text), ev(3, K::Scroll)};
  t.events[3].event.key = gf::Key::Escape;
  // A non-ASCII letter, a tab, a newline and a space: characters that could split a line-based
  // entry if written raw.
  t.events[4].event.text = "é\t\n ok";
  t.events[5].event.scroll = -2.5f;
  t.endFrames = 4;
  const std::string text = TapeText(t);
  std::string error;
  auto back = ParseTape(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->settings.seed, t.settings.seed);
  EXPECT_EQ(back->settings.level, t.settings.level);
  EXPECT_EQ(back->settings.scene, t.settings.scene);
  EXPECT_EQ(back->frameSeconds, t.frameSeconds);
  EXPECT_EQ(back->screens, t.screens);
  ASSERT_EQ(back->events.size(), t.events.size());
  for (size_t i = 0; i < t.events.size(); ++i) {
    EXPECT_EQ(back->events[i].frame, t.events[i].frame);
    EXPECT_EQ(back->events[i].event.kind, t.events[i].event.kind);
    // Only the first three kinds belong to the pointer; ev fills pos for the rest too, but it is
    // not expected back.
    if (i < 3) {
      EXPECT_EQ(back->events[i].event.pos, t.events[i].event.pos);  // the pointer's
    }
  }
  EXPECT_EQ(back->events[3].event.key, gf::Key::Escape);
  EXPECT_EQ(back->events[4].event.text, t.events[4].event.text);
  EXPECT_EQ(back->events[5].event.scroll, -2.5f);
  // Writing the parsed tape again also covers recorded fields not compared one by one above.
  EXPECT_EQ(TapeText(*back), text);
}

struct Bad {
  const char* name;
  std::string text;
  const char* line;
};

void PrintTo(const Bad& b, std::ostream* os) { *os << b.name; }

class BadTape : public testing::TestWithParam<Bad> {};

TEST_P(BadTape, IsRefusedAtItsLine) {
  std::string error;
  EXPECT_FALSE(ParseTape(GetParam().text, &error));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(error.rfind(GetParam().line, 0), 0u) << error;
}

// The hexadecimal length is 1/60 of a second, about 1.0667 / 64.
const std::string kHead = "gemfall-record 1\nseed 1\ndt 0 0x1.1111111111111p-6\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTape,
    testing::Values(Bad{.name = "not_a_record", .text = "hello\n", .line = "line 1"},
                    Bad{.name = "empty", .text = "", .line = "line 1"},
                    Bad{.name = "no_frame_lengths", .text = "gemfall-record 1\nseed 1\n", .line = "line 2"},
                    Bad{.name = "unknown_entry", .text = kHead + "jump 3\n", .line = "line 4"},
                    Bad{.name = "frames_going_back", .text = kHead + "press 5 1 1\nmove 4 1 1\n", .line = "line 5"},
                    Bad{.name = "infinite_position", .text = kHead + "press 3 inf 1\n", .line = "line 4"},
                    Bad{.name = "negative_frame_length", .text = kHead + "dt 4 -0x1p-6\n", .line = "line 4"},
                    Bad{.name = "huge_frame", .text = kHead + "end 99999999999999\n", .line = "line 4"},
                    Bad{.name = "unknown_key", .text = kHead + "key 2 f13\n", .line = "line 4"},
                    Bad{.name = "odd_text", .text = kHead + "text 2 abc\n", .line = "line 4"},
                    Bad{.name = "level_out_of_range", .text = "gemfall-record 1\nlevel 298\n", .line = "line 2"},
                    Bad{.name = "first_length_late", .text = "gemfall-record 1\ndt 5 0x1p-6\n", .line = "line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
