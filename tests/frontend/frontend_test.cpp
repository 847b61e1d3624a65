/*
 * Plays the loading and home scenes in process with fixed steps of 1/60 s, taps their buttons
 * through queued input and checks the active scene, the overlay and the log. The fixture resets
 * the game state around each test and registers the scenes, so a test starts with LoadSceneNow and
 * moves time on with RunFor. Scene changes are checked shortly before and shortly after they fall
 * due.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/render/canvas_space.hpp"
#include "engine/ui/ui.hpp"
#include "frontend/frontend_scenes.hpp"
#include "frontend/home_scene.hpp"
#include "frontend/loading_scene.hpp"
#include "support/game_state.hpp"
#include "support/queued_input.hpp"

class FrontendTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 60.0;
  void SetUp() override {
    Reset();
    input.Install();
    RegisterFrontendScenes();
    // The listener captures this and writes to log_, so TearDown has to remove it before the
    // fixture is gone.
    logId_ = gf::Log::AddListener([this](gf::LogLevel, std::string_view t) { log_.emplace_back(t); });
  }
  void TearDown() override {
    gf::Log::RemoveListener(logId_);
    Reset();
  }
  static void Reset() { gf::test::ResetGameState(); }
  static void RunFor(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 3.4 s is 204 frames, and a quotient a hair below
    // that would otherwise be cut to 203.
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) gf::World::Get().RunFrame(kStep);
  }
  // Taps the middle of a widget through the pointer, as a player would.
  void Tap(gf::ui::Widget* w) { input.Tap(*w, kStep); }
  static gf::ui::Button* ButtonNamed(const char* name) {
    gf::GameObject* o = gf::GameObject::Find(name);
    return o ? o->GetComponent<gf::ui::Button>() : nullptr;
  }
  bool Logged(const std::string& part) const {
    for (auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  gf::test::QueuedInput input;
  std::vector<std::string> log_;
  int logId_ = 0;
};

TEST_F(FrontendTest, LoadingHandsOverToHomeAfterItsWaitEvenWhenPaused) {
  // A scale of 0 would hold up any wait on scaled time. The scene has to set it back to 1 and
  // still hand over between 3.4 s and 3.6 s.
  gf::Time::timeScale = 0;  // left stopped by an advertisement
  gf::World::Get().LoadSceneNow("Loading");
  RunFor(3.4);
  EXPECT_EQ(gf::World::Get().activeScene(), "Loading");
  EXPECT_EQ(gf::Time::timeScale, 1);
  RunFor(0.2);
  EXPECT_EQ(gf::World::Get().activeScene(), "HomeScene");
  auto* title = gf::GameObject::Find("Title")->GetComponent<gf::ui::Image>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->sprite, "art/ui/logo");
  ASSERT_TRUE(ButtonNamed("Arcade"));
  ASSERT_TRUE(ButtonNamed("Classic"));
  // The overlay came along once and is hidden on the home screen.
  auto panels = gf::GameObject::FindGameObjectsWithTag("LoadingPanel");
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_FALSE(LoadingPanel::Instance->shown());
}

TEST_F(FrontendTest, ArcadeShowsTheOverlayThenOpensTheWorldSelection) {
  bool built = false;
  gf::World::Get().RegisterScene("WorldSelect", [&] { built = true; });
  gf::World::Get().LoadSceneNow("HomeScene");
  RunFor(1);  // the buttons have popped in
  Tap(ButtonNamed("Arcade"));
  EXPECT_TRUE(LoadingPanel::Instance->shown());
  Tap(ButtonNamed("Classic"));  // a second tap while leaving changes nothing
  // The departure falls between 1.9 s and 2.1 s after the taps, so the scene is checked on both
  // sides of it.
  RunFor(1.9);
  EXPECT_EQ(gf::World::Get().activeScene(), "HomeScene");
  RunFor(0.2);
  EXPECT_EQ(gf::World::Get().activeScene(), "WorldSelect");
  EXPECT_TRUE(built);
  // The selection screen did not hide the overlay: it goes by itself.
  RunFor(1);
  EXPECT_FALSE(LoadingPanel::Instance->shown());
}

TEST_F(FrontendTest, ClassicRunsTheWiredHandlerOrStaysHome) {
  gf::World::Get().LoadSceneNow("HomeScene");
  RunFor(1);
  Tap(ButtonNamed("Classic"));
  RunFor(2.1);
  EXPECT_TRUE(Logged("Classic"));
  EXPECT_EQ(gf::World::Get().activeScene(), "HomeScene");
  EXPECT_FALSE(LoadingPanel::Instance->shown()) << "nowhere to go: the home screen is usable again";

  int started = 0;
  // Wired on the same home scene after the first attempt led nowhere, so this tap also shows that
  // the button works again.
  Menumove::onClassic = [&] { ++started; };
  Tap(ButtonNamed("Classic"));
  RunFor(2.1);
  EXPECT_EQ(started, 1);
}
