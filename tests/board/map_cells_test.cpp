// Map files as an editor on any system saves them, and the sound an opened overlay makes.
#include <fstream>

#include "board_fixture.hpp"

namespace {

namespace fs = std::filesystem;

using MapCells = BoardTest;

// Seven pieces a line, top row first: a hole in the top right corner, a lock in the middle.
const std::vector<std::vector<std::string>> kRows = {
    {"1", "1", "1", "1", "1", "1", "0"}, {"2", "2", "2", "2", "2", "2", "2"},
    {"3", "3", "3", "3", "3", "3", "3"}, {"1", "2", "3", "1", "2", "3", "1"},
    {"1", "1", "1", "14", "1", "1", "1"}, {"25", "1", "1", "1", "1", "1", "1"},
    {"0", "0", "1", "1", "1", "0", "0"}, {"1", "1", "1", "1", "1", "1", "1"},
    {"3", "2", "1", "0", "1", "2", "3"}};

std::string MapText(const std::string& lineEnd, const std::string& pad = "") {
  std::string t;
  for (const auto& row : kRows) {
    for (size_t x = 0; x < row.size(); ++x) t += (x ? "\t" : "") + pad + row[x] + pad;
    t += lineEnd;
  }
  return t;
}

TEST_F(MapCells, LineEndsAndSpacesAroundPiecesReadAsTheSameMap) {
  const fs::path root = fs::temp_directory_path() / ("gemfall-map-ends-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Maps");
  const std::string kept = gf::Resources::assetsRoot();
  gf::Resources::SetAssetsRoot(root.string());
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"line feeds", MapText("\n")},
      {"carriage return and line feed", MapText("\r\n")},
      {"carriage returns, no final line end", MapText("\r\n").substr(0, MapText("\r\n").size() - 2)},
      {"spaces around the pieces", MapText("\r\n", " ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(root / "Maps" / "1-01.txt", std::ios::binary) << c.text;
    CellScript::map = FilledGrid(-5);
    std::string why;
    auto g = MapLoader::mapReader("1-01", &why);
    ASSERT_TRUE(g) << why;
    EXPECT_EQ(CellScript::map, *g);
    // Read as the board looks: the first line is the top row.
    for (int x = 0; x < 6; ++x) EXPECT_EQ((*g)[x][8], 1) << x;
    EXPECT_EQ((*g)[6][8], 0);
    EXPECT_EQ((*g)[3][4], 14);
    EXPECT_EQ((*g)[0][3], 25);
    EXPECT_EQ((*g)[6][0], 3);  // the last piece of the last line
    EXPECT_EQ((*g)[3][0], 0);
  }
  gf::Resources::SetAssetsRoot(kept);
  fs::remove_all(root);
}

TEST_F(MapCells, AnOpenedLockClicksOnlyWithNoLockAboveItAndIceAlwaysCracks) {
  struct Case {
    const char* what;
    int code;
    bool lockAbove;
    const char* sound;
  } cases[] = {
      {"lock", 14, false, "LockSound"},
      {"ice", 15, false, "IceSound"},
      {"lock under another lock", 14, true, "IceSound"},
      {"ice under a lock", 15, true, "IceSound"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    BoardGrid g = FilledGrid(1);
    g[3][4] = c.code;
    if (c.lockAbove) g[3][7] = 24;
    CellScript::GribCreate(g);
    FillRest();
    Frame();
    CellScript::CellAt(3, 4)->RemoveCellEffect();
    EXPECT_EQ(CellScript::map[3][4], 1);
    EXPECT_EQ(SoundCount(c.sound), 1);
    EXPECT_EQ(SoundCount("LockSound") + SoundCount("IceSound"), 1);
    TearDown();
  }
}

}  // namespace
