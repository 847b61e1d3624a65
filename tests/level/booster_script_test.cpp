// Boosters bought in a whole game run through a script, headless, as a player would tap them:
// level 1 with the 100 gems a new player has.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_run.hpp"

namespace {

using BoosterRun = ProgramTest;

// The gems run 100, then 50 after the time bonus, then 10 after the bomb. Zeus's bolt costs 60, so
// the last tap opens the shop and takes nothing. The announcement holds the clock for most of the
// 2.5 s wait, which is why the time left stays between 96 and 100 after the added 20 s.
TEST_F(BoosterRun, TimeBonusAresBombThenZeusBoltWithTooFewGems) {
  const std::string script = Script("boosters.txt",
                                    "until timeLeft < 80 60\n"
                                    "tap ClickedIsTimeBonuslightingItem\n"
                                    "until gems == 50 1\n"
                                    "expect clockHeld == true\n"
                                    "wait 2.5\n"
                                    "expect timeLeft > 96\n"  // below 80, then 20 s more
                                    "expect timeLeft < 100\n"
                                    "tap ClickedIsBoomItem\n"
                                    "until gems == 10 1\n"
                                    "expect armed == bomb\n"
                                    "wait 2.5\n"
                                    "cell 3 4\n"
                                    "until armed == \"\" 1\n"
                                    "expect lastBooster == \"bomb 3,4\"\n"
                                    "tap ClickedIsGodLightingItem\n"
                                    "until panel == InLevelShop 1\n"
                                    "expect gems == 10\n"
                                    "expect armed == \"\"\n"
                                    "expect clockHeld == false\n"
                                    "tap ClickedCloseShop\n"
                                    "until panel == \"\" 2\n");
  // The report goes to standard output as JSON and is parsed whole, so nothing else may be printed
  // there.
  const Outcome o = Run({"--headless", "--level", "1", "--script", script, "--report"});
  ASSERT_EQ(o.code, 0) << o.err;
  const auto report = nlohmann::json::parse(o.out);
  // The report repeats the end state after the script has finished: the refused bolt cost nothing
  // and closing the shop left no panel open.
  EXPECT_EQ(report["gems"], 10);
  EXPECT_EQ(report["panel"], "");
  EXPECT_EQ(report["lost"], false);
}

// Space and A arm the column and the row for 30 gems each, which leaves 40. D needs 60 and opens
// the shop. S would cost 40, exactly what is left, so an unchanged count shows that the open shop
// blocks the key and not a shortage. The two boosters armed earlier stay armed throughout.
TEST_F(BoosterRun, KeysBuyArmedBoostersTheShopOpensWhenTheGemsRunOutAndSellsAPackage) {
  const std::string script = Script("keys.txt",
                                    "until clockHeld == false 8\n"
                                    "wait 5\n"
                                    "key Space\n"
                                    "key A\n"
                                    "until gems == 40 1\n"
                                    "expect armed == \"row,column\"\n"
                                    "key D\n"  // 60 gems: too few
                                    "until panel == InLevelShop 1\n"
                                    "expect gems == 40\n"
                                    "key S\n"  // the shop is open: nothing is sold
                                    "wait 0.2\n"
                                    "expect gems == 40\n"
                                    "expect armed == \"row,column\"\n"
                                    "tap IAP_Buy3_699Coins\n"  // a package: the deposit panel opens for it
                                    "until panel == DepositInfoUI 2\n");
  const Outcome o = Run({"--headless", "--level", "1", "--script", script, "--report"});
  ASSERT_EQ(o.code, 0) << o.err;
  // Choosing a package only opens the deposit panel. No payment is completed in the script, so the
  // gems are still 40.
  EXPECT_EQ(nlohmann::json::parse(o.out)["gems"], 40);
}

}  // namespace
