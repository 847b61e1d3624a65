// The mobile-services members of the configuration: optional, with defaults, and a wrong type
// is an error that names the member.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "paycentre/service_config.hpp"

namespace {

// Feeds edited JSON text to ServiceConfig::Parse and checks what comes back. Each test starts from
// Base(), the text form of a default ServiceConfig, changes members in it and parses the dump. A
// good text is judged by the parsed members, a bad one by the empty result and the message left in
// error.
nlohmann::json Base() { return nlohmann::json::parse(ServiceConfig{}.ToJson()); }

TEST(ServicesConfigTest, AbsentMembersTakeTheirDefaultsAndGivenOnesAreRead) {
  nlohmann::json j = Base();
  // Base() is written from a whole configuration, so the keys are taken out to make Parse fall
  // back on its own defaults.
  for (const char* k : {"leaderboardBestScore", "leaderboardBestStage", "leaderboardTotalDiamond",
                        "leaderboardPlayTimes", "UrlStore"})
    j.erase(k);
  std::string error;
  auto c = ServiceConfig::Parse(j.dump(), &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->leaderboardBestScore, "Best Score");
  EXPECT_EQ(c->leaderboardBestStage, "Best Level");
  EXPECT_EQ(c->leaderboardTotalDiamond, "Total Gems");
  EXPECT_EQ(c->leaderboardPlayTimes, "Games Played");
  EXPECT_EQ(c->UrlStore, "");
  j["UrlStore"] = "https://store.example/gemfall";
  j["leaderboardPlayTimes"] = "Rounds";
  c = ServiceConfig::Parse(j.dump(), &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->UrlStore, "https://store.example/gemfall");
  EXPECT_EQ(c->leaderboardPlayTimes, "Rounds");
  // ToJson must write the changed value, or this second parse would bring the default back.
  EXPECT_EQ(ServiceConfig::Parse(c->ToJson())->leaderboardPlayTimes, "Rounds");
}

TEST(ServicesConfigTest, AWrongTypeNamesTheMember) {
  // A null counts as a wrong type, not as an absent member, so it gets the error and not the
  // default.
  for (auto [key, value] : {std::pair<const char*, nlohmann::json>{"UrlStore", 3},
                            {"leaderboardBestScore", true},
                            {"leaderboardTotalDiamond", nullptr},
                            {"leaderboardPlayTimes", nlohmann::json::array()}}) {
    nlohmann::json j = Base();
    j[key] = value;
    std::string error;
    EXPECT_FALSE(ServiceConfig::Parse(j.dump(), &error)) << key;
    EXPECT_EQ(error, std::string("member ") + key + " must be a string");
  }
}

}  // namespace
