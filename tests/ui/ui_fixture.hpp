// A clean world, clocks and input for each widget and animation test, stepped at 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/canvas_space.hpp"
#include "support/game_state.hpp"
#include "support/printers.hpp"
#include "support/queued_input.hpp"

class UiTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;
  void SetUp() override {
    Reset();
    input.Install();
  }
  void TearDown() override { Reset(); }
  // Feeds an event into the next frame.
  void Next(std::function<void()> e) { input.Next(std::move(e)); }
  static gf::Vec2 Px(gf::Vec2 canvas) { return gf::CanvasSpace::CanvasToScreen(canvas); }
  // Press and release at a canvas point over two frames.
  void Tap(gf::Vec2 canvas) { input.TapCanvas(canvas, kStep); }
  gf::test::QueuedInput input;
  static void Reset() { gf::test::ResetGameState(); }
  static void Frames(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) gf::World::Get().RunFrame(dt);
  }
  // Runs frames until `seconds` of real time have passed.
  static void RunFor(double seconds, double dt = kStep) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }
};
