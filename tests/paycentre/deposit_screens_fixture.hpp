// The deposit screens (panel, card form, web checkout, waiting overlay) as start-up makes them,
// over a fresh game state, stepped at 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "paycentre/deposit_start.hpp"
#include "support/game_state.hpp"

class DepositScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
    DepositStart::CreateObjects();
    Frame();
  }
  void TearDown() override { gf::test::ResetGameState(); }
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) gf::World::Get().RunFrame(1.0 / 60);
  }
};
