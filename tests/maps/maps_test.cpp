// The shipped level maps and seed progress record: form, codes, playability and difficulty.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/board_types.hpp"
#include "board/map_loader.hpp"
#include "board/possible_move.hpp"
#include "engine/engine.hpp"
#include "progress/player_data_serializer.hpp"

namespace {

constexpr int kLevels = 297;
constexpr int kArcadeKinds = 6;
constexpr int kClassicKinds = 7;
// Overlay list: 0 lock (units digit 4), 1 thin ice (5), 2 thick ice (6).
constexpr int kOverlayCount = 3;

std::string LevelName(int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d-%02d", (level - 1) / 99 + 1, (level - 1) % 99 + 1);
  return buf;
}

std::vector<std::string> AllMapNames() {
  std::vector<std::string> names;
  for (int l = 1; l <= kLevels; ++l) names.push_back(LevelName(l));
  names.push_back("classic");
  return names;
}

bool IsHole(int code) { return code <= 0; }

// A code the cell rules accept: hole, plain cell, or a tens digit with a known overlay.
bool ValidCode(int code) {
  if (code <= 0 || code <= 10) return true;
  const int tens = code / 10, units = code % 10;
  return tens <= 9 && units >= 4 && units - 4 < kOverlayCount;
}

// The kinds a first fill puts down: columns from the top, stopping after the jewel on a lock;
// -1 where no jewel is placed.
BoardGrid RollFirstFill(const BoardGrid& map, int kinds, std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, kinds - 1);
  BoardGrid v = FilledGrid(-1);
  for (int x = 0; x < board::kCols; ++x)
    for (int y = board::kRows - 1; y >= 0; --y) {
      const int code = map[x][y];
      if (code < 1) continue;
      v[x][y] = kind(rng);
      if (code >= 11 && board::IsLockCode(code)) break;
    }
  return v;
}

BoardGrid LoadMap(const std::string& name) {
  auto grid = MapLoader::mapReader(name);
  EXPECT_TRUE(grid.has_value()) << name;
  return grid.value_or(FilledGrid(0));
}

}  // namespace

// Every map file reads as 9 lines of 7 tab-separated integers, top row first, and the board's
// own reader agrees with the lines.
TEST(Maps, EveryFileHasNineLinesOfSevenCodes) {
  for (const auto& name : AllMapNames()) {
    SCOPED_TRACE(name);
    auto text = gf::Resources::LoadText("Maps/" + name);
    ASSERT_TRUE(text.has_value());
    std::istringstream in(*text);
    std::vector<std::vector<int>> rows;
    std::string line;
    while (std::getline(in, line)) {
      std::vector<int> row;
      std::istringstream fields(line);
      std::string field;
      while (std::getline(fields, field, '\t')) {
        size_t used = 0;
        int v = std::stoi(field, &used);
        EXPECT_EQ(used, field.size()) << "not a whole number: '" << field << "'";
        row.push_back(v);
      }
      EXPECT_EQ(row.size(), 7u) << "line " << rows.size() + 1;
      rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 9u);
    BoardGrid grid = LoadMap(name);
    for (int line_no = 0; line_no < 9; ++line_no)
      for (int x = 0; x < 7 && x < static_cast<int>(rows[line_no].size()); ++x)
        EXPECT_EQ(grid[x][8 - line_no], rows[line_no][x]) << "x " << x << " line " << line_no + 1;
  }
}

TEST(Maps, OnlyValidCodes) {
  for (const auto& name : AllMapNames()) {
    BoardGrid grid = LoadMap(name);
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        const int code = grid[x][y];
        EXPECT_TRUE(ValidCode(code)) << name << " (" << x << ", " << y << ") = " << code;
        // A plain 4 stops refills like a lock but never shows one: a trap, not a cell.
        EXPECT_NE(code, 4) << name << " (" << x << ", " << y << ")";
      }
  }
}

TEST(Maps, ClassicIsAFullPlainBoard) {
  BoardGrid grid = LoadMap("classic");
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      EXPECT_GE(grid[x][y], 1) << x << ", " << y;
      EXPECT_LE(grid[x][y], 9) << x << ", " << y;
    }
}

// Layers wear off only through runs, so every cell must lie on some line of three cells; and a
// lock must touch a cell whose first-fill jewel can join runs, or nothing can ever break it.
TEST(Maps, EveryCellCanBeClearedByRuns) {
  auto present = [](const BoardGrid& g, int x, int y) { return board::Inside(x, y) && !IsHole(g[x][y]); };
  for (int level = 1; level <= kLevels; ++level) {
    const std::string name = LevelName(level);
    BoardGrid g = LoadMap(name);
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        if (!present(g, x, y)) continue;
        bool onLine = false;
        for (int s = -2; s <= 0 && !onLine; ++s) {
          onLine = onLine || (present(g, x + s, y) && present(g, x + s + 1, y) && present(g, x + s + 2, y));
          onLine = onLine || (present(g, x, y + s) && present(g, x, y + s + 1) && present(g, x, y + s + 2));
        }
        EXPECT_TRUE(onLine) << name << " (" << x << ", " << y << ") lies on no line of three";
        if (g[x][y] < 11 || !board::IsLockCode(g[x][y])) continue;
        bool breakable = false;
        const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y + 1}, {x, y - 1}};
        for (auto& n : nb) {
          if (!present(g, n[0], n[1]) || board::HasOverlay(g[n[0]][n[1]])) continue;
          bool starved = false;  // below another lock the first fill leaves it empty
          for (int yy = n[1] + 1; yy < board::kRows; ++yy)
            starved = starved || (g[n[0]][yy] >= 11 && board::IsLockCode(g[n[0]][yy]));
          breakable = breakable || !starved;
        }
        EXPECT_TRUE(breakable) << name << " lock at (" << x << ", " << y << ") has no clearable neighbour";
      }
  }
}

// The level start refills until a possible swap exists; a map must give one readily, not after
// many rolls. A quarter of the fills is far below what the maps give and well above a stall.
TEST(Maps, RandomFirstFillsReachAPossibleSwap) {
  constexpr int kRolls = 64;
  for (const auto& name : AllMapNames()) {
    BoardGrid grid = LoadMap(name);
    const int kinds = name == "classic" ? kClassicKinds : kArcadeKinds;
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(name) & 0xffffffffu));
    int found = 0;
    for (int i = 0; i < kRolls; ++i)
      if (FindPossibleMove(grid, RollFirstFill(grid, kinds, rng))) ++found;
    EXPECT_GE(found, kRolls / 4) << name << ": " << found << " of " << kRolls << " fills hold a swap";
  }
}

// The fill rule itself, on a small board: a lock stops its column and is not a search partner.
TEST(Maps, FirstFillLeavesTheColumnBelowALockEmpty) {
  BoardGrid map = FilledGrid(1);
  map[3][4] = 14;
  map[5][6] = 25;  // ice does not stop the fill
  std::mt19937 rng(7);
  BoardGrid v = RollFirstFill(map, kArcadeKinds, rng);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(v[3][y], -1) << y;
  EXPECT_GE(v[3][4], 0);  // the lock cell itself gets its jewel
  EXPECT_GE(v[3][5], 0);
  EXPECT_GE(v[5][5], 0);
  EXPECT_GE(v[5][0], 0);
  // Jewels on overlay cells are neither partners nor targets of the search.
  BoardGrid seen = VirtualBoard(map, v);
  EXPECT_EQ(seen[3][4], -1);
  EXPECT_EQ(seen[5][6], -1);
  EXPECT_EQ(seen[3][5], v[3][5]);
}

namespace {

// How much a level asks of the player: layers to wear off, overlays to break, holes shaping it.
double Work(const BoardGrid& g) {
  double w = 0;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      const int c = g[x][y];
      if (IsHole(c)) { w += 0.5; continue; }
      w += c > 9 ? c / 10 + (board::IsLockCode(c) ? 3 : 1.5) : c;
    }
  return w;
}

double MeanWork(int first, int last) {
  double sum = 0;
  for (int l = first; l <= last; ++l) sum += Work(LoadMap(LevelName(l)));
  return sum / (last - first + 1);
}

}  // namespace

TEST(Maps, DifficultyRisesAcrossAndBetweenWorlds) {
  std::array<double, 3> world{};
  for (int w = 0; w < 3; ++w) {
    const int base = 99 * w;
    const double early = MeanWork(base + 1, base + 33), late = MeanWork(base + 67, base + 99);
    EXPECT_LT(early, late) << "world " << w + 1;
    world[w] = MeanWork(base + 1, base + 99);
  }
  EXPECT_LT(world[0], world[1]);
  // World 3 opens on lighter boards, since its split shapes are harder than their cells say; its
  // end is still the most work of the game.
  EXPECT_LT(world[0], world[2]);
  EXPECT_LT(MeanWork(99 + 67, 198), MeanWork(198 + 67, 297));
  // The first two levels are plain one-layer boards.
  for (int l = 1; l <= 2; ++l) {
    BoardGrid g = LoadMap(LevelName(l));
    for (auto& col : g)
      for (int c : col) EXPECT_LE(c, 1) << LevelName(l);
  }
}

// Every tenth level has a short clock, so its board holds fewer cells and fewer layers than any
// other level of its block of ten.
TEST(Maps, SprintLevelsAreTheSmallestOfTheirBlock) {
  auto measure = [](int level) {
    BoardGrid g = LoadMap(LevelName(level));
    int cells = 0, layers = 0;
    for (auto& col : g)
      for (int c : col)
        if (!IsHole(c)) {
          ++cells;
          layers += c > 9 ? c / 10 : c;
        }
    return std::pair{cells, layers};
  };
  for (int sprint = 10; sprint <= kLevels; sprint += 10) {
    const auto [cells, layers] = measure(sprint);
    for (int l = sprint - 9; l < sprint; ++l) {
      const auto [otherCells, otherLayers] = measure(l);
      EXPECT_LT(cells, otherCells) << LevelName(sprint) << " against " << LevelName(l);
      EXPECT_LT(layers, otherLayers) << LevelName(sprint) << " against " << LevelName(l);
    }
  }
}

namespace {

// The ideas a map shows a player, in the order the first levels bring them.
enum Idea { kHoles, kTwoLayers, kThreeLayers, kLock, kThinIce, kThickIce, kGate, kIdeas };

std::set<int> IdeasOf(const BoardGrid& g) {
  std::set<int> out;
  for (int x = 0; x < board::kCols; ++x)
    for (int y = 0; y < board::kRows; ++y) {
      const int c = g[x][y];
      if (IsHole(c)) { out.insert(kHoles); continue; }
      const int layers = c > 9 ? c / 10 : c;
      if (layers >= 2) out.insert(kTwoLayers);
      if (layers >= 3) out.insert(kThreeLayers);
      if (c > 10 && c % 10 == 5) out.insert(kThinIce);
      if (c > 10 && c % 10 == 6) out.insert(kThickIce);
      if (c > 10 && board::IsLockCode(c)) {
        out.insert(kLock);
        // Three or more cells below a lock wait for it to break before refills reach them.
        int below = 0;
        for (int yy = 0; yy < y; ++yy) below += !IsHole(g[x][yy]);
        if (below >= 3) out.insert(kGate);
      }
    }
  return out;
}

}  // namespace

// World 1 opens with one new idea per level, each on its own before any is combined with it.
TEST(Maps, FirstLevelsBringOneIdeaAtATime) {
  std::set<int> seen;
  for (int l = 1; l <= 8; ++l) {
    SCOPED_TRACE(LevelName(l));
    std::set<int> ideas = IdeasOf(LoadMap(LevelName(l))), fresh;
    for (int i : ideas)
      if (!seen.count(i)) fresh.insert(i);
    EXPECT_EQ(fresh.size(), l == 1 ? 0u : 1u) << "new ideas on this level";
    seen.insert(ideas.begin(), ideas.end());
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kIdeas)) << "every idea is brought in by level 8";
}

TEST(Maps, NoTwoLevelsShareAMap) {
  std::map<std::string, std::string> seen;
  for (int l = 1; l <= kLevels; ++l) {
    auto text = gf::Resources::LoadText("Maps/" + LevelName(l));
    ASSERT_TRUE(text.has_value());
    auto [it, fresh] = seen.emplace(*text, LevelName(l));
    EXPECT_TRUE(fresh) << LevelName(l) << " has the map of " << it->second;
  }
}

// A board's outline (where its holes are) belongs to one world.
TEST(Maps, EachWorldHasItsOwnShapes) {
  std::map<std::vector<bool>, int> owner;
  for (int l = 1; l <= kLevels; ++l) {
    const int world = (l - 1) / 99 + 1;
    BoardGrid g = LoadMap(LevelName(l));
    std::vector<bool> outline;
    for (auto& col : g)
      for (int c : col) outline.push_back(IsHole(c));
    auto [it, fresh] = owner.emplace(outline, world);
    EXPECT_EQ(it->second, world) << LevelName(l) << " has an outline of world " << it->second;
  }
}

TEST(Maps, SeedRecordListsEveryLevelWithOnlyTheFirstOpen) {
  auto text = gf::Resources::LoadText(PlayerDataSerializer::kSeedResource);
  ASSERT_TRUE(text.has_value());
  auto maps = PlayerDataSerializer::Parse(*text);
  ASSERT_TRUE(maps.has_value()) << "the seed record does not parse";
  ASSERT_EQ(maps->size(), static_cast<size_t>(kLevels));
  std::set<std::string> names;
  for (int i = 0; i < kLevels; ++i) {
    const Player& p = (*maps)[i];
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(p.Level, i + 1);
    EXPECT_EQ(p.Name, LevelName(i + 1));
    EXPECT_EQ(p.UnLocked, i == 0);
    EXPECT_EQ(p.Stars, 0);
    EXPECT_EQ(p.HightScore, 0);
    EXPECT_TRUE(gf::Resources::LoadText("Maps/" + p.Name).has_value()) << p.Name;
    names.insert(p.Name);
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kLevels));
}

// The committed files are what the recipe makes: nobody hand-edited a map or forgot to rerun
// the generator after changing the recipe.
TEST(Maps, CommittedFilesMatchTheRecipe) {
  namespace fs = std::filesystem;
  const fs::path gen = fs::path(GEMFALL_TEST_DIR) / ".." / ".." / "tools" / "levelgen" / "levelgen.py";
  ASSERT_TRUE(fs::exists(gen));
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 here";
  const std::string cmd = "python3 '" + gen.string() + "' --check --out '" +
                          gf::Resources::AssetPath("Maps") + "' > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST(Maps, TheReaderRefusesCodesThatNameNoCell) {
  struct Case {
    int code;
    bool cell;
  } cases[] = {{0, true},   {-1, true},  {1, true},   {9, true},    {10, true},  {14, true},
               {15, true},  {16, true},  {94, true},  {96, true},   {11, false}, {13, false},
               {17, false}, {20, false}, {100, false}, {-10, false}, {2147483647, false}};
  for (const auto& c : cases) {
    std::string text;
    for (int i = 0; i < 63; ++i) text += (i == 40 ? std::to_string(c.code) : "1") + (i % 7 == 6 ? "\n" : "\t");
    std::string why;
    auto grid = MapLoader::ParseMap(text, &why);
    EXPECT_EQ(grid.has_value(), c.cell) << c.code << ": " << why;
    if (!c.cell) {
      EXPECT_NE(why.find("piece 41"), std::string::npos) << why;
    }
  }
  std::string why;
  EXPECT_FALSE(MapLoader::mapReader("../Maps/1-01", &why));
  EXPECT_NE(why.find("not a map of the game"), std::string::npos) << why;
}
