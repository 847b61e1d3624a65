// The built game program, run as a player or a bot would run it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

#include "game_run.hpp"

// The exit code tells a caller what happened: 0 for a finished run or a printed answer, 2 for a
// command line that was refused. Usage text goes to standard output when asked for and to standard
// error after a mistake.
TEST_F(ProgramTest, ExitCodesAndWhatIsPrinted) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;  // expected to appear in stdout / stderr
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: gemfall", ""},
      {{"--version"}, 0, "gemfall " GEMFALL_VERSION, ""},
      {{"--bogus"}, 2, "", "Usage: gemfall"},
      {{"--frames"}, 2, "", "--frames needs a value"},
      {{"--headless", "--frames", "-5"}, 2, "", "Usage: gemfall"},
      {{"--headless", "--window", "12"}, 2, "", "bad value"},
      {{"--headless", "--frames", "600"}, 0, "", ""},
  };
  for (const Case& c : cases) {
    // The label shows at most the first two words. The size check keeps rows of one word, such as
    // --help, from reading past the end of their arguments.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    Outcome o = Run(c.args);
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
    EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
  }
}

// Exactly one newline means the report is all that reached standard output, so the whole text can
// be handed to the JSON parser. Log lines mixed into it would break programs that read the report.
TEST_F(ProgramTest, HeadlessReportIsOneJsonLineCountingFramesAndGameSeconds) {
  Outcome o = Run({"--headless", "--frames", "600", "--report", "--seed", "1"});
  ASSERT_EQ(o.code, 0) << o.err;
  ASSERT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << o.out;
  auto j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["frames"], 600);
  EXPECT_TRUE(j.contains("scene"));

  // Two game seconds at the fixed 1/60 s step.
  o = Run({"--headless", "--quit-after", "2", "--report"});
  ASSERT_EQ(o.code, 0) << o.err;
  // 2 seconds times 60 steps is 120. The exact count holds on a slow machine too, because headless
  // time advances by the step and not by the clock.
  EXPECT_EQ(nlohmann::json::parse(o.out)["frames"], 120);
  EXPECT_TRUE(fs::exists(dir_ / "data" / "gemfall.log")) << "the log lives in the data folder";
}

// The size is read straight from the file's bytes, with no picture library. A PNG starts with an
// 8-byte signature, then the first chunk's 4-byte length and 4-byte type, so the width starts at
// byte 16 and the height at byte 20. The height ends at byte 23, which is why the length is
// asserted before anything is read.
TEST_F(ProgramTest, OffscreenScreenshotIsAPngOfTheWindowSize) {
  fs::path shot = dir_ / "shot.png";
  Outcome o = Run({"--offscreen", "--window", "270x480", "--frames", "3", "--screenshot", shot.string()});
  ASSERT_EQ(o.code, 0) << o.err;
  std::string png = Slurp(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Reads four bytes, highest first. Each goes through uint8_t because plain char may be signed,
  // and a byte of 0x80 or more would then spread ones over the higher bits. For the width the
  // bytes 00 00 01 0E give 256 + 14 = 270.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 270u);  // IHDR width and height
  EXPECT_EQ(be32(20), 480u);

  // A folder that cannot be written to is a failure, not a silent success.
  o = Run({"--offscreen", "--frames", "1", "--screenshot", (dir_ / "no" / "such" / "dir.png").string()});
  // The command line was good, so this is 1, the code for a run that failed, and not the 2 of a
  // usage mistake.
  EXPECT_EQ(o.code, 1);
}

TEST_F(ProgramTest, AnAutoplayedLevelEndsTheRunAndItsWinIsRecorded) {
  // The auto-player follows hints, so a few seeds may run out of time; one of these wins.
  nlohmann::json won;
  // Seeds are tried in order until one wins, and the first winning report is kept for the checks
  // below. Each run has to finish cleanly and end in a win or a loss, whether or not it is the one
  // kept.
  for (int seed = 1; seed <= 12 && won.is_null(); ++seed) {
    // Every try starts with no saved progress. Gems or scores carried over from an earlier seed
    // would upset the exact sum checked after the loop.
    fs::remove_all(dir_ / "data");
    Outcome o = Run({"--headless", "--level", "1", "--autoplay", "--seed", std::to_string(seed), "--report"});
    ASSERT_EQ(o.code, 0) << o.err;
    auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["level"], 1);
    // Unequal flags mean exactly one is true: a run that stopped mid-level would have both false.
    EXPECT_NE(j["won"], j["lost"]) << "the run ends with its level";
    if (j["won"] == true) won = j;
  }
  ASSERT_FALSE(won.is_null()) << "no seed won level 1";
  EXPECT_GE(won["stars"].get<int>(), 1);
  // The 100 is the balance of a new save, so a win with 3 stars has to report 100 + 12 = 112.
  EXPECT_EQ(won["gems"].get<int>(), 100 + 4 * won["stars"].get<int>());  // level 1 pays 4 gems a star
  EXPECT_TRUE(won["nextLevelOpen"].get<bool>());
  EXPECT_GE(won["levelBestScore"].get<int64_t>(), won["score"].get<int64_t>());
}

// No frame limit is given, so the run has to stop by itself once the game is lost. The data folder
// is new for each test, which makes this score the first one stored and therefore equal to the
// high score.
TEST_F(ProgramTest, AnAutoplayedClassicGameEndsOnTheLosePanelWithItsHighScoreStored) {
  Outcome o = Run({"--headless", "--classic", "--autoplay", "--seed", "3", "--report"});
  ASSERT_EQ(o.code, 0) << o.err;
  auto j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["mode"], "classic");
  EXPECT_EQ(j["lost"], true);
  EXPECT_GT(j["score"].get<int64_t>(), 0);
  EXPECT_EQ(j["classicHighScore"], j["score"]);
}

TEST_F(ProgramTest, OffscreenPicturesOfTheFirstScreensAreRealPictures) {
  // Three seconds in, the loading screen; five seconds in, the home screen.
  for (const char* seconds : {"3", "5"}) {
    SCOPED_TRACE(seconds);
    fs::path shot = dir_ / (std::string("first_") + seconds + ".png");
    Outcome o = Run({"--offscreen", "--quit-after", seconds, "--screenshot", shot.string(), "--report"});
    ASSERT_EQ(o.code, 0) << o.err;
    // The loop variable is a char pointer, so it is compared with a std::string to compare the
    // text and not the addresses.
    EXPECT_EQ(nlohmann::json::parse(o.out)["scene"], seconds == std::string("3") ? "Loading" : "HomeScene");
    SDL_Surface* raw = IMG_Load(shot.string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // Converting to one known format makes every pixel four bytes, whatever format the loader
    // chose, and the sampling below depends on that.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // The loaded surface is released before the converted one is asserted, so a failed conversion
    // does not leak it.
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    std::set<uint32_t> colours;
    // Samples every seventh pixel in both directions. The pitch is a row's length in bytes,
    // padding included, so a quarter of it is the step from one row to the next in pixels. The
    // shift drops the low four bits of one channel, so slight changes in that channel do not count
    // as new colours.
    for (int y = 0; y < s->h; y += 7)
      for (int x = 0; x < s->w; x += 7)
        colours.insert(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] >> 4);
    SDL_FreeSurface(s);
    EXPECT_GT(colours.size(), 200u) << "a drawn screen, not a flat fill";
  }
}

TEST_F(ProgramTest, AnUnplayableLevelOrAnUnsavedRunIsNeverAQuietSuccess) {
  // The shipped content, with level 1's map holding a code that names no cell.
  const fs::path assets = dir_ / "assets";
  // Maps is made as a real folder while everything beside it is linked, because one file inside it
  // has to differ from the shipped one.
  fs::create_directories(assets / "Maps");
  for (const auto& e : fs::directory_iterator(GEMFALL_ASSETS_DIR))
    if (e.path().filename() != "Maps") fs::create_directory_symlink(e.path(), assets / e.path().filename());
  // The map of level 1 must not be linked: writing the altered map would follow the link and
  // overwrite the shipped file.
  for (const auto& e : fs::directory_iterator(fs::path(GEMFALL_ASSETS_DIR) / "Maps"))
    if (e.path().filename() != "1-01.txt") fs::create_symlink(e.path(), assets / "Maps" / e.path().filename());
  std::string map;
  // Builds 63 cells as nine tab-separated rows of seven, with a line break after every index that
  // leaves 6 when divided by 7. Index 30 holds 77, and since the error message counts from one it
  // speaks of piece 31.
  for (int i = 0; i < 63; ++i) map += std::string(i == 30 ? "77" : "1") + (i % 7 == 6 ? "\n" : "\t");
  std::ofstream(assets / "Maps" / "1-01.txt") << map;

  Outcome o = Run({"--headless", "--level", "1", "--autoplay", "--report"}, "GEMFALL_ASSETS='" + assets.string() + "'");
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("cannot be played: map '1-01' piece 31 is 77, not a cell code"), std::string::npos) << o.err;
  // The failed run still prints its report, so a caller reading only standard output also learns
  // that nothing was won.
  auto j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["won"], false);

  // A data folder that cannot hold the store: the level still plays, and the report says so.
  std::ofstream(dir_ / "blocker") << "a file where the folder should be";
  // A path below a plain file can't be created as a folder, whatever rights the test runs with, so
  // the store has nowhere to go.
  dataDir_ = dir_ / "blocker" / "data";
  o = Run({"--headless", "--level", "1", "--autoplay", "--report", "--seed", "2"});
  ASSERT_EQ(o.code, 0) << o.err;
  j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["saved"], false);
  EXPECT_EQ(j["won"], true);
  // Clearing the override sends Run back to this test's usual data folder. The last run then shows
  // that "saved" does turn true when the folder can be written.
  dataDir_.clear();
  o = Run({"--headless", "--frames", "1", "--report"});
  EXPECT_EQ(nlohmann::json::parse(o.out)["saved"], true);
}

// ---- recorded runs ----

// The report is the last line of standard output that is a JSON object.
static nlohmann::json LastReport(const std::string& out) {
  // Parsing is done with exceptions off, so a line that starts with a brace but isn't JSON yields
  // a discarded value, fails the object test and is skipped. With no report at all the result is
  // null, which is why callers assert that they got an object.
  std::istringstream in(out);
  nlohmann::json last;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{')
      if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object()) last = j;
  return last;
}

// Both players, to the level's end: the goal-aware one's touches are recorded, the hint player
// plays again inside the replay; a loss ends the run from the result panel a frame at a time.
TEST_F(ProgramTest, RecordOfAnAutoplayedLevelReplaysIdentically) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int replays;
  } cases[] = {
      {"goal-aware player", {"--level", "3", "--autoplay", "--seed", "5"}, 10},
      {"hint player, a lost level", {"--level", "1", "--autoplay=hint", "--seed", "1"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rec = (dir_ / "level.rec").string();
    // Every run gets its own data folder, numbered by the row's index, which is the distance of c
    // from the start of the array. A replay therefore can't pick up progress saved by the recorded
    // run or by another replay.
    std::vector<std::string> args = {"--headless", "--record", rec, "--report", "--data-dir",
                                     (dir_ / ("recorded" + std::to_string(&c - cases))).string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome o = Run(args);
    ASSERT_EQ(o.code, 0) << o.err;
    const auto recorded = LastReport(o.out);
    ASSERT_TRUE(recorded.is_object()) << o.out;
    // Two runs in which nothing happened would also match, so the recording has to contain real
    // play before the comparison means anything.
    EXPECT_GT(recorded["moves"].get<int>(), 3) << "the bot played";
    EXPECT_TRUE(recorded["won"].get<bool>() || recorded["lost"].get<bool>()) << "the level ran to its end";
    for (int i = 0; i < c.replays; ++i) {
      SCOPED_TRACE(i);
      Outcome r = Run({"--headless", "--replay", rec, "--report", "--data-dir",
                       (dir_ / ("replay" + std::to_string(&c - cases) + "-" + std::to_string(i))).string()});
      ASSERT_EQ(r.code, 0) << r.err;
      // Whole reports are compared, so one differing field in any of the repeated replays fails
      // the test.
      EXPECT_EQ(LastReport(r.out), recorded);
    }
  }
}

TEST_F(ProgramTest, RecordedWindowRunReplaysHeadlessToTheSameState) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a window";
  const std::string rec = (dir_ / "window.rec").string();
  // About fifteen seconds at the window's pace: the opening, then the bot's first moves.
  Outcome o = Run({"--level", "2", "--autoplay", "--bot-pace", "0.3", "--frames", "900", "--record", rec,
                   "--report", "--data-dir", (dir_ / "window").string()});
  ASSERT_EQ(o.code, 0) << o.err;
  // The replay is given no level, seed, pace or frame limit: all it gets to reproduce the window
  // run is the record.
  Outcome r = Run({"--headless", "--replay", rec, "--report", "--data-dir", (dir_ / "headless").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto a = LastReport(o.out), b = LastReport(r.out);
  ASSERT_TRUE(a.is_object() && b.is_object()) << o.out << r.out;
  EXPECT_GT(a["moves"].get<int>(), 0) << "the window run made moves";
  for (const char* field : {"frames", "score", "timeLeft", "cellsLeft", "starRow", "moves", "won", "lost"})
    EXPECT_EQ(a[field], b[field]) << field;
}

TEST_F(ProgramTest, ACutOffRecordReplaysToItsLastFrameAndABadOneIsRefused) {
  const std::string rec = (dir_ / "cut.rec").string();
  Outcome o = Run({"--headless", "--level", "1", "--autoplay", "--seed", "2", "--frames", "1500", "--record", rec});
  ASSERT_EQ(o.code, 0) << o.err;
  // A run killed half-way leaves no end line: the replay plays what there is.
  std::string text = Slurp(rec);
  // The text is cut in two steps: first the closing line goes, then everything after the last line
  // break at or before the middle. Adding one keeps that break, so the record ends on a whole
  // line. In a text of 1000 bytes the search runs backwards from byte 500.
  text = text.substr(0, text.rfind("end "));
  text = text.substr(0, text.rfind('\n', text.size() / 2) + 1);
  { std::ofstream(rec, std::ios::binary) << text; }
  Outcome r = Run({"--headless", "--replay", rec, "--report"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_GT(LastReport(r.out)["frames"].get<int64_t>(), 0);

  const std::string bad = (dir_ / "bad.rec").string();
  { std::ofstream(bad, std::ios::binary) << "gemfall-record 1\nseed 1\ndt 0 0x1.1111111111111p-6\npress 3 1e999 5\n"; }
  Outcome b = Run({"--headless", "--replay", bad, "--report"});
  EXPECT_EQ(b.code, 1);
  EXPECT_NE(b.err.find("line 4"), std::string::npos) << b.err;
}
