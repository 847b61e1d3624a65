// Pointer input through the backends into gf::Input, and hit tests through the camera.
#include <cstdlib>

#include "engine/render/painter.hpp"
#include "platform/video/sdl/sdl_video.hpp"
#include "video_fixture.hpp"
#include "support/game_state.hpp"

namespace {

// Where a colour shows in a picture: the centre of its pixels, in screen pixels (bottom-left).
gf::Vec2 CentreOf(const Picture& pic, Rgb8 colour) {
  // Averages the positions of the pixels that equal the colour exactly, so blended edge pixels
  // don't count. At() numbers rows from the top, hence the flip: in a picture 480 high, row 0
  // becomes y 479.
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x)
      if (pic.At(x, y) == colour) { sx += x; sy += pic.height() - 1 - y; ++n; }
  // No matching pixel gives {-1, -1} instead of a division by zero; the caller's ASSERT_GE checks
  // then stop the test.
  return n ? gf::Vec2{float(sx / n), float(sy / n)} : gf::Vec2{-1, -1};
}

}  // namespace

// What the player sees and what a tap hits must agree, whatever the window's shape.
TEST_F(VideoTest, TapOnADrawnSpriteHitsItsObjectAtTwoAspectRatios) {
  // The camera shows 10 units of height, so the tall window has 48 px per unit and is 5.625 units
  // wide. A sprite at x = 2.5 is cut off at 2.8125 there; the centre of its visible part still
  // lies inside it.
  for (auto [w, h] : {std::pair{270, 480}, std::pair{480, 270}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // Open makes a new camera each time, so the last case's camera and sprites have to go first.
    Reset();
    display_.Close();
    Open(w, h);
    auto* red = Sprite("red", {-2.5f, 1, 0});
    red->gameObject()->AddComponent<gf::TouchArea2D>();
    auto* green = Sprite("green", {2.5f, -1, 0});
    green->gameObject()->AddComponent<gf::TouchArea2D>();
    // The tap points come from the drawn pixels and not from the camera's projection, so drawing
    // and hit testing are checked against each other.
    auto pic = Shot();
    gf::Vec2 r = CentreOf(*pic, kRed), g = CentreOf(*pic, kGreen);
    ASSERT_GE(r.x, 0);
    ASSERT_GE(g.x, 0);
    auto* hitR = gf::TouchArea2D::HitTest(r);
    auto* hitG = gf::TouchArea2D::HitTest(g);
    ASSERT_TRUE(hitR && hitG);
    EXPECT_EQ(hitR->gameObject(), red->gameObject());
    EXPECT_EQ(hitG->gameObject(), green->gameObject());
    // 0.8 units above the centre is 0.3 past the top edge of a sprite one unit high.
    EXPECT_EQ(gf::TouchArea2D::HitTest({r.x, r.y + 0.8f * gf::Camera::main->pixelsPerUnit()}), nullptr);
  }
}

TEST(NullVideo, FixedStepDrawsIntoNothingAndTheScreenSize) {
  // This test has no fixture, so it clears the shared world itself, here and at the end.
  gf::World::Get().Clear();
  gf::video::VideoOptions o;
  o.width = 300;
  o.height = 600;
  // With a fixed step, NextFrameSeconds gives exactly this value, however long the frame really
  // took.
  o.fixedStep = 1.0 / 30;
  gf::Display d;
  ASSERT_TRUE(d.Open(gf::video::VideoKind::Null, o));
  ASSERT_NE(d.video()->renderer(), nullptr);
  EXPECT_TRUE(gf::World::Get().render) << "headless frames take the drawing path too";
  EXPECT_TRUE(gf::World::Get().pollInput);
  EXPECT_EQ(gf::Screen::width, 300);
  EXPECT_EQ(gf::Screen::height, 600);
  EXPECT_DOUBLE_EQ(d.NextFrameSeconds(), 1.0 / 30);

  // A scene's sprites reach the renderer, including a picture no file holds: nothing is read.
  gf::GameObject::Create("cam")->AddComponent<gf::Camera>();
  for (const char* name : {"red", "no_such_picture"}) {
    auto* s = gf::GameObject::Create(name)->AddComponent<gf::SpriteRenderer>();
    s->sprite = name;
    s->size = {1, 1};
  }
  gf::World::Get().RunFrame(d.NextFrameSeconds());
  EXPECT_EQ(d.video()->renderer()->lastFrameStats().draws, 3) << "the clear and both sprites";
  EXPECT_EQ(d.framesDrawn(), 0) << "nothing is ever presented";
  // The single RunFrame above counts as skipped, not as drawn.
  EXPECT_EQ(d.framesSkipped(), 1);
  EXPECT_FALSE(d.SaveScreenshot("/tmp/never.png"));
  // SDL_WasInit(0) returns the mask of all running subsystems. It covers the whole process, so an
  // earlier test that left SDL running would fail here too.
  EXPECT_EQ(SDL_WasInit(0), 0u) << "the null backend must not start SDL";
  d.Close();
  // Close must take back the hook that Open set, or the world would go on polling a closed
  // display.
  EXPECT_FALSE(gf::World::Get().pollInput);
  gf::World::Get().Clear();
}

// Text has sizes to lay out with headless: longer text is wider, and wrapping breaks lines.
TEST(NullVideo, TextHasSizesForLayout) {
  gf::video::VideoOptions o;
  gf::Display d;
  ASSERT_TRUE(d.Open(gf::video::VideoKind::Null, o));
  gf::Painter p(*d.video()->renderer(), nullptr);
  const gf::Vec2 one = p.MeasureText("Play", 1), two = p.MeasureText("Play Play", 1);
  EXPECT_GT(one.x, 0);
  EXPECT_GT(one.y, 0);
  EXPECT_GT(two.x, 2 * one.x) << "the space counts too";
  // The left string is five bytes but three characters, so a width counted in bytes would come out
  // larger.
  EXPECT_EQ(p.MeasureText("\xc3\xa9t\xc3\xa9", 1).x, p.MeasureText("ete", 1).x) << "characters, not bytes";
  gf::TextStyle style;
  style.size = 1;
  // The limit is the exact width of two words, so the third has to move to a second line.
  const gf::Vec2 wrapped = p.MeasureRuns({{"Play Play Play"}}, two.x, style);
  EXPECT_LE(wrapped.x, two.x);
  EXPECT_GT(wrapped.y, one.y * 1.5f) << "two lines";
  d.Close();
}

// The window backend on whatever display there is (SDL's dummy one without X).
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its driver when video starts, so the hint has to be set before Open.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    gf::test::ResetGameState();
    gf::video::VideoOptions o;
    o.vsync = false;
    std::string error;
    ASSERT_TRUE(display_.Open(gf::video::VideoKind::Window, o, &error)) << error;
    // The cast holds because the display was opened as Window. The pointer is borrowed and must
    // not be used after Close.
    win_ = static_cast<gf::video::WindowVideo*>(display_.video());
  }
  void TearDown() override {
    display_.Close();
    gf::test::ResetGameState();
  }
  // SDL copies the event into its queue, where it waits until the next RunFrame polls input.
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  // SDL gives finger positions as fractions of the window, 0 to 1, with y running down from the
  // top.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Fits button events only, as it fills the button member of the union. A which of
  // SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  gf::Display display_;
  gf::video::WindowVideo* win_ = nullptr;
};

// Positions are checked on the translated events: a real X server adds its own pointer motion.
TEST_F(WindowTest, PortraitWindowGivesPointerPositionsWithTheOriginBottomLeft) {
  EXPECT_EQ(gf::Screen::width, win_->drawableWidth());
  EXPECT_GT(gf::Screen::height, gf::Screen::width);
  // SDL reports the mouse in window units from the top, while gf::Screen is in drawable pixels. At
  // a scale of 2 and a height of 1920, (100, 200) becomes (200, 1520).
  const float dpi = win_->dpiScale(), H = float(gf::Screen::height);
  std::vector<gf::video::VideoEvent> out;
  win_->Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, gf::video::VideoEvent::Type::PointerDown);
  EXPECT_FLOAT_EQ(out[0].x, 100 * dpi);
  EXPECT_FLOAT_EQ(out[0].y, H - 200 * dpi);

  // The same press now goes through SDL's queue and the frame loop, and just the button state is
  // checked.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_TRUE(gf::Input::GetMouseButtonDown());
  EXPECT_TRUE(gf::Input::GetMouseButton());
  Push(Mouse(SDL_MOUSEBUTTONUP, 100, 200));
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_TRUE(gf::Input::GetMouseButtonUp());
  EXPECT_FALSE(gf::Input::GetMouseButton());
}

TEST_F(WindowTest, OneFingerIsThePointerAndTouchCopiesOfTheMouseAreIgnored) {
  const float W = float(gf::Screen::width), H = float(gf::Screen::height);
  using T = gf::video::VideoEvent::Type;
  std::vector<gf::video::VideoEvent> out;
  // Finger 7 comes first and holds the pointer until it lifts; the three events after it must add
  // nothing to out.
  win_->Translate(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), out);
  win_->Translate(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID), out);  // SDL's copy of the touch
  win_->Translate(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), out);                // a second finger
  win_->Translate(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f), out);                  // ... lifted again
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, T::PointerDown);
  EXPECT_FLOAT_EQ(out[0].x, 0.25f * W);
  EXPECT_FLOAT_EQ(out[0].y, H - 0.75f * H);
  // Translate appends to the list, so the old event has to be cleared before counting again.
  out.clear();
  win_->Translate(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), out);
  // Lifting finger 7 frees the pointer; otherwise finger 3 below would be ignored as a second
  // finger.
  win_->Translate(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, T::PointerMove);
  EXPECT_EQ(out[1].type, T::PointerUp);
  EXPECT_FLOAT_EQ(out[1].x, 0.5f * W);

  // Through the frame loop: the finger presses and releases the pointer.
  Push(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_TRUE(gf::Input::GetMouseButtonDown());
  Push(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_TRUE(gf::Input::GetMouseButtonUp());
  EXPECT_FALSE(gf::Input::GetMouseButton());
}

TEST_F(WindowTest, KeysTextAndClosingTheWindow) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  Push(k);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "é4", sizeof t.text.text);
  Push(t);
  // One frame takes both queued events, the key and the text.
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_TRUE(gf::Input::GetKeyDown(gf::Key::Escape));
  EXPECT_EQ(gf::Input::textInput(), "é4");
  EXPECT_FALSE(display_.quitRequested());
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  // No key-up was sent: GetKeyDown goes false simply because a new frame began.
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_FALSE(gf::Input::GetKeyDown(gf::Key::Escape)) << "keys last one frame";
  EXPECT_TRUE(display_.quitRequested());
}

TEST_F(WindowTest, F11TogglesFullscreenAndBack) {
  // SDL's desktop fullscreen mask contains the plain fullscreen bit as well, so a nonzero result
  // covers both modes.
  auto full = [&] { return (SDL_GetWindowFlags(win_->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_F11;
  std::vector<gf::video::VideoEvent> out;
  // Compared with the starting state, so the test doesn't depend on the window opening windowed.
  bool before = full();
  // The switch happens inside Translate itself, with no frame run in between.
  win_->Translate(k, out);
  EXPECT_NE(full(), before);
  win_->Translate(k, out);
  EXPECT_EQ(full(), before);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].key, gf::video::VKey::F11);  // the game sees the key too
}
