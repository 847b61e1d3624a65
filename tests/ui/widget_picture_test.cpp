#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/display.hpp"
#include "engine/ui/ui.hpp"
#include "support/picture.hpp"
#include "ui_fixture.hpp"

using namespace gf::ui;

namespace {

// The last frame drawn by an offscreen display, read back from its PNG.
class FramePicture : public gf::test::Picture {
 public:
  using gf::test::Picture::Picture;
  // At a canvas point.
  gf::test::Rgb8 At(gf::Vec2 canvas) const {
    const gf::Vec2 s = gf::CanvasSpace::CanvasToScreen(canvas);
    return AtScreen(s.x, s.y);
  }
};

}  // namespace

class WidgetPictureTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gf::video::VideoOptions o;
    o.width = 540;
    o.height = 960;
    std::string error;
    ASSERT_TRUE(display_.Open(gf::video::VideoKind::Offscreen, o, &error)) << error;
    // The display polls its own events; the test's come after them.
    gf::World::Get().pollInput = [this] {
      display_.PollInput();
      input.Deliver();
    };
    dir_ = std::filesystem::temp_directory_path() / ("gemfall_ui_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    display_.Close();
    std::filesystem::remove_all(dir_);
    UiTest::TearDown();
  }
  std::unique_ptr<FramePicture> Shot() {
    Frames(1);
    std::string path = (dir_ / "shot.png").string();
    EXPECT_TRUE(display_.SaveScreenshot(path));
    return std::make_unique<FramePicture>(path);
  }
  template <class W>
  W* Make(const char* name, Anchor a, gf::Vec2 offset, gf::Vec2 size, gf::Color c, gf::GameObject* parent = nullptr) {
    auto* w = gf::GameObject::Create(name, parent)->AddComponent<W>();
    w->Place(a, offset, size);
    w->color = c;
    return w;
  }
  gf::Display display_;
  std::filesystem::path dir_;
};

TEST_F(WidgetPictureTest, ClipFillAlphaAndPressedLookReachThePicture) {
  const gf::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  // A viewport at the bottom half with a tall red content: nothing red above the viewport.
  auto* view = Make<ScrollView>("view", Anchor::Bottom, {0, 0}, {1080, 960}, gf::Color::White());
  auto* content = Make<Image>("content", Anchor::Bottom, {0, 0}, {1080, 1900}, red, view->gameObject());
  (void)content;
  // A bar filled to a quarter from the left.
  auto* bar = Make<Image>("bar", Anchor::TopLeft, {0, 0}, {1080, 100}, green);
  bar->SetFillAmount(0.25f);
  // A faded group: its child is drawn at the group's alpha.
  auto* group = Make<Widget>("group", Anchor::Top, {0, -300}, {400, 200}, gf::Color::White());
  group->alpha = 0;
  Make<Image>("hidden", Anchor::Stretch, {0, 0}, {0, 0}, blue, group->gameObject());
  auto* button = Make<Button>("button", Anchor::Top, {0, -600}, {400, 200}, gf::Color::White());

  auto shot = Shot();
  ASSERT_TRUE(shot->ok());
  EXPECT_GT(shot->At({540, 500}).r, 200) << "content inside the viewport";
  EXPECT_LT(shot->At({540, 1400}).r, 50) << "content cut off above the viewport";
  EXPECT_GT(shot->At({100, 1870}).g, 200);
  EXPECT_LT(shot->At({600, 1870}).g, 50) << "past the fill";
  EXPECT_LT(shot->At({540, 1520}).b, 50) << "a group at alpha 0 hides its children";
  int idle = shot->At({540, 1220}).r;
  EXPECT_GT(idle, 240);

  Next([] { gf::Input::PointerPress(gf::CanvasSpace::CanvasToScreen({540, 1220})); });
  auto pressed = Shot();
  EXPECT_TRUE(button->pressed());
  EXPECT_LT(pressed->At({540, 1220}).r, idle - 30) << "the pressed tint";
  group->alpha = 1;
  auto shown = Shot();
  EXPECT_GT(shown->At({540, 1520}).b, 200);
}
