// A clean world, clocks and input for each widget and animation test, stepped at 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/engine.hpp"
#include "engine/render/canvas_space.hpp"

class UiTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;
  void SetUp() override {
    Reset();
    // Input as a backend would give it: cleared each frame, then this frame's events.
    gf::World::Get().pollInput = [this] {
      gf::Input::BeginFrame();
      auto events = std::move(queued_);
      queued_.clear();
      for (auto& e : events) e();
    };
  }
  void TearDown() override {
    gf::World::Get().pollInput = nullptr;
    Reset();
  }
  // Feeds an event into the next frame.
  void Next(std::function<void()> e) { queued_.push_back(std::move(e)); }
  static gf::Vec2 Px(gf::Vec2 canvas) { return gf::CanvasSpace::CanvasToScreen(canvas); }
  // Press and release at a canvas point over two frames.
  void Tap(gf::Vec2 canvas) {
    gf::Vec2 s = Px(canvas);
    Next([s] { gf::Input::PointerPress(s); });
    Frames(1);
    Next([s] { gf::Input::PointerRelease(s); });
    Frames(1);
  }
  std::vector<std::function<void()>> queued_;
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
