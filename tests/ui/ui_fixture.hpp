// A clean world, clocks and input for each widget and animation test, stepped at 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include "engine/engine.hpp"

class UiTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    gf::World::Get().Clear();
    gf::Time::Reset();
    gf::Input::Reset();
    gf::Screen::width = 540;
    gf::Screen::height = 960;
  }
  static void Frames(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) gf::World::Get().RunFrame(dt);
  }
  // Runs frames until `seconds` of real time have passed.
  static void RunFor(double seconds, double dt = kStep) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }
};
