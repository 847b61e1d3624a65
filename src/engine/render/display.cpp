/*
 * Connects a video backend to the frame loop. Open creates the backend and installs two World
 * hooks: one turns backend events into Input calls, the other draws the collected renderables
 * through a Painter. Both hooks capture the Display, so Close must unhook them before the object
 * goes away, which the destructor ensures. The window size is shared with the rest of the engine
 * through Screen.
 */
#include "engine/render/display.hpp"

#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/render/renderable.hpp"
#include "engine/world.hpp"

namespace gf {
namespace {

Key ToKey(video::VKey k) {
  switch (k) {
    case video::VKey::Escape: return Key::Escape;
    case video::VKey::Space: return Key::Space;
    case video::VKey::A: return Key::A;
    case video::VKey::S: return Key::S;
    case video::VKey::D: return Key::D;
    case video::VKey::Down: return Key::Down;
    case video::VKey::Up: return Key::Up;
    case video::VKey::Left: return Key::Left;
    case video::VKey::Right: return Key::Right;
    case video::VKey::F11: return Key::F11;
    case video::VKey::Return: return Key::Return;
    case video::VKey::Backspace: return Key::Backspace;
    case video::VKey::Tab: return Key::Tab;
    default: return Key::Other;
  }
}

}  // namespace

Display::~Display() { Close(); }

bool Display::Open(video::VideoKind kind, const video::VideoOptions& options, std::string* error) {
  // Closing first makes reopening possible; if creation then fails, no backend and no hooks of
  // this Display remain.
  Close();
  video_ = video::VideoSystem::Create(kind, options, error);
  if (!video_) return false;
  current_ = this;
  quit_ = false;
  UpdateScreen();
  auto& w = World::Get();
  w.pollInput = [this] { PollInput(); };
  // Every backend draws, the null one into nothing, so headless runs take the same paths.
  w.render = [this] { Render(); };
  return true;
}

void Display::Close() {
  // Only the current Display clears the hooks. If another one was opened later, the hooks belong
  // to it and must survive this Close.
  if (current_ == this) {
    current_ = nullptr;
    World::Get().pollInput = nullptr;
    World::Get().render = nullptr;
  }
  video_.reset();
}

void Display::UpdateScreen() {
  if (!video_) return;
  Screen::width = video_->drawableWidth();
  Screen::height = video_->drawableHeight();
  Screen::dpiScale = video_->dpiScale();
}

void Display::PollInput() {
  // Runs even without a backend, so the last frame's presses do not linger.
  Input::BeginFrame();
  if (!video_) return;
  events_.clear();
  video_->PollEvents(events_);
  using T = video::VideoEvent::Type;
  for (const auto& e : events_) {
    switch (e.type) {
      case T::Quit: quit_ = true; break;
      case T::Resized:
        // Updated at once, so later events in this batch are handled with the new size in Screen.
        // The call after the loop covers size or scale changes that came without an event.
        UpdateScreen();
        video_->renderer()->Invalidate();
        break;
      case T::FocusGained: Input::FocusGained(); break;
      case T::PointerDown: Input::PointerPress({e.x, e.y}); break;
      case T::PointerUp: Input::PointerRelease({e.x, e.y}); break;
      case T::PointerMove: Input::PointerMove({e.x, e.y}); break;
      case T::Key: Input::KeyPress(ToKey(e.key)); break;
      case T::Text: Input::Text(e.text); break;
      case T::Wheel: Input::Scroll(e.wheel); break;
    }
  }
  UpdateScreen();
}

void Display::Render() {
  if (!video_ || !video_->FrameWanted()) return;
  video::Renderer* r = video_->renderer();
  r->BeginFrame();
  Color bg = Camera::main ? Camera::main->background : Color::Black();
  r->Clear({bg.r, bg.g, bg.b, 1});
  // Static so that the lists keep their storage between frames.
  static thread_local std::vector<Renderable*> world, canvas;
  Renderable::Collect(world, canvas);
  Painter painter(*r, Camera::main);
  // World renderables are drawn first, so the canvas ones land on top.
  painter.SetSpace(RenderSpace::World);
  for (Renderable* x : world) x->Draw(painter);
  painter.SetSpace(RenderSpace::Canvas);
  for (Renderable* x : canvas) x->Draw(painter);
  // Clip boxes live inside the painter, which ends with this function, so the renderer must not be
  // left pointing at one.
  r->SetClip(nullptr);
  // A frame that draws just what is on screen is neither drawn nor presented; the loop still
  // waits for the next refresh (or for input), so the pace and the latency stay as they were.
  if (r->EndFrame()) {
    video_->Present();
    ++framesDrawn_;
  } else {
    video_->Idle();
    ++framesSkipped_;
  }
}

bool Display::SaveScreenshot(const std::string& pngPath) {
  // Refuses until a frame has been presented, as there is no picture to save before that.
  return video_ && framesDrawn_ > 0 && video_->renderer()->SaveLastFrame(pngPath);
}

}  // namespace gf
