// Game scripts: the reader refuses bad lines up front, checks compare report values as a player
// reads them, and whole runs tap, wait and check through the real game on each backend.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/script_driver.hpp"
#include "game_run.hpp"

namespace fs = std::filesystem;

// Numbers count the lines of the source text, comments and blanks included, so the first step is
// number 3 and the drag is number 9. Nine lines less one comment and one blank leave seven steps.
TEST(ScriptReader, GoodLinesKeepTheirWordsAndNumbers) {
  const ScriptParse p = ParseScript(
      "# a comment line\n"
      "\n"
      "wait 1.5   # trailing comment\r\n"
      "tap No_Main/OnClose\n"
      "type Ada Byron\n"
      "type \"  two blanks  \"\n"
      "expect notice contains \"You have received\"\n"
      "until panel == \"\" 3\n"
      "drag 540 400 540 900 0.25\n");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.lines.size(), 7u);
  EXPECT_EQ(p.lines[0].number, 3);
  EXPECT_EQ(p.lines[0].verb, "wait");
  // Both the trailing comment and the carriage return of a Windows line ending have to be gone
  // from the last word.
  EXPECT_EQ(p.lines[0].args, std::vector<std::string>{"1.5"});
  EXPECT_EQ(p.lines[1].args, std::vector<std::string>{"No_Main/OnClose"});
  // Text to be typed is kept whole in rest, so the blank between words survives without quotes.
  // Quotes are needed only to keep blanks at the ends, as in the next line.
  EXPECT_EQ(p.lines[2].rest, "Ada Byron");
  EXPECT_EQ(p.lines[3].rest, "  two blanks  ");
  EXPECT_EQ(p.lines[4].args, (std::vector<std::string>{"notice", "contains", "You have received"}));
  EXPECT_EQ(p.lines[5].args, (std::vector<std::string>{"panel", "==", "", "3"}));
  EXPECT_EQ(p.lines[6].number, 9);
}

TEST(ScriptReader, BadLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The cell rows sit one past each edge of the board: column 7 where 6 is the last, and row 9
  // where 8 is the last.
  const Case cases[] = {
      {"wait\n", "1: wait needs SECONDS"},
      {"wait -1\n", "1: wait needs SECONDS"},
      {"wait 1\nwait nan\n", "2: wait needs SECONDS"},
      {"tap\n", "1: tap needs one NAME"},
      {"tap a b\n", "1: tap needs one NAME"},
      {"cell 7 0\n", "1: cell needs X (0-6) and Y (0-8)"},
      {"cell 0 9\n", "1: cell needs X"},
      {"key F13\n", "1: key needs a key name"},
      {"type\n", "1: type needs TEXT"},
      {"drag 1 2 3\n", "1: drag needs X1 Y1 X2 Y2 SECONDS"},
      {"drag 1 2 3 4 x\n", "1: drag needs numbers"},
      {"expect gems ~ 3\n", "1: unknown comparison '~'"},
      {"expect gems == 3 4\n", "1: expect needs FIELD OP VALUE"},
      {"until gems == 3 soon\n", "1: until needs SECONDS"},
      {"expect notice == \"open\n", "1: a quoted word has no closing quote"},
      {"screenshot\n", "1: screenshot needs PATH"},
      {"\n\nfly away\n", "3: unknown step 'fly'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ScriptParse p = ParseScript(c.text);
    EXPECT_FALSE(p.ok());
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. It lets a row give just the first part of a long message.
    EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
    // One bad line empties the whole script. In the row with two waits the first is good, yet it
    // is not kept, so no script can run half-way before its mistake is found.
    EXPECT_TRUE(p.lines.empty());
  }
}

TEST(ScriptReader, ComparisonsFollowTheFieldsType) {
  using J = nlohmann::ordered_json;
  struct Case {
    J field;
    const char* op;
    const char* value;
    bool result;
    bool comparable;
  };
  // The field's type picks the comparison. Numbers compare by value: 110 equals "110.0", and 2 is
  // not greater than "10", although as text it would be. Truth values allow only equality and its
  // opposite, against "true" or "false". The contains operator works on text alone, so a numeric 5
  // does not contain "5".
  const Case cases[] = {
      {J(110), "==", "110", true, true},      {J(110), ">=", "110.0", true, true},
      {J(109.5), "<", "110", true, true},     {J(110), "!=", "110", false, true},
      {J(2), ">", "10", false, true},         {J(110), "==", "lots", false, false},
      {J(true), "==", "true", true, true},    {J(false), "!=", "true", true, true},
      {J(true), "<", "true", false, false},   {J(true), "==", "yes", false, false},
      {J("PauseUI"), "==", "PauseUI", true, true}, {J(""), "==", "", true, true},
      {J("You have received  <color=purple>10</color>  Gems"), "contains", "10</color>", true, true},
      {J(5), "contains", "5", false, false},  {J(), "==", "1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.dump() + " " + c.op + " " + c.value);
    std::string why;
    EXPECT_EQ(CompareReportValue(c.field, c.op, c.value, &why), c.result);
    // A reason is given only when the two sides can't be compared. That separates a plain false,
    // such as 110 != 110, from 110 == "lots", which is false as well but says why.
    EXPECT_EQ(why.empty(), c.comparable) << why;
  }
}

using ScriptRun = ProgramTest;

// The home screen's Arcade button opens the world selection; checks pass and the run ends with
// the script, on the headless and the offscreen backend alike.
TEST_F(ScriptRun, TapsReachButtonsAndTheRunEndsWithTheScript) {
  // Each tap that changes the screen is followed by an until step, which polls up to its limit in
  // seconds. A fixed wait would depend on how long loading takes. No frame limit is passed, so the
  // end of the script is what ends the run.
  const std::string script = Script("arcade.gfs",
                                    "until scene == HomeScene 10\n"
                                    "tap Arcade\n"
                                    "until scene == WorldSelect 5\n"
                                    "expect panel == \"\"\n"
                                    "expect gems == 100\n");
  for (const char* backend : {"--headless", "--offscreen"}) {
    SCOPED_TRACE(backend);
    // The second backend must start from a new save as well, since the script expects exactly 100
    // gems.
    fs::remove_all(dir_ / "data");
    Outcome o = Run({backend, "--script", script, "--report"});
    ASSERT_EQ(o.code, 0) << o.err;
    auto report = nlohmann::json::parse(o.out);
    EXPECT_EQ(report["scene"], "WorldSelect");
    EXPECT_EQ(report["music"], 1);
    EXPECT_EQ(report["sound"], 1);
  }
}

// World-space buttons answer to the operation they call; the pause panel shows up in the report;
// a picture is taken mid-script.
TEST_F(ScriptRun, OperationsPanelsAndPictures) {
  const fs::path shot = dir_ / "pause.png";
  // The first step allows 15 seconds for the level's clock to drop below 110, so the pause comes
  // during play. The panel is opened twice, by its button and by the Escape key, and closed in
  // between; without waiting for it to close, the second check could pass on the first panel. The
  // last tap names its button by a path through the panel.
  const std::string script = Script("pause.gfs",
                                    "until timeLeft < 110 15\n"
                                    "tap ClickedPause\n"
                                    "until panel == PauseUI 3\n"
                                    "screenshot " + shot.string() + "\n"
                                    "tap ClickedResumeBtn\n"
                                    "until panel == \"\" 3\n"
                                    "key Escape\n"
                                    "until panel == PauseUI 3\n"
                                    "tap PauseUI/Card/Home\n"
                                    "until scene == MapSelect 5\n");
  // This needs the offscreen backend because the script takes a picture, which a headless run
  // can't save.
  Outcome o = Run({"--offscreen", "--level", "1", "--seed", "3", "--script", script, "--report"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(nlohmann::json::parse(o.out)["scene"], "MapSelect");
  const std::string png = Slurp(shot);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// Each way a script can go wrong exits 3, names the line and why, and still prints the report.
TEST_F(ScriptRun, FailuresNameTheirLineAndExitThree) {
  struct Case {
    const char* backend;
    const char* text;
    const char* why;
  };
  // The reason starts with the script's line number, and a failed check also gives the value
  // found: gems is 100 where 7 was wanted. The last row is refused by the reader, not while
  // playing, yet it ends with the same code and a report.
  const Case cases[] = {
      {"--headless", "wait 0.1\nexpect gems == 7\n", "script:2: gems == 7 failed: gems is 100"},
      {"--headless", "until scene == NoSuchScene 0.5\n", "script:1: scene == NoSuchScene failed"},
      {"--headless", "wait 0.1\ntap NoSuchButton\n", "script:2: no active, visible object answers to 'NoSuchButton'"},
      {"--headless", "screenshot x.png\n", "script:1: could not save a picture"},
      {"--headless", "wait 1\nbogus step\n", "script:2: unknown step 'bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Progress saved by one row is removed before the next, so the balance of 100 quoted in the
    // first row does not depend on their order.
    fs::remove_all(dir_ / "data");
    Outcome o = Run({c.backend, "--level", "1", "--script", Script("bad.gfs", c.text), "--report"});
    EXPECT_EQ(o.code, 3);
    EXPECT_NE(o.err.find(c.why), std::string::npos) << o.err;
    // accept only tests whether the text is JSON and does not throw, so a broken report fails this
    // row and the others still run.
    EXPECT_TRUE(nlohmann::json::accept(o.out)) << o.out;
  }
  // A script file that can't be found has no line to blame, so it counts as a usage mistake with
  // code 2.
  Outcome missing = Run({"--headless", "--script", (dir_ / "absent.gfs").string()});
  EXPECT_EQ(missing.code, 2);
}
