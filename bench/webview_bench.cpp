// What the in-game web view costs each frame of the game's own thread: nothing while no checkout
// is open (only the checkout's template exists), and while a checkout page is shown, still or
// animated. Needs a display (run under xvfb-run); the page's own process is not counted here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/sdl/sdl_video.hpp"
#include "platform/webview/web_view.hpp"

namespace {

using gf::webview::WebView;
using gf::webview::WebViews;

// A page shaped like the sandbox's checkout; "spin" adds a turning CSS spinner.
std::string CheckoutPage(bool spin) {
  std::string html =
      "<!doctype html><html><head><meta charset='utf-8'><title>Sandbox checkout</title>"
      "<style>body{font-family:sans-serif}#s{width:40px;height:40px;border:6px solid #ccc;border-top-color:#333;"
      "border-radius:50%;animation:r 1s linear infinite}@keyframes r{to{transform:rotate(360deg)}}</style></head><body>"
      "<h1>Sandbox checkout</h1><p>No real money moves here.</p><p>Order <b>PC123456789</b> (paypal): 1.99 USD</p>"
      "<p><a id='pay' href='#paid'>Pay</a> <a id='cancel' href='#cancelled'>Cancel</a></p>";
  if (spin) html += "<div id='s'></div>";
  html += "</body></html>";
  std::string url = "data:text/html,";
  for (unsigned char c : html) {
    static const char* hex = "0123456789ABCDEF";
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') url += char(c);
    else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Game {
  std::unique_ptr<gf::video::WindowVideo> win;
  std::vector<gf::video::VideoEvent> events;
  int64_t presented = 0;
  double pumpUs = 0, drawUs = 0, frameUs = 0;  // summed over frames

  bool Open() {
    gf::video::VideoOptions o;
    o.vsync = false;
    std::string error;
    win = gf::video::WindowVideo::Create(o, &error);
    return win != nullptr;
  }
  // One frame of the game's thread, as the display runs it, with an empty game picture.
  void Frame() {
    auto t0 = Clock::now();
    events.clear();
    win->PollEvents(events);
    auto t1 = Clock::now();
    WebViews::Pump();
    auto t2 = Clock::now();
    auto* r = win->renderer();
    r->BeginFrame();
    r->Clear({0, 0, 0, 1});
    if (r->EndFrame()) {
      win->Present();
      ++presented;
    }
    auto t3 = Clock::now();
    pumpUs += Micros(t2 - t1);
    drawUs += Micros(t3 - t2);
    frameUs += Micros(t3 - t0);
  }
  void Reset() {
    presented = 0;
    pumpUs = drawUs = frameUs = 0;
  }
  void Report(benchmark::State& state, int64_t frames) const {
    double n = double(frames);
    state.counters["frame_us"] = frameUs / n;
    state.counters["pump_us"] = pumpUs / n;
    state.counters["draw_present_us"] = drawUs / n;
    state.counters["presented_share"] = double(presented) / n;
  }
};

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

// The frame with no checkout open: the template exists, nothing is pumped or drawn.
void BM_FrameWithoutCheckout(benchmark::State& state) {
  if (!HaveDisplay()) return state.SkipWithError("no display: run under xvfb-run");
  WebViews::SetLogSink([](int, std::string_view) {});
  WebViews::Configure(gf::webview::Mode::InApp, false);
  Game g;
  if (!g.Open()) return state.SkipWithError("no window");
  auto templ = WebViews::CreateTemplate();
  int64_t frames = 0;
  for (auto _ : state) {
    g.Frame();
    ++frames;
  }
  g.Report(state, frames);
  state.counters["live_views"] = WebViews::liveViews();
}
BENCHMARK(BM_FrameWithoutCheckout)->UseRealTime();

// Only the web view's part of a frame with no checkout: the pump and the drawing layer's checks.
void BM_WebViewWorkWithoutCheckout(benchmark::State& state) {
  WebViews::SetLogSink([](int, std::string_view) {});
  WebViews::Configure(gf::webview::Mode::InApp, false);
  auto templ = WebViews::CreateTemplate();
  for (auto _ : state) {
    WebViews::Pump();
    benchmark::DoNotOptimize(WebViews::Live());
  }
}
BENCHMARK(BM_WebViewWorkWithoutCheckout);

// The frame with the checkout page shown in a 540 x 800 frame, paced at 60 frames a second as
// the game runs: arg 0 a still page, 1 a page with a turning spinner (a new picture as often as
// the view takes one). The counters are the game thread's work per frame, without the pacing.
void BM_FrameWithCheckout(benchmark::State& state) {
  if (!HaveDisplay()) return state.SkipWithError("no display: run under xvfb-run");
  WebViews::SetLogSink([](int, std::string_view) {});
  WebViews::Configure(gf::webview::Mode::InApp, false);
  Game g;
  if (!g.Open()) return state.SkipWithError("no window");
  if (!WebViews::InAppAvailable()) return state.SkipWithError("the browser engine cannot start");
  auto templ = WebViews::CreateTemplate();
  templ->SetFrame({0, 80, 540, 800});
  auto view = templ->Copy();
  bool finished = false;
  view->onPageFinished = [&](int, const std::string&) { finished = true; };
  view->Load(CheckoutPage(state.range(0) != 0));
  auto until = [&](const std::function<bool()>& pred) {
    auto end = Clock::now() + std::chrono::seconds(30);
    while (!pred() && Clock::now() < end) {
      g.Frame();
      usleep(1000);
    }
    return pred();
  };
  if (!until([&] { return finished && view->picture(); })) return state.SkipWithError("the page did not load");
  for (int i = 0; i < 60; ++i) g.Frame();
  g.Reset();
  uint64_t last = view->picture()->version;
  int64_t pictures = 0, frames = 0;
  const auto period = std::chrono::microseconds(16667);
  auto next = Clock::now();
  for (auto _ : state) {
    g.Frame();
    ++frames;
    if (view->picture()->version != last) {
      last = view->picture()->version;
      ++pictures;
    }
    next += period;
    std::this_thread::sleep_until(next);
  }
  g.Report(state, frames);
  state.counters["pictures_per_s"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithCheckout)->Arg(0)->Arg(1)->UseRealTime()->Iterations(300);

}  // namespace
