// The goal-aware player's choice on small boards: what it aims at when one swap serves the goal
// better than a bigger-looking one.
#include <optional>
#include <ostream>

#include "board/bot.hpp"
#include "board_fixture.hpp"

namespace {

class BotTest : public BoardTest {
 protected:
  // Every cell emptied except the ones listed.
  void EmptyAllBut(std::initializer_list<std::pair<int, int>> keep) {
    MapLoader::CellNotEmpty = 0;
    for (int x = 0; x < board::kCols; ++x)
      for (int y = 0; y < board::kRows; ++y) {
        Cell* c = CellScript::CellAt(x, y);
        bool kept = false;
        for (auto k : keep) kept = kept || (k.first == x && k.second == y);
        if (kept) {
          ++MapLoader::CellNotEmpty;
          continue;
        }
        c->Type = 0;
        c->isEmpty = true;
      }
  }
  // A run of four waiting on row y, columns 0 to 3: sliding (2, y - 1) up makes a bomb.
  void BombBait(int kind, int y = 6) {
    Put(0, y, kind);
    Put(1, y, kind);
    Put(3, y, kind);
    Put(2, y - 1, kind);
  }
  static bool Is(const std::optional<BotSwap>& s, BoardPos a, BoardPos b) {
    return s && ((s->a == a && s->b == b) || (s->a == b && s->b == a));
  }
};

TEST_F(BotTest, TakesTheSwapThatEmptiesTheLastLayeredCell) {
  AllCells(1);
  EmptyAllBut({{5, 0}});
  Put(3, 0, 1);
  Put(4, 0, 1);
  Put(5, 1, 1);  // slides down onto (5, 0)
  BombBait(2);
  FillRest();
  const BotClock calm{100, 117.5f};
  // Only swaps that clear: the filler makes none of its own.
  for (const BotSwap& s : Bot::Swaps(calm)) EXPECT_GE(s.cleared, 3);
  auto best = Bot::Choose(calm);
  EXPECT_TRUE(Is(best, Pos(5, 0), Pos(5, 1)));
}

TEST_F(BotTest, BringsTheStarDownBeforeMakingAPowerUp) {
  AllCells(1);
  EmptyAllBut({});
  MapLoader::Starwin = true;
  Jewel* star = Put(3, 7, jewelkind::kStar);
  star->PowerUp = powerup::kStar;
  MapLoader::starwin = star;
  Put(1, 2, 1);
  Put(2, 2, 1);
  Put(3, 3, 1);  // slides down onto (3, 2), under the star
  BombBait(2, 8);  // above the star, so the bomb would not bring it down
  FillRest();
  auto best = Bot::Choose({100, 117.5f});
  EXPECT_TRUE(Is(best, Pos(3, 2), Pos(3, 3)));
}

struct ClockCase {
  const char* name;
  BotClock clock;
  bool takesClock;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class BotClockTest : public BotTest, public testing::WithParamInterface<ClockCase> {};

TEST_P(BotClockTest, UsesAClockJewelWhenTimeIsShort) {
  AllCells(1);
  MapLoader::CellNotEmpty = 63;
  Put(0, 0, 3);
  Put(1, 0, 3)->PowerUp = powerup::kClock;
  Put(2, 1, 3);  // slides down onto (2, 0)
  BombBait(2);
  FillRest();
  auto best = Bot::Choose(GetParam().clock);
  if (GetParam().takesClock) EXPECT_TRUE(Is(best, Pos(2, 0), Pos(2, 1)));
  else EXPECT_TRUE(Is(best, Pos(2, 6), Pos(2, 5)));
}

INSTANTIATE_TEST_SUITE_P(Clock, BotClockTest,
                         testing::Values(ClockCase{.name = "plenty_of_time",
                                                   .clock = {.timeLeft = 90, .timeLimit = 117.5f},
                                                   .takesClock = false},
                                         ClockCase{.name = "seconds_left",
                                                   .clock = {.timeLeft = 12, .timeLimit = 117.5f},
                                                   .takesClock = true},
                                         ClockCase{.name = "under_a_third_of_a_long_clock",
                                                   .clock = {.timeLeft = 30, .timeLimit = 117.5f},
                                                   .takesClock = true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the bot chose is a swap the game accepts: played through the real swap input it clears.
TEST_F(BotTest, ItsChoiceIsASwapTheGameAccepts) {
  AllCells(1);
  MapLoader::CellNotEmpty = 63;
  Put(0, 0, 4);
  Put(1, 0, 4);
  Put(2, 1, 4);
  FillRest();
  auto best = Bot::Choose({100, 117.5f});
  ASSERT_TRUE(best);
  Touch* touch = gf::GameObject::Create("Touch")->AddComponent<Touch>();
  Frame();
  const int before = Touch::moves;
  touch->WaitToBack(JewelSpawn::At(best->a), JewelSpawn::At(best->b));
  Run(0.1);
  EXPECT_TRUE(Gone(0, 0) && Gone(1, 0) && Gone(2, 0)) << "the run of three was not cleared";
  EXPECT_EQ(Touch::moves, before + 1);
}

}  // namespace
