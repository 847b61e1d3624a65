// The outcome line: engine fields first, game fields in the order they were added.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/engine.hpp"
#include "engine/report.hpp"
#include "support/game_state.hpp"

// Report fields and the frame count are reached through static calls and outlive a single test.
// They are reset on both sides, so a test neither inherits them nor leaves its own behind.
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ReportTest, FieldsInOrderReplacedInPlaceAndRemoved) {
  int score = 10;
  gf::Report::Set("mode", [] { return nlohmann::ordered_json("Arcade"); });
  // The provider holds a reference to the local score, so it must be dropped before the test
  // returns. The Clear call below does that.
  gf::Report::Set("score", [&] { return nlohmann::ordered_json(score); });
  gf::Report::Set("won", [] { return nlohmann::ordered_json(false); });
  for (int i = 0; i < 3; ++i) gf::World::Get().RunFrame(1.0 / 60);
  score = 250;  // providers are asked when the line is built, not when set
  EXPECT_EQ(gf::Report::Line(), R"({"scene":"","frames":3,"mode":"Arcade","score":250,"won":false})");

  // Setting a name again replaces its provider but keeps its place, so "mode" still comes before
  // "score".
  gf::Report::Set("mode", [] { return nlohmann::ordered_json("Classic"); });
  gf::Report::Remove("won");
  EXPECT_EQ(gf::Report::Line(), R"({"scene":"","frames":3,"mode":"Classic","score":250})");
  gf::Report::Clear();
  EXPECT_FALSE(gf::Report::Has("score"));
  EXPECT_TRUE(gf::Report::Has("frames"));
}

TEST_F(ReportTest, AFailingFieldIsNullAndBadTextDoesNotThrow) {
  gf::Report::Set("stars", []() -> nlohmann::ordered_json { throw std::runtime_error("no record"); });
  // A lone E9 byte is not valid UTF-8, and the JSON library throws on such text by default when
  // writing it out. The checks below ask only that the field is still a string, not what replaces
  // the byte.
  gf::Report::Set("name", [] { return nlohmann::ordered_json(std::string("caf\xE9")); });  // Latin-1, not UTF-8
  std::string line;
  ASSERT_NO_THROW(line = gf::Report::Line());
  auto j = nlohmann::json::parse(line);
  EXPECT_TRUE(j["stars"].is_null());
  EXPECT_TRUE(j["name"].is_string());
}
