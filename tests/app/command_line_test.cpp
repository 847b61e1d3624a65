// The command line: every option read into AppOptions, and every kind of mistake refused.
#include <gtest/gtest.h>

#include "app/command_line.hpp"

namespace {
using A = CommandLine::Action;
}

// The first call gives each value as a separate word, while the second joins some to their option
// with '=', so both spellings are covered.
TEST(CommandLine, GoodOptionsFillTheOptions) {
  auto cl = ParseCommandLine({"--headless", "--seed", "42", "--level", "7", "--autoplay", "--frames", "600",
                              "--quit-after", "2.5", "--report", "--log-level", "debug", "--data-dir", "/tmp/x",
                              "--scene", "PlayScene", "--window", "720x1280"});
  // The action is asserted before any option is read, since options from a refused command line
  // would prove nothing. The parser's own message is printed with the failure.
  ASSERT_EQ(cl.action, A::Run) << cl.error;
  const AppOptions& o = cl.options;
  EXPECT_EQ(o.backend, AppOptions::Backend::Headless);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.level, 7);
  EXPECT_TRUE(o.autoplay);
  EXPECT_FALSE(o.classic);
  EXPECT_EQ(o.frames, 600);
  EXPECT_DOUBLE_EQ(*o.quitAfter, 2.5);
  EXPECT_TRUE(o.report);
  EXPECT_EQ(o.logLevel, "debug");
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.scene, "PlayScene");
  EXPECT_EQ(o.windowWidth, 720);
  EXPECT_EQ(o.windowHeight, 1280);

  auto eq = ParseCommandLine({"--offscreen", "--classic", "--screenshot=shot.png", "--seed=0"});
  ASSERT_EQ(eq.action, A::Run) << eq.error;
  EXPECT_EQ(eq.options.backend, AppOptions::Backend::Offscreen);
  EXPECT_TRUE(eq.options.classic);
  EXPECT_EQ(eq.options.screenshotPath, "shot.png");
  // Zero is a seed like any other: when asked for by name it has to arrive as 0.
  EXPECT_EQ(eq.options.seed, 0u);

  auto none = ParseCommandLine({});
  EXPECT_EQ(none.action, A::Run);
  EXPECT_EQ(none.options.backend, AppOptions::Backend::Window);
  EXPECT_FALSE(none.options.seed);
  // A request for help wins over the good options before it, so the run of 5 frames is dropped.
  EXPECT_EQ(ParseCommandLine({"--frames", "5", "--help"}).action, A::Help);
  EXPECT_EQ(ParseCommandLine({"--version"}).action, A::Version);
}

TEST(CommandLine, MistakesAreUsageErrors) {
  // Each row is one whole argument list. Most hold a single mistake: a word that is no option, a
  // missing value, a number with a tail ("5x") or one out of range. The last three hold options
  // that are good alone but refused together. "-3" needs its own check because the C library's
  // unsigned parsers accept a minus sign and wrap around, and "nan" because it compares false with
  // everything, so a plain "less than zero" test lets it by.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"headless"},
      {"-h"},
      {"--frames"},
      {"--frames", "-1"},
      {"--frames", "ten"},
      {"--frames", "5x"},
      {"--seed", "-3"},
      {"--seed", ""},
      {"--level", "0"},
      {"--level", "298"},
      {"--quit-after", "-1"},
      {"--quit-after", "nan"},
      {"--quit-after", "inf"},
      {"--window", "540"},
      {"--window", "10x10"},
      {"--window", "540x"},
      {"--window", "axb"},
      {"--log-level", "loud"},
      {"--scene", ""},
      {"--config", "/no/such/config.json"},
      {"--report=yes"},
      {"--headless", "--offscreen"},
      {"--headless", "--screenshot", "x.png"},
      {"--classic", "--level", "3"},
  };
  for (const auto& args : bad) {
    std::string joined;
    // The joined words name the failing row in the test output.
    for (auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    auto cl = ParseCommandLine(args);
    EXPECT_EQ(cl.action, A::Error);
    EXPECT_FALSE(cl.error.empty());
  }
}
