// A fresh game state with the server's clock set to a known moment: signed requests and charge
// messages then carry timestamps a test can write down.
#pragma once
#include <gtest/gtest.h>

#include "support/game_state.hpp"
#include "util/server_time_tool.hpp"

class ServerClockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
    ServerTimeTool::Set(1700000000);
  }
  void TearDown() override { gf::test::ResetGameState(); }
};
