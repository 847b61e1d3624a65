// Frames that change nothing are not drawn, the unchanged lower layers come from a cached layer,
// and neither changes a single pixel of what is shown. Pictures' sizes come from their files and
// their rasters from a disk cache that survives bad files and racing writers.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/video/sdl/sdl_renderer.hpp"
#include "platform/video/svg_size.hpp"
#include "video_fixture.hpp"

namespace {

gf::video::SdlRenderer* Sdl(gf::Display& d) { return static_cast<gf::video::SdlRenderer*>(d.video()->renderer()); }

// Says where two pictures differ, so that a failure shows what went wrong.
::testing::AssertionResult SamePixels(const Picture& a, const Picture& b) {
  if (!a.ok() || !b.ok()) return ::testing::AssertionFailure() << "a picture did not load";
  if (a.width() != b.width() || a.height() != b.height()) return ::testing::AssertionFailure() << "sizes differ";
  int n = 0, x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
  Rgb8 pa, pb;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!(a.At(x, y) == b.At(x, y))) {
        if (n++ == 0) pa = a.At(x, y), pb = b.At(x, y);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (n == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << n << " pixels differ within x " << x0 << "-" << x1 << ", y " << y0 << "-"
                                       << y1 << " (from the top); the first " << pa << " vs " << pb;
}

// What a window shows on the display (not the frame being drawn), saved as a PNG.
bool SaveWindowPixels(gf::Display& d, const std::string& path);

// A virtual display of the test's own for as long as it lives, so that no window of a test
// running beside it covers the window whose pixels are read back. Xvfb left to pick a free
// number itself (-displayfd alone) takes no lock, and two started side by side were seen to end
// up as one display: so the number is claimed first with a lock the system drops with the
// process, and the display is used only once its own server says it is up.
class OwnDisplay {
 public:
  OwnDisplay() {
    const int first = int(::getpid() % 997);
    for (int k = 0; k < 997 && name_.empty(); ++k) {
      const int number = 1000 + (first + k) % 997;
      int lock = ::open(("/tmp/.gemfall-test-display-" + std::to_string(number)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (lock < 0) continue;
      if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || !Start(number)) {
        ::close(lock);
        continue;
      }
      lock_ = lock;
    }
    if (name_.empty()) return;
    if (const char* old = std::getenv("DISPLAY")) old_ = old;
    ::setenv("DISPLAY", name_.c_str(), 1);
  }
  ~OwnDisplay() {
    if (!name_.empty()) ::setenv("DISPLAY", old_.c_str(), 1);
    Stop();
    if (lock_ >= 0) ::close(lock_);
  }
  bool ok() const { return !name_.empty(); }

 private:
  // Starts Xvfb on the number; false when it does not come up there (a server not of these tests
  // may hold it).
  bool Start(int number) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]), display = ":" + std::to_string(number);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char buf[32] = {};
    ssize_t n = pid_ > 0 ? ::read(fds[0], buf, sizeof buf - 1) : -1;  // Xvfb writes its number when ready
    ::close(fds[0]);
    if (n > 0 && std::atoi(buf) == number) {
      name_ = display;
      return true;
    }
    Stop();
    return false;
  }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int lock_ = -1;
  std::string name_, old_;
};

// Moves one sprite a little every frame it is told to.
class Mover : public gf::Component {
 public:
  gf::Vec3 step{0.05f, 0, 0};
  int from = 0, to = 1 << 30;
  void Update() override {
    if (gf::Time::frameCount >= from && gf::Time::frameCount < to) gameObject()->localPosition = gameObject()->localPosition + step;
  }
};

}  // namespace

TEST_F(VideoTest, AFrameThatChangesNothingIsNotDrawnAndAnyChangeIsShown) {
  Open(120, 120);
  auto* red = Sprite("red", {0, 0, 0}, {2, 2});
  auto* r = Sdl(display_);
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_TRUE(r->lastFrameStats().drawn);
  auto shot = Shot(3);
  EXPECT_FALSE(r->lastFrameStats().drawn);
  EXPECT_EQ(display_.framesSkipped(), 3);
  EXPECT_EQ(shot->AtScreen(60, 60), kRed) << "the screen keeps the last picture drawn";

  // Each kind of change is drawn: a tint, a move, another picture, a new object, a resize.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  Case cases[] = {
      {"tint", [&] { red->color = gf::Color{1, 1, 1, 0.5f}; }},
      {"move", [&] { red->gameObject()->localPosition = {0.01f, 0, 0}; }},
      {"picture", [&] { red->sprite = "art/green"; }},
      {"new object", [&] { Sprite("wide", {0, 3, 0}); }},
      {"lost output", [&] { r->Invalidate(); }},
  };
  for (auto& c : cases) {
    c.change();
    gf::World::Get().RunFrame(1.0 / 60);
    EXPECT_TRUE(r->lastFrameStats().drawn) << c.what;
    gf::World::Get().RunFrame(1.0 / 60);
    EXPECT_FALSE(r->lastFrameStats().drawn) << c.what << ", then still";
  }
  Rgb8 c = Shot()->AtScreen(60, 60);
  EXPECT_TRUE(c.r == 0 && c.g > 100) << "the half-clear green picture is what shows: " << c;
}

// The same moving scene drawn whole every frame and with frame reuse must match pixel for pixel
// in every frame, with movers above, between and below still pictures, and pictures wholly
// off screen (which are not even sent): offscreen, and in a window, whose renderer may also
// redraw only around what changed, and on a software rasteriser show only that (the window
// then must show the whole picture all the same).
class FrameReuseTest : public VideoTest, public ::testing::WithParamInterface<gf::video::VideoKind> {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    if (GetParam() != gf::video::VideoKind::Window) return;
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    own_ = std::make_unique<OwnDisplay>();
    ASSERT_TRUE(own_->ok()) << "Xvfb (package xvfb) did not start";
  }
  void TearDown() override {
    VideoTest::TearDown();
    own_.reset();
  }

 private:
  std::unique_ptr<OwnDisplay> own_;
};

TEST_P(FrameReuseTest, ShowsExactlyWhatDrawingEverythingShows) {
  const auto kind = GetParam();
  auto build = [&] {
    Sprite("wide", {0, 0, 1}, {12, 12})->sortingOrder = -10;  // backdrop
    for (int i = 0; i < 6; ++i) Sprite("green", {-2.5f + i, -1, 0}, {0.9f, 0.9f})->color.a = 0.7f;
    auto* under = Sprite("red", {-3, 2, 0.5f}, {1.5f, 1.5f});
    under->sortingOrder = -5;
    auto* m = under->gameObject()->AddComponent<Mover>();
    m->from = 20;
    m->to = 40;
    // And again while the one over everything moves: the cached layer breaks low down and is
    // made again while the frames are drawn only around the changes.
    m = under->gameObject()->AddComponent<Mover>();
    m->from = 65;
    m->to = 80;
    auto* over = Sprite("red", {-3, -1, -1}, {0.8f, 0.8f});
    over->sortingOrder = 5;
    over->color.a = 0.6f;
    over->gameObject()->AddComponent<Mover>()->from = 50;
    Sprite("green", {40, 0, 0})->sortingOrder = 6;  // off screen
  };
  int damaged = 0, shownInPart = 0;
  bool exactClip = false, keptBack = false, readWindow = false;
  auto run = [&](bool reuse, const std::string& tag, int frames) {
    Reset();
    Open(160, 200, kind);
    Sdl(display_)->SetReuse(reuse);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(Sdl(display_)->sdl(), &info);
    exactClip = std::string(info.name) != "software";
    keptBack = Sdl(display_)->keptBackBuffer();
    // What the window shows is read from the X server.
    const char* driver = SDL_GetCurrentVideoDriver();
    readWindow = kind == gf::video::VideoKind::Window && driver && std::string(driver) == "x11";
    build();
    int layers = 0;
    for (int i = 0; i < frames; ++i) {
      gf::World::Get().RunFrame(1.0 / 60);
      auto st = Sdl(display_)->lastFrameStats();
      layers += st.layerCached || st.damaged > 0;
      damaged += st.damaged > 0;
      if (!display_.SaveScreenshot((dir_ / (tag + std::to_string(i) + ".png")).string())) return -1;
      if (readWindow && !SaveWindowPixels(display_, (dir_ / (tag + "-window" + std::to_string(i) + ".png")).string()))
        return -1;
      shownInPart += keptBack && st.damaged > 0;
    }
    display_.Close();
    return layers;
  };
  constexpr int kFrames = 90;
  ASSERT_EQ(run(false, "whole", kFrames), 0);
  int layered = run(true, "reused", kFrames);
  EXPECT_GT(layered, kFrames / 2) << "the still part is drawn from the cached layer or kept copy";
  if (exactClip) {
    EXPECT_GT(damaged, kFrames / 4) << "a small mover is redrawn alone";
  }
  for (int i = 0; i < kFrames; ++i) {
    Picture a((dir_ / ("whole" + std::to_string(i) + ".png")).string());
    Picture b((dir_ / ("reused" + std::to_string(i) + ".png")).string());
    ASSERT_TRUE(SamePixels(a, b)) << "frame " << i;
    if (!readWindow) continue;
    Picture shown((dir_ / ("reused-window" + std::to_string(i) + ".png")).string());
    ASSERT_TRUE(SamePixels(a, shown)) << "frame " << i << " as the window shows it";
  }
  if (keptBack) {
    EXPECT_GT(shownInPart, kFrames / 4) << "a small mover is shown alone";
  }
}

// A frame of many overlapping, half-clear pictures of several kinds is finished by the driver
// in parts (to bound what a software rasteriser holds at once); the parts must add up to the very
// picture one hand-over at the end of the frame draws, in every frame and as the window shows it,
// whether the frame is drawn whole, from the cached layer or only around what moved.
TEST_P(FrameReuseTest, AFrameFinishedInPartsShowsWhatOneHandOverShows) {
  const auto kind = GetParam();
  const char* pictures[] = {"red", "green", "wide"};
  bool readWindow = false, gl = false;
  int flushes = 0;
  auto run = [&](int changesPerFlush, bool reuse, const std::string& tag, int frames) {
    Reset();
    Open(160, 200, kind);
    auto* r = Sdl(display_);
    r->SetReuse(reuse);
    r->SetTextureChangesPerFlush(changesPerFlush);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r->sdl(), &info);
    gl = std::strncmp(info.name, "opengl", 6) == 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    readWindow = kind == gf::video::VideoKind::Window && driver && std::string(driver) == "x11";
    for (int i = 0; i < 40; ++i) {
      auto* s = Sprite(pictures[i % 3], {-3.5f + float(i % 8), -3.5f + float(i / 8) * 1.6f, 0}, {1.6f, 1.4f});
      s->sortingOrder = i;
      s->color.a = 0.6f;
      if (i % 7 == 3) s->gameObject()->AddComponent<Mover>()->to = 8 + i / 7;  // some stop early
    }
    for (int i = 0; i < frames; ++i) {
      gf::World::Get().RunFrame(1.0 / 60);
      flushes += r->lastFrameStats().flushes;
      if (!display_.SaveScreenshot((dir_ / (tag + std::to_string(i) + ".png")).string())) return false;
      if (readWindow && !SaveWindowPixels(display_, (dir_ / (tag + "-window" + std::to_string(i) + ".png")).string()))
        return false;
    }
    display_.Close();
    return true;
  };
  constexpr int kFrames = 16;
  for (bool reuse : {false, true}) {
    SCOPED_TRACE(reuse ? "reused" : "drawn whole");
    ASSERT_TRUE(run(0, reuse, "once", kFrames));
    ASSERT_EQ(flushes, 0) << "not asked to finish in parts";
    ASSERT_TRUE(run(2, reuse, "parts", kFrames));
    if (gl) {
      EXPECT_GT(flushes, kFrames) << "finished in parts, more than once a frame";
    } else {
      EXPECT_EQ(flushes, 0) << "only an OpenGL renderer finishes in parts";
    }
    flushes = 0;
    for (int i = 0; i < kFrames; ++i) {
      Picture a((dir_ / ("once" + std::to_string(i) + ".png")).string());
      Picture b((dir_ / ("parts" + std::to_string(i) + ".png")).string());
      ASSERT_TRUE(SamePixels(a, b)) << "frame " << i;
      if (!readWindow) continue;
      Picture shownOnce((dir_ / ("once-window" + std::to_string(i) + ".png")).string());
      Picture shownParts((dir_ / ("parts-window" + std::to_string(i) + ".png")).string());
      ASSERT_TRUE(SamePixels(shownOnce, shownParts)) << "frame " << i << " as the window shows it";
      ASSERT_TRUE(SamePixels(a, shownParts)) << "frame " << i << ": the window shows the frame";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, FrameReuseTest,
                         ::testing::Values(gf::video::VideoKind::Offscreen, gf::video::VideoKind::Window),
                         [](const auto& info) {
                           return std::string(info.param == gf::video::VideoKind::Window ? "Window" : "Offscreen");
                         });

// A full-screen wash over still pictures that fades (a veil lifting) and then rests: the
// frames it changes in may leave out its own faint colour (a dark wash is drawn as the cached
// layer darkened), but no more than that, and from the frame it holds still on every pixel is
// exactly what drawing everything shows. A bright wash is always drawn exactly.
class Wash : public gf::Renderable {
 public:
  gf::Color color;
  std::function<float(int)> alphaAt;  // by frame drawn
  std::vector<float> drawn;
  gf::RenderSpace renderSpace() const override { return gf::RenderSpace::Canvas; }
  void Draw(gf::Painter& p) override {
    gf::Color c = color;
    c.a = alphaAt(int(drawn.size()));
    drawn.push_back(c.a);
    p.FillRect({-100, -100, 5000, 5000}, c);  // more than the whole canvas, as a stretched veil is
    p.FillRect({200, 200, 300, 300}, gf::Color::Rgba8(0, 255, 0));  // something over it
  }
};

TEST_P(FrameReuseTest, AWashShowsExactlyWhereverItHoldsStill) {
  const auto kind = GetParam();
  // Veiled, lifting, clear, darkening a little and resting there.
  auto alphaAt = [](int f) {
    if (f < 10) return 0.45f;
    if (f < 30) return 0.45f * float(30 - f) / 20.f;
    if (f < 45) return 0.f;
    if (f < 55) return 0.03f * float(f - 44);
    return 0.3f;
  };
  struct Case {
    const char* what;
    gf::Color color;
    bool dark;
  };
  const Case cases[] = {{"dusk veil", {0.03f, 0.02f, 0.1f, 1}, true}, {"white flash", {1, 1, 1, 1}, false}};
  constexpr int kFrames = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int tinted = 0;
    std::vector<float> drawn;
    auto run = [&](bool reuse, const std::string& tag) {
      Reset();
      Open(160, 200, kind);
      Sdl(display_)->SetReuse(reuse);
      Sprite("wide", {0, 0, 1}, {12, 12})->sortingOrder = -10;
      Sprite("red", {-1, 1, 0}, {2, 2});
      Sprite("green", {1, -2, 0}, {1.5f, 1.5f})->color.a = 0.7f;
      auto* wash = gf::GameObject::Create("Wash")->AddComponent<Wash>();
      wash->color = c.color;
      wash->alphaAt = alphaAt;
      for (int i = 0; i < kFrames; ++i) {
        gf::World::Get().RunFrame(1.0 / 60);
        tinted += Sdl(display_)->lastFrameStats().tinted;
        if (!display_.SaveScreenshot((dir_ / (tag + std::to_string(i) + ".png")).string())) return false;
      }
      drawn = wash->drawn;
      display_.Close();
      return true;
    };
    ASSERT_TRUE(run(false, "whole"));
    ASSERT_EQ(tinted, 0) << "drawn whole, nothing is cached";
    ASSERT_TRUE(run(true, "reused"));
    if (c.dark) {
      EXPECT_GT(tinted, 10) << "the lifting veil is drawn from the darkened layer";
    } else {
      EXPECT_EQ(tinted, 0);
    }
    for (int i = 0; i < kFrames; ++i) {
      Picture a((dir_ / ("whole" + std::to_string(i) + ".png")).string());
      Picture b((dir_ / ("reused" + std::to_string(i) + ".png")).string());
      ASSERT_TRUE(a.ok() && b.ok());
      ASSERT_EQ(drawn.size(), size_t(kFrames));
      const bool still = drawn[size_t(i)] == 0 || (i > 0 && drawn[size_t(i)] == drawn[size_t(i) - 1]);
      const bool exact = !c.dark || still;
      int worst = 0;
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
          const Rgb8 p = a.At(x, y), q = b.At(x, y);
          worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
      if (exact) {
        ASSERT_EQ(worst, 0) << "frame " << i;
      } else {
        ASSERT_LE(worst, 13) << "frame " << i << ": no more off than the wash's own colour";
      }
    }
  }
}

// A window keeps no copy of its frames unless asked, and still saves exactly what it shows by
// drawing the last frame again; a copy kept earlier and then given up is never saved instead.
TEST_F(VideoTest, AWindowSavesItsLastFrameWithoutKeepingCopies) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  auto run = [&](const std::string& tag, bool keep) {
    Reset();
    Open(160, 200, gf::video::VideoKind::Window);
    Sprite("wide", {0, 0, 1}, {12, 12})->sortingOrder = -10;
    Sprite("green", {1, 1, 0}, {1.5f, 1.5f})->color.a = 0.7f;
    auto* red = Sprite("red", {-3, 2, 0}, {1, 1});
    red->gameObject()->AddComponent<Mover>()->from = 3;  // still at first, then moving
    display_.video()->SetKeepFrames(true);
    for (int i = 0; i < 12; ++i) {
      if (i == 1) display_.video()->SetKeepFrames(keep);
      gf::World::Get().RunFrame(1.0 / 60);
      if (!display_.SaveScreenshot((dir_ / (tag + std::to_string(i) + ".png")).string())) return false;
    }
    display_.Close();
    return true;
  };
  ASSERT_TRUE(run("kept", true));
  ASSERT_TRUE(run("redrawn", false));
  for (int i = 0; i < 12; ++i) {
    Picture a((dir_ / ("kept" + std::to_string(i) + ".png")).string());
    Picture b((dir_ / ("redrawn" + std::to_string(i) + ".png")).string());
    ASSERT_TRUE(SamePixels(a, b)) << "frame " << i;
  }
  Picture first((dir_ / "redrawn0.png").string()), last((dir_ / "redrawn11.png").string());
  EXPECT_FALSE(SamePixels(first, last)) << "the mover moved";
}

TEST(SvgSize, ComesFromTheRootElement) {
  struct Case {
    const char* svg;
    bool ok;
    double w, h;
  } cases[] = {
      {R"(<svg xmlns="x" width="128" height="64" viewBox="0 0 10 10">)", true, 128, 64},
      {R"(<?xml version="1.0"?><!-- <svgs> --><svg width='12.5px' height = "3">)", true, 12.5, 3},
      {R"(<svg viewBox="0,0 300 150"><rect width="5" height="5"/></svg>)", true, 300, 150},
      {R"(<svg width="50" viewBox="0 0 300 150">)", true, 50, 150},
      {R"(<svg data-width="9" height="5" viewBox="0 0 300 150">)", true, 300, 5},
      {R"(<svg width="100%" height="100%">)", false, 0, 0},
      {R"(<svg width="2cm" height="3cm">)", false, 0, 0},
      {R"(<svg width="-4" height="3">)", false, 0, 0},
      {R"(<svg><rect/></svg>)", false, 0, 0},
      {R"(<svgfoo width="1" height="1">)", false, 0, 0},
      {R"(<svg width="1" height="1)", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    double w = 0, h = 0;
    EXPECT_EQ(gf::video::SvgNaturalSize(c.svg, w, h), c.ok) << c.svg;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.svg;
      EXPECT_EQ(h, c.h) << c.svg;
    }
  }
}

// A size that changes every frame (a tween) is drawn from the raster already made, and gets its
// own raster once it holds still.
TEST_F(VideoTest, ATweenDrawsTheRasterItHasAndASettledSizeIsRasterisedSharp) {
  Open(400, 400);
  auto* s = Sprite("wide", {0, 0, 0}, {4, 1});
  auto* r = Sdl(display_);
  gf::World::Get().RunFrame(1.0 / 60);
  const size_t first = r->rasterisations();
  for (int i = 1; i <= 30; ++i) {
    s->gameObject()->localScale = {1 - 0.01f * i, 1 + 0.01f * i, 1};  // a squash
    gf::World::Get().RunFrame(1.0 / 60);
  }
  EXPECT_LE(r->rasterisations(), first + 1) << "a squash re-rasterises at most where it flips sides";
  const size_t moving = r->rasterisations();
  gf::World::Get().RunFrame(1.0 / 60);  // the same size again: settled
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_EQ(r->rasterisations(), moving + 1) << "at rest the picture has a raster of its own size";
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_EQ(r->rasterisations(), moving + 1) << "and only one";
  auto tex = r->Image(gf::Resources::AssetPath("art/wide"), 280, 131);
  ASSERT_TRUE(tex);
  EXPECT_GE(tex->height(), 131) << "at rest never drawn from a smaller raster";
}

class ArtCacheTest : public VideoTest {
 protected:
  // A fresh renderer over the disk cache, asked for one picture.
  size_t Rasters(int px, std::shared_ptr<gf::video::Texture>* out = nullptr) {
    display_.Close();
    Open(200, 200);
    auto* r = Sdl(display_);
    r->SetArtCacheDir((dir_ / "cache").string());
    auto tex = r->Image(gf::Resources::AssetPath("art/wide"), px, px / 4);
    EXPECT_TRUE(tex);
    if (out) *out = tex;
    return r->rasterisations();
  }
  std::vector<std::filesystem::path> Files() {
    std::vector<std::filesystem::path> f;
    for (auto& e : std::filesystem::directory_iterator(dir_ / "cache")) f.push_back(e.path());
    return f;
  }
};

TEST_F(ArtCacheTest, ASecondStartRasterisesNothingAndBadFilesAreRasterisedAgain) {
  EXPECT_EQ(Rasters(120), 1u);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(Rasters(120), 0u) << "read from the disk cache";
  EXPECT_EQ(Sdl(display_)->diskLoads(), 1u);
  EXPECT_EQ(Rasters(300), 1u) << "another size is another raster";

  // Damaged files of every sort: each is rasterised again and then good on disk.
  const auto file = Files().front();
  const auto good = std::filesystem::file_size(file);
  using Damage = std::function<void()>;
  Damage damages[] = {
      [&] { std::filesystem::resize_file(file, good / 2); },
      [&] { std::filesystem::resize_file(file, 10); },
      [&] { std::ofstream(file, std::ios::app) << "junk"; },
      [&] {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(good - 7));
        f.put('\x5a');
      },
      [&] { std::ofstream(file, std::ios::trunc) << "not a raster at all"; },
  };
  const int px = file.string().find("-120x") != std::string::npos ? 120 : 300;
  for (auto& damage : damages) {
    damage();
    std::shared_ptr<gf::video::Texture> tex;
    EXPECT_EQ(Rasters(px, &tex), 1u);
    EXPECT_GE(tex->width(), px);
    EXPECT_EQ(std::filesystem::file_size(file), good) << "the damaged file is replaced";
  }
  for (auto& f : Files()) EXPECT_EQ(f.extension(), ".raster") << "no temporary file is left behind";
}

// A picture growing in asks for other sizes in every run, as its frames fall: mid-tween a larger
// raster kept by an earlier run serves, so a later run rasterises nothing, and at rest the
// picture is drawn exactly as the first run drew it.
TEST_F(ArtCacheTest, AGrowingPictureTakesANearbyRasterFromDiskMidTween) {
  auto grow = [&](float from, const std::string& shot) -> size_t {
    display_.Close();
    Reset();
    Open(400, 400);
    auto* r = Sdl(display_);
    r->SetArtCacheDir((dir_ / "cache").string());
    auto* s = Sprite("wide", {0, 0, 0}, {4, 1});
    for (float k = from; k < 1; k *= 1.3f) {
      s->gameObject()->localScale = {k, k, 1};
      gf::World::Get().RunFrame(1.0 / 60);
    }
    s->gameObject()->localScale = {1, 1, 1};
    for (int i = 0; i < 3; ++i) gf::World::Get().RunFrame(1.0 / 60);
    EXPECT_TRUE(display_.SaveScreenshot((dir_ / shot).string()));
    return r->rasterisations();
  };
  EXPECT_GT(grow(0.05f, "first.png"), 3u) << "the first run makes the sizes it passes through";
  const size_t files = Files().size();
  EXPECT_EQ(grow(0.063f, "second.png"), 0u) << "a run passing through other sizes rasterises nothing";
  EXPECT_EQ(Files().size(), files) << "nor adds to the cache";
  EXPECT_TRUE(SamePixels(Picture((dir_ / "first.png").string()), Picture((dir_ / "second.png").string())))
      << "at rest";
}

// The rasteriser works out the side it is not given itself and may land a pixel off: such a
// raster is still kept, or it would be made again in every run.
TEST_F(ArtCacheTest, ARasterAPixelOffTheSizeAskedIsKeptAtItsOwnSize) {
  gf::video::ArtDiskCache cache((dir_ / "cache").string());
  struct Case {
    int w, h;  // as made, for 108 x 39 asked
    bool kept;
  } cases[] = {{109, 39, true}, {108, 40, true}, {107, 38, true}, {110, 39, false}, {108, 37, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::filesystem::remove_all(dir_ / "cache");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    for (int i = 0; i < s->pitch * s->h; ++i) static_cast<uint8_t*>(s->pixels)[i] = uint8_t(i * 13);
    cache.Store(7, 108, 39, 0, s);
    SDL_Surface* got = cache.Load(7, 108, 39, 0);
    EXPECT_EQ(got != nullptr, c.kept);
    if (got) {
      EXPECT_EQ(got->w, c.w);
      EXPECT_EQ(got->h, c.h);
      EXPECT_EQ(std::memcmp(got->pixels, s->pixels, size_t(s->pitch) * s->h), 0);
      SDL_FreeSurface(got);
    }
    SDL_FreeSurface(s);
  }
}

TEST_F(ArtCacheTest, WritersRacingForOneFileLeaveOneGoodFile) {
  gf::video::ArtDiskCache cache((dir_ / "cache").string());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  for (int i = 0; i < s->pitch * s->h; ++i) static_cast<uint8_t*>(s->pixels)[i] = uint8_t(i * 7);
  std::vector<std::thread> writers;
  std::atomic<int> badReads{0};
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([&] {
      for (int k = 0; k < 20; ++k) {
        cache.Store(42, 64, 32, 0, s);
        // A reader between the writes sees a whole raster or none.
        if (SDL_Surface* got = cache.Load(42, 64, 32, 0)) {
          if (std::memcmp(got->pixels, s->pixels, size_t(s->pitch) * s->h) != 0) ++badReads;
          SDL_FreeSurface(got);
        }
      }
    });
  for (auto& w : writers) w.join();
  EXPECT_EQ(badReads, 0);
  SDL_Surface* got = cache.Load(42, 64, 32, 0);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::memcmp(got->pixels, s->pixels, size_t(s->pitch) * s->h), 0);
  EXPECT_EQ(cache.Load(43, 64, 32, 0), nullptr) << "other content is another file";
  SDL_FreeSurface(got);
  SDL_FreeSurface(s);
  EXPECT_EQ(Files().size(), 1u);
}

// Last: Xlib's names (Display, None, Bool) would clash with the game's and the tests' above.
#include <SDL2/SDL_syswm.h>

#include "platform/video/sdl/sdl_video.hpp"

namespace {

bool SaveWindowPixels(gf::Display& d, const std::string& path) {
  auto* video = static_cast<gf::video::WindowVideo*>(d.video());
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(video->sdlWindow(), &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  // SDL has libX11 loaded already; the test does not link it.
  static void* x11 = SDL_LoadObject("libX11.so.6");
  using GetImageFn = XImage* (*)(::Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
  using SyncFn = int (*)(::Display*, int);
  auto getImage = x11 ? reinterpret_cast<GetImageFn>(SDL_LoadFunction(x11, "XGetImage")) : nullptr;
  auto sync = x11 ? reinterpret_cast<SyncFn>(SDL_LoadFunction(x11, "XSync")) : nullptr;
  if (!getImage || !sync) return false;
  const int w = video->drawableWidth(), h = video->drawableHeight();
  sync(wm.info.x11.display, 0);
  XImage* img = getImage(wm.info.x11.display, wm.info.x11.window, 0, 0, unsigned(w), unsigned(h), ~0ul, ZPixmap);
  if (!img) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  const bool fits = s && img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 &&
                    img->blue_mask == 0xFF;
  for (int y = 0; fits && y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p;
      std::memcpy(&p, img->data + size_t(y) * img->bytes_per_line + size_t(x) * 4, 4);
      uint8_t* o = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4;
      o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p), o[3] = 255;
    }
  img->f.destroy_image(img);
  const bool ok = fits && IMG_SavePNG(s, path.c_str()) == 0;
  if (s) SDL_FreeSurface(s);
  return ok;
}

}  // namespace
