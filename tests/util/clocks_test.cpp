// Server-time estimate and interval timers on the engine's game and real clocks.
#include <gtest/gtest.h>

#include "engine/time.hpp"
#include "engine/world.hpp"
#include "util/interval_time.hpp"
#include "util/server_time_tool.hpp"
#include "support/game_state.hpp"

// Resets the game state before and after each test, because the clocks and the server time are
// static and would carry over into the next one.
class Clocks : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
  }
  void TearDown() override { gf::test::ResetGameState(); }
  static void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) gf::World::Get().RunFrame(dt);
  }
};

TEST_F(Clocks, ServerTimeBeforeSetIsRealTimeSinceStart) {
  Frames(90);
  EXPECT_NEAR(ServerTimeTool::ServerTimeSpanSeconds(), 1.5, 1e-4);
  // The elapsed 1.5 s rounds to 2, the even neighbour.
  EXPECT_EQ(ServerTimeTool::ServerTimeSpanSecondsInt32(), 2);
}

TEST_F(Clocks, SetKeepsReferenceOnSameValueAndIgnoresNonPositive) {
  Frames(60);
  ServerTimeTool::Set(1700000000);
  const double ref = ServerTimeTool::realtimeSinceStartup;
  Frames(60);
  ServerTimeTool::Set(1700000000);  // same base: the first reference stays
  EXPECT_EQ(ServerTimeTool::realtimeSinceStartup, ref);
  // One second of frames has passed since the first Set. Had the second Set moved the reference,
  // this would read 1700000000.
  EXPECT_NEAR(ServerTimeTool::ServerTimeSpanSeconds(), 1700000001.0, 1e-4);
  for (double ignored : {0.0, -5.0}) {
    ServerTimeTool::Set(ignored);
    EXPECT_EQ(ServerTimeTool::serverTimeSpanSeconds, 1700000000.0);
  }
  ServerTimeTool::Set(1800000000);
  EXPECT_NE(ServerTimeTool::realtimeSinceStartup, ref);
  EXPECT_NEAR(ServerTimeTool::ServerTimeSpanSeconds(), 1800000000.0, 1e-6);
}

TEST_F(Clocks, Int32RoundsHalfToEvenAndHoldsAtLimit) {
  const std::pair<double, int32_t> cases[] = {
      {100.5, 100}, {101.5, 102}, {100.49, 100}, {100.51, 101}, {5e9, INT32_MAX}};
  for (auto [base, want] : cases) {
    // Clears the base of the previous case. No frame runs between Set and the read, so the result
    // is the rounded base itself.
    ServerTimeTool::Reset();
    ServerTimeTool::Set(base);
    EXPECT_EQ(ServerTimeTool::ServerTimeSpanSecondsInt32(), want) << base;
  }
}

TEST_F(Clocks, ServerTimeRunsWhileTheGameClockIsStopped) {
  ServerTimeTool::Set(1000);
  gf::Time::timeScale = 0;
  // Two seconds of real time, which the server time must count although the game time stays at 0.
  Frames(120);
  EXPECT_DOUBLE_EQ(gf::Time::time, 0.0);
  EXPECT_NEAR(ServerTimeTool::ServerTimeSpanSeconds(), 1002.0, 1e-4);
}

TEST_F(Clocks, IntervalFiresStrictlyAfterItsDeadlineAndRestartsFromTheRead) {
  gf::Time::time = 10;
  IntervalTime t(1);
  // The first deadline is 11, and a read exactly at 11.0 does not fire. The read at 11.01 does and
  // sets the next deadline to 12.01. The late read at 20 moves it to 21.
  const std::pair<double, bool> reads[] = {
      {10.5, false}, {11.0, false}, {11.01, true}, {11.5, false}, {12.01, false}, {12.02, true},
      // A read long after the deadline fires once, not once per missed second.
      {20.0, true},  {20.5, false}, {21.0, false}, {21.01, true},
  };
  for (auto [at, fires] : reads) {
    gf::Time::time = at;
    EXPECT_EQ(t.IsNextTime(), fires) << at;
  }
}

TEST_F(Clocks, IntervalStartDelayForceAndStoppedClock) {
  gf::Time::time = 5;
  IntervalTime t(0.2, 1);
  gf::Time::time = 5.21;
  // The first deadline is 0.2 after the start at 5, so the second argument does not put it off.
  EXPECT_TRUE(t.IsNextTime());
  EXPECT_FALSE(t.IsNextTime());
  // Makes the next read fire with the clock still at 5.21.
  t.ForceNextTime();
  EXPECT_TRUE(t.IsNextTime());

  // Comes before the new timer is made, since a timer counts from the game time at its creation.
  gf::Time::Reset();
  IntervalTime frozen(1);
  gf::Time::timeScale = 0;
  int fired = 0;
  for (int i = 0; i < 300; ++i) {
    gf::World::Get().RunFrame(1.0 / 60);
    fired += frozen.IsNextTime();
  }
  EXPECT_EQ(fired, 0);
  gf::Time::timeScale = 1;
  for (int i = 0; i < 300; ++i) {  // five game seconds: about five firings
    gf::World::Get().RunFrame(1.0 / 60);
    fired += frozen.IsNextTime();
  }
  // A firing may wait one frame for the clock to pass the deadline, and the next interval counts
  // from that read. At 61 frames apiece the fifth would fall on frame 305, past the 300 run here,
  // so both 4 and 5 are right.
  EXPECT_GE(fired, 4);
  EXPECT_LE(fired, 5);
}
