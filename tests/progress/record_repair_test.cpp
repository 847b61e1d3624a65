// A damaged level record rebuilt from the shipped one keeps every star the player earned, and
// opens each level after one that was won, even where the damage took the open flag away.
#include <gtest/gtest.h>

#include <fstream>

#include "progress/player_data_serializer.hpp"
#include "support/store_fixture.hpp"

using Record = PlayerDataSerializer;

namespace {

using RecordRepair = StoreFixture;

TEST_F(RecordRepair, StarsScoresAndTheLevelsAfterWonOnesSurviveACutRecord) {
  auto played = SeedMaps();
  played[0] = {1, "1-01", true, 3, 61500};
  played[1] = {2, "1-02", true, 2, 40000};
  played[2] = {3, "1-03", false, 1, 20500};  // won, its open flag lost
  played[3] = {4, "1-04", false, 0, 0};
  const std::string full = Record::ToXml(played);
  const std::string cut = full.substr(0, full.find("<Map Level=\"6\""));
  gf::PlayerPrefs::SetString("FIRSSSTTIME", "False");
  gf::PlayerPrefs::SetString("DATA", cut);

  const auto maps = Record::EnsureRecord();
  ASSERT_EQ(maps.size(), 297u);
  const int stars[] = {3, 2, 1, 0, 0};
  const int64_t best[] = {61500, 40000, 20500, 0, 0};
  const bool open[] = {true, true, true, true, false};  // 4 follows won 3; 5 follows unwon 4
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(maps[i].Stars, stars[i]);
    EXPECT_EQ(maps[i].HightScore, best[i]);
    EXPECT_EQ(maps[i].UnLocked, open[i]);
  }
  // Stored as rebuilt: the next start reads the same.
  EXPECT_EQ(Record::Parse(gf::PlayerPrefs::GetString("DATA")), maps);
}

// The repair takes the better of the two records for each level: a grade the shipped record
// already gives is not lost to a damaged entry that says less.
TEST_F(RecordRepair, NeitherRecordsGradeIsLowered) {
  auto shipped = SeedMaps();
  shipped[1] = {2, "1-02", true, 2, 0};
  std::ofstream(dir / "assets/Maps/Android/WorldData.txt") << Record::ToXml(shipped);
  auto played = SeedMaps();
  played[0] = {1, "1-01", true, 1, 9000};
  played[1] = {2, "1-02", true, 1, 12000};
  const std::string full = Record::ToXml(played);
  gf::PlayerPrefs::SetString("FIRSSSTTIME", "False");
  gf::PlayerPrefs::SetString("DATA", full.substr(0, full.find("<Map Level=\"4\"")));

  const auto maps = Record::EnsureRecord();
  ASSERT_EQ(maps.size(), 297u);
  EXPECT_EQ(maps[0].Stars, 1);
  EXPECT_EQ(maps[1].Stars, 2);
  EXPECT_EQ(maps[1].HightScore, 12000);
  EXPECT_TRUE(maps[2].UnLocked);
}

}  // namespace
