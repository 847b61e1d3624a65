// The page inside the game's window: drawn in its frame over the game's picture, and the
// player's clicks, typing and back key there reach the page instead of the game.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "checkout_page_fixture.hpp"
#include "engine/render/display.hpp"
#include "engine/world.hpp"
#include "platform/video/sdl/sdl_video.hpp"

namespace gf::webview {
namespace {

constexpr float kTop = 80;  // the frame's top edge in the window

class InWindowTest : public CheckoutPageTest {
 protected:
  void SetUp() override {
    CheckoutPageTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    video::VideoOptions o;
    o.vsync = false;
    o.keepFrames = true;
    o.resizable = false;
    std::string error;
    ASSERT_TRUE(display_.Open(video::VideoKind::Window, o, &error)) << error;
    win_ = static_cast<video::WindowVideo*>(display_.video());
    ASSERT_FLOAT_EQ(win_->dpiScale(), 1.f);
    view_->SetFrame({0, kTop, 540, 800});
  }
  void TearDown() override {
    display_.Close();
    CheckoutPageTest::TearDown();
  }

  // One frame as the game runs it: events in, the engine pumped, a black game picture, the page.
  void Frame() {
    events_.clear();
    win_->PollEvents(events_);
    for (auto& e : events_) seen_.push_back(e.type);
    WebViews::Pump();
    auto* r = win_->renderer();
    r->BeginFrame();
    r->Clear({0, 0, 0, 1});
    // As the game's display does: a frame equal to the one on screen is not presented.
    if (r->EndFrame()) {
      win_->Present();
      ++presented_;
    }
  }
  bool FramesUntil(const std::function<bool()>& pred, double seconds = 30) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      usleep(2000);
    }
    return true;
  }
  void Push(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void ClickWindow(int x, int y) {
    Push(SDL_MOUSEMOTION, x, y);
    Push(SDL_MOUSEBUTTONDOWN, x, y);
    Push(SDL_MOUSEBUTTONUP, x, y);
    Frame();
  }
  void PushKey(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  int Seen(video::VideoEvent::Type t) const { return int(std::count(seen_.begin(), seen_.end(), t)); }

  Display display_;
  video::WindowVideo* win_ = nullptr;
  std::vector<video::VideoEvent> events_;
  std::vector<video::VideoEvent::Type> seen_;
  int presented_ = 0;
};

// Share of sampled pixels in a band of rows that are not the game's black.
double LitShare(SDL_Surface* s, int y0, int y1) {
  int lit = 0, all = 0;
  for (int y = y0; y < y1; y += 3)
    for (int x = 0; x < s->w; x += 3) {
      Uint8 r, g, b;
      Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
      SDL_GetRGB(px, s->format, &r, &g, &b);
      ++all;
      if (r + g + b > 60) ++lit;
    }
  return all ? double(lit) / all : 0;
}

TEST_F(InWindowTest, ThePageIsDrawnInItsFrameAndTheGameAroundIt) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  ASSERT_TRUE(FramesUntil([&] { return view_->picture() != nullptr; }));
  for (int i = 0; i < 10; ++i) Frame();
  fs::path png = dir_ / "frame.png";
  ASSERT_TRUE(win_->renderer()->SaveLastFrame(png.string()));
  SDL_Surface* raw = IMG_Load(png.string().c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  EXPECT_LT(LitShare(s, 0, int(kTop) - 2), 0.01) << "above the frame the game's picture stays";
  EXPECT_GT(LitShare(s, int(kTop) + 2, int(kTop) + 400), 0.8) << "the page's white background fills its frame";
  EXPECT_LT(LitShare(s, int(kTop) + 802, s->h), 0.01) << "below the frame the game's picture stays";
  // The page's heading is dark text on white: some sampled pixels in its band are dark.
  EXPECT_LT(LitShare(s, int(kTop), int(kTop) + 120), 0.999);
  SDL_FreeSurface(s);
}

TEST_F(InWindowTest, AStillPageLetsFramesGoUndrawnAndAChangeOnThePageIsShown) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  // Once the page has painted and holds still, frames stop being presented.
  ASSERT_TRUE(FramesUntil([&] {
    int before = presented_;
    for (int i = 0; i < 20; ++i) {
      Frame();
      usleep(5000);
    }
    return view_->picture() && presented_ == before;
  }));
  uint64_t version = view_->picture()->version;
  ASSERT_TRUE(Eval("document.body.style.background='rgb(200,0,0)';1").ok());
  int before = presented_;
  ASSERT_TRUE(FramesUntil([&] { return view_->picture()->version != version; }));
  Frame();
  EXPECT_GT(presented_, before) << "the changed page reaches the screen";
  fs::path png = dir_ / "red.png";
  ASSERT_TRUE(win_->renderer()->SaveLastFrame(png.string()));
  SDL_Surface* s = IMG_Load(png.string().c_str());
  ASSERT_NE(s, nullptr);
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  Uint8 r, g, b;
  SDL_GetRGB(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + int(kTop + 700) * c->pitch + 500 * 4), c->format, &r,
             &g, &b);
  SDL_FreeSurface(c);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 0);

  // Hiding the page is a change too: the game's own picture comes back.
  view_->Hide();
  before = presented_;
  Frame();
  EXPECT_EQ(presented_, before + 1);
  Frame();
  EXPECT_EQ(presented_, before + 1);
}

TEST_F(InWindowTest, AClickInTheFrameReachesThePageAndNotTheGame) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  float x = 0, y = 0;
  ASSERT_TRUE(CentreOf("pay", x, y));
  seen_.clear();
  ClickWindow(int(x), int(y + kTop));
  ASSERT_TRUE(FramesUntil([&] { return view_->url().find("/sandbox/return/paid") != std::string::npos; })) << view_->url();
  EXPECT_EQ(Seen(video::VideoEvent::Type::PointerDown), 0);
  EXPECT_EQ(Seen(video::VideoEvent::Type::PointerUp), 0);

  // Above the frame the game has the pointer.
  ClickWindow(270, int(kTop / 2));
  EXPECT_EQ(Seen(video::VideoEvent::Type::PointerDown), 1);
  EXPECT_EQ(Seen(video::VideoEvent::Type::PointerUp), 1);

  // The back key goes back a page while there is one to go back to.
  ASSERT_TRUE(FramesUntil([&] { return view_->CanGoBack() && !view_->loading(); }));
  seen_.clear();
  PushKey(SDLK_ESCAPE);
  ASSERT_TRUE(FramesUntil([&] { return view_->url().find("/sandbox/checkout/") != std::string::npos; })) << view_->url();
  EXPECT_EQ(Seen(video::VideoEvent::Type::Key), 0) << "the game never saw the back key";
}

TEST_F(InWindowTest, TypingAfterAClickInAFieldFillsItAndABackKeyWithNoPageBackAsksToClose) {
  std::string orderNo;
  ASSERT_TRUE(LoadCheckout(&orderNo));
  float x = 0, y = 0;
  ASSERT_TRUE(AddField(x, y));
  ClickWindow(int(x), int(y + kTop));
  seen_.clear();
  PushText("12/3");
  PushKey(SDLK_BACKSPACE);
  PushText("0");
  PushKey(SDLK_a);  // arrives as text too; the key itself is not the game's
  ASSERT_TRUE(FramesUntil([&] { return Eval("document.getElementById('field').value").data == "12/0"; }, 10))
      << Eval("document.getElementById('field').value").data;
  EXPECT_EQ(Seen(video::VideoEvent::Type::Text), 0);
  EXPECT_EQ(Seen(video::VideoEvent::Type::Key), 0);

  // A press outside the page takes the keyboard back for the game.
  ClickWindow(270, int(kTop / 2));
  seen_.clear();
  PushText("9");
  Frame();
  EXPECT_EQ(Seen(video::VideoEvent::Type::Text), 1);

  int asked = 0;
  view_->onShouldClose = [&] { return ++asked > 0; };
  ASSERT_FALSE(view_->CanGoBack());
  PushKey(SDLK_ESCAPE);
  ASSERT_TRUE(FramesUntil([&] { return asked == 1; }, 10));
  EXPECT_FALSE(view_->shown());
  seen_.clear();
  ClickWindow(int(x), int(y + kTop));
  EXPECT_EQ(Seen(video::VideoEvent::Type::PointerDown), 1) << "a hidden page takes no clicks";
}

}  // namespace
}  // namespace gf::webview
