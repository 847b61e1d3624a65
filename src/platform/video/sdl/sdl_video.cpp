#include "platform/video/sdl/sdl_video.hpp"

#include <algorithm>
#include <cstdlib>

namespace gf::video {
namespace {

VKey MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return VKey::Escape;
    case SDLK_SPACE: return VKey::Space;
    case SDLK_a: return VKey::A;
    case SDLK_s: return VKey::S;
    case SDLK_d: return VKey::D;
    case SDLK_DOWN: return VKey::Down;
    case SDLK_UP: return VKey::Up;
    case SDLK_LEFT: return VKey::Left;
    case SDLK_RIGHT: return VKey::Right;
    case SDLK_F11: return VKey::F11;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VKey::Return;
    case SDLK_BACKSPACE: return VKey::Backspace;
    case SDLK_TAB: return VKey::Tab;
    default: return VKey::Other;
  }
}

VideoEvent Simple(VideoEvent::Type t) {
  VideoEvent e;
  e.type = t;
  return e;
}

void ScaleQualityHint() { SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear"); }

// Mesa's software rasteriser (llvmpipe) starts a drawing thread per processor and wakes all of
// them for every draw it hands over; for a phone-sized window whose frames mostly redraw a few
// small boxes, the waking and waiting costs more processor time than the drawing. A few threads
// draw a whole window well within a frame. A value the player set is kept; other drivers never
// read it.
void FewSoftwareRasteriserThreads() {
  constexpr const char* kThreads = "4";
  ::setenv("LP_NUM_THREADS", kThreads, 0);
}

// Room left for the window manager's title bar when a window is fitted to the desktop.
constexpr int kTitleBar = 40;

}  // namespace

std::unique_ptr<OffscreenVideo> OffscreenVideo::Create(const VideoOptions& o, std::string* error) {
  ScaleQualityHint();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    if (error) *error = SDL_GetError();
    SDL_FreeSurface(s);
    return nullptr;
  }
  std::unique_ptr<OffscreenVideo> v(new OffscreenVideo());
  v->renderer_ = std::make_unique<SdlRenderer>(r, s);
  v->renderer_->overlayChanged = [layer = &v->webViews_] { return layer->Changed(); };
  v->renderer_->SetArtCacheDir(o.artCacheDir);
  v->width_ = o.width;
  v->height_ = o.height;
  v->step_ = o.fixedStep;
  return v;
}

std::unique_ptr<WindowVideo> WindowVideo::Create(const VideoOptions& o, std::string* error) {
  // Touch arrives as finger events; the copies SDL would make in both directions are unwanted.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  ScaleQualityHint();
  FewSoftwareRasteriserThreads();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
  // A window taller or wider than the desktop would hide its lower buttons: shrink it, same shape.
  int width = o.width, height = o.height;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) FitSizeToArea(width, height, usable.w, usable.h - kTitleBar);
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, rflags);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);  // no GPU: still playable
  if (!r) {
    if (error) *error = SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  std::unique_ptr<WindowVideo> v(new WindowVideo());
  v->window_ = w;
  v->renderer_ = std::make_unique<SdlRenderer>(r, nullptr);
  v->renderer_->overlayChanged = [layer = &v->webViews_] { return layer->Changed(); };
  v->renderer_->SetArtCacheDir(o.artCacheDir);
  v->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  v->renderer_->UseKeptBackBuffer();
  v->keepFrames_ = o.keepFrames;
  v->step_ = o.fixedStep;
  SDL_StartTextInput();
  return v;
}

WindowVideo::~WindowVideo() {
  webViews_.Release();
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int WindowVideo::drawableWidth() const { return renderer_->outputWidth(); }
int WindowVideo::drawableHeight() const { return renderer_->outputHeight(); }

float WindowVideo::dpiScale() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? float(drawableWidth()) / float(w) : 1.f;
}

void WindowVideo::Translate(const SDL_Event& e, std::vector<VideoEvent>& out) {
  using T = VideoEvent::Type;
  const float dpi = dpiScale();
  const float dh = float(drawableHeight()), dw = float(drawableWidth());
  auto pointer = [&](T type, float wx, float wy) {
    VideoEvent ev;
    ev.type = type;
    ev.x = wx;
    ev.y = dh - wy;  // SDL counts down from the top; the game counts up from the bottom
    out.push_back(ev);
  };
  switch (e.type) {
    case SDL_QUIT: out.push_back(Simple(T::Quit)); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.push_back(Simple(T::Resized));
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back(Simple(T::FocusGained));
      // Uncovered or shown again: what was on screen may be gone, so the next frame is drawn.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)
        renderer_->Invalidate();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp, e.button.x * dpi, e.button.y * dpi);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer(T::PointerMove, e.motion.x * dpi, e.motion.y * dpi);
      break;
    case SDL_MOUSEWHEEL: {
      VideoEvent ev;
      ev.type = T::Wheel;
      ev.wheel = e.wheel.preciseY;
      out.push_back(ev);
      break;
    }
    // One finger is the pointer; others are ignored until it lifts.
    case SDL_FINGERDOWN:
      if (fingerDown_) break;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      pointer(T::PointerDown, e.tfinger.x * dw, e.tfinger.y * dh);
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_) pointer(T::PointerMove, e.tfinger.x * dw, e.tfinger.y * dh);
      break;
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
      fingerDown_ = false;
      pointer(T::PointerUp, e.tfinger.x * dw, e.tfinger.y * dh);
      break;
    case SDL_KEYDOWN: {
      VideoEvent ev;
      ev.type = T::Key;
      ev.key = MapKey(e.key.keysym.sym);
      if (ev.key == VKey::F11 && !e.key.repeat) ToggleFullscreen();
      out.push_back(ev);
      break;
    }
    case SDL_TEXTINPUT: {
      VideoEvent ev;
      ev.type = T::Text;
      ev.text = e.text.text;
      out.push_back(ev);
      break;
    }
    default: break;
  }
}

void WindowVideo::PollEvents(std::vector<VideoEvent>& out) {
  SDL_Event e;
  size_t first = out.size();
  while (SDL_PollEvent(&e)) Translate(e, out);
  if (first == 0) webViews_.Route(out, float(drawableHeight()));
  else {
    std::vector<VideoEvent> fresh(out.begin() + long(first), out.end());
    webViews_.Route(fresh, float(drawableHeight()));
    out.resize(first);
    out.insert(out.end(), fresh.begin(), fresh.end());
  }
}

void WindowVideo::Present() {
  if (webViews_.Draw(renderer_->sdl())) renderer_->BackBufferTouched();
  if (keepFrames_) renderer_->KeepFrame();
  if (!renderer_->PresentKept()) {
    SDL_RenderPresent(renderer_->sdl());
    return;
  }
  // A copy to the window does not wait for the refresh as a swap does: wait as an unchanged
  // frame would.
  Idle();
}

void WindowVideo::Idle() {
  // As long as a present with vsync would have waited: until one refresh after this frame began.
  // Input ends the wait at once, so an idle screen answers a tap no later than a busy one.
  int hz = 0;
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0) hz = mode.refresh_rate;
  const double period = hz >= 24 && hz <= 500 ? 1.0 / hz : step_;
  if (lastTick_ == 0) return;
  auto spent = [&] { return double(SDL_GetPerformanceCounter() - lastTick_) / double(SDL_GetPerformanceFrequency()); };
  const int ms = int((period - spent()) * 1000.0);
  if (ms >= 1) SDL_WaitEventTimeout(nullptr, ms);
  // A stream of pointer motion must not spin idle frames far faster than the screen refreshes.
  const double floor = period / 4 - spent();
  if (floor > 0.001) SDL_Delay(Uint32(floor * 1000.0));
}

double WindowVideo::NextFrameSeconds() {
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 now = SDL_GetPerformanceCounter();
  if (lastTick_ == 0) {
    lastTick_ = now;
    return step_;
  }
  double elapsed = double(now - lastTick_) / double(freq);
  if (!vsync_ && elapsed < step_) {
    // Without vsync, do not spin the CPU at hundreds of frames a second.
    SDL_Delay(Uint32((step_ - elapsed) * 1000.0));
    now = SDL_GetPerformanceCounter();
    elapsed = double(now - lastTick_) / double(freq);
  }
  lastTick_ = now;
  return elapsed;
}

bool WindowVideo::GetPlacement(WindowPlacement& out) const {
  const Uint32 f = SDL_GetWindowFlags(window_);
  if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) return false;
  out.maximized = (f & SDL_WINDOW_MAXIMIZED) != 0;
  SDL_GetWindowPosition(window_, &out.x, &out.y);
  SDL_GetWindowSize(window_, &out.w, &out.h);
  return out.w > 0 && out.h > 0;
}

bool WindowVideo::SetPlacement(const WindowPlacement& p) {
  if (p.w <= 0 || p.h <= 0) return false;
  // Only onto a display that is there now: a monitor unplugged since must not swallow it. The
  // top of the window, where the title bar is, decides which display.
  const SDL_Point centre{p.x + std::min(p.w / 2, 100), p.y + 20};
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(d, &usable) != 0 || !SDL_PointInRect(&centre, &usable)) continue;
    int w = p.w, h = p.h;
    FitSizeToArea(w, h, usable.w, usable.h - kTitleBar);
    const int x = std::clamp(p.x, usable.x, usable.x + usable.w - w);
    const int y = std::clamp(p.y, usable.y, std::max(usable.y, usable.y + usable.h - h));
    SDL_SetWindowSize(window_, w, h);
    SDL_SetWindowPosition(window_, x, y);
    if (p.maximized) SDL_MaximizeWindow(window_);
    return true;
  }
  return false;
}

void WindowVideo::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace gf::video
