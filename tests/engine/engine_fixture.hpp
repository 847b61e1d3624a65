// A clean world and clocks for each engine test, stepped at a fixed 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "support/game_state.hpp"
#include "support/printers.hpp"

class EngineTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() { gf::test::ResetGameState(); }
  static void Frames(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) gf::World::Get().RunFrame(dt);
  }
};
