/*
 * Lays shown web pages over the game's frame and gives them their share of the player's input.
 * Route sends events to the captured, focused or underlying page and leaves the rest in the
 * caller's list. Draw keeps a streaming texture per page, uploads a picture only when its version
 * differs, and records a snapshot of the shown pages. Changed compares a fresh snapshot with that
 * record, so a page alone can call for a new frame. The textures belong to the renderer passed to
 * Draw, so Release must run before it is destroyed.
 */
#include "platform/video/sdl/sdl_web_view_layer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/webview/web_view.hpp"

namespace gf::video {
namespace {

using webview::WebView;

std::vector<WebView*> ShownViews() {
  std::vector<WebView*> shown;
  webview::WebViews::ForEachShown([&](WebView& v) { shown.push_back(&v); });
  return shown;
}

// The right and bottom edges are outside, so frames that merely touch do not both claim a point:
// with x = 0 and w = 100, 99.5 is inside and 100 is not.
bool Inside(const PxRect& r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// The keys a page needs that do not arrive as typed text.
bool PageKey(VKey k, webview::Key& out) {
  switch (k) {
    case VKey::Return: out = webview::Key::Return; return true;
    case VKey::Backspace: out = webview::Key::Backspace; return true;
    case VKey::Tab: out = webview::Key::Tab; return true;
    case VKey::Left: out = webview::Key::Left; return true;
    case VKey::Right: out = webview::Key::Right; return true;
    case VKey::Up: out = webview::Key::Up; return true;
    case VKey::Down: out = webview::Key::Down; return true;
    default: return false;
  }
}

// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Clamping first keeps 1.2 at 255
// instead of overflowing the byte.
Uint8 Byte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

void SdlWebViewLayer::Release() {
  for (auto& [view, tex] : textures_)
    if (tex.texture) SDL_DestroyTexture(tex.texture);
  // An empty map makes a second call do nothing, which matters because the destructor calls this
  // again.
  textures_.clear();
}

std::vector<SdlWebViewLayer::Drawn> SdlWebViewLayer::Current() {
  std::vector<Drawn> now;
  webview::WebViews::ForEachShown([&](WebView& v) {
    PxRect f = v.frame();
    const webview::PagePicture* p = v.picture();
    now.push_back({&v, p ? p->version : 0, f.x, f.y, f.w, f.h, v.spinnerVisible()});
  });
  return now;
}

bool SdlWebViewLayer::Changed() const {
  // A page hidden since the last Draw leaves drawn_ filled, so this shortcut is not taken and one
  // more frame is asked for without the page.
  if (drawn_.empty() && !webview::WebViews::Live()) return false;
  std::vector<Drawn> now = Current();
  // A spinner turns every frame.
  return now != drawn_ || std::any_of(now.begin(), now.end(), [](const Drawn& d) { return d.spinner; });
}

void SdlWebViewLayer::Route(std::vector<VideoEvent>& events, float drawableHeight) {
  if (!webview::WebViews::Live()) {
    captured_ = focused_ = nullptr;
    return;
  }
  std::vector<WebView*> shown = ShownViews();
  // Looks the address up without dereferencing it, since the view may already be destroyed. A
  // hidden page also fails and so loses capture and focus.
  auto alive = [&](WebView* v) { return v && std::find(shown.begin(), shown.end(), v) != shown.end(); };
  if (!alive(captured_)) captured_ = nullptr;
  if (!alive(focused_)) focused_ = nullptr;
  // The top-most page under a point: the newest shown one.
  auto under = [&](float x, float y) -> WebView* {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (Inside((*it)->frame(), x, y)) return *it;
    return nullptr;
  };

  using T = VideoEvent::Type;
  std::vector<VideoEvent> kept;
  kept.reserve(events.size());
  for (VideoEvent& e : events) {
    bool taken = false;
    switch (e.type) {
      case T::PointerDown:
      case T::PointerUp:
      case T::PointerMove: {
        lastX_ = e.x;
        // Events count y up from the bottom, frames count down from the top: with a height of 960,
        // y = 900 becomes 60.
        lastY_ = drawableHeight - e.y;
        // A drag stays with the page it began in, even outside its frame, so the position passed
        // on may be negative or beyond the page's size.
        WebView* target = captured_ ? captured_ : under(lastX_, lastY_);
        if (e.type == T::PointerDown) focused_ = target;  // a press outside every page takes focus back
        if (!target) break;
        PxRect f = target->frame();
        auto action = e.type == T::PointerDown ? webview::PointerAction::Down
                      : e.type == T::PointerUp ? webview::PointerAction::Up
                                               : webview::PointerAction::Move;
        target->Pointer(action, lastX_ - f.x, lastY_ - f.y);
        if (e.type == T::PointerDown) captured_ = target;
        if (e.type == T::PointerUp) captured_ = nullptr;
        taken = true;
        break;
      }
      case T::Wheel:
        // The wheel follows the last pointer position seen here, whichever page holds capture or
        // focus.
        if (WebView* target = under(lastX_, lastY_)) {
          PxRect f = target->frame();
          target->Scroll(lastX_ - f.x, lastY_ - f.y, e.wheel);
          taken = true;
        }
        break;
      case T::Key: {
        // The back key belongs to the page while one is shown: back a page, else ask to close.
        if (e.key == VKey::Escape) {
          WebView* top = focused_ ? focused_ : shown.back();
          if (top->CanGoBack()) top->GoBack();
          else top->RequestClose();
          taken = true;
          break;
        }
        if (!focused_ || e.key == VKey::F11) break;
        webview::Key k;
        if (PageKey(e.key, k)) {
          // A key event carries no up or down state, so the page gets the press and release
          // together.
          focused_->KeyPress(k, true);
          focused_->KeyPress(k, false);
        }
        taken = true;  // letters and the space arrive as text
        break;
      }
      case T::Text:
        if (!focused_) break;
        focused_->TextInput(e.text);
        taken = true;
        break;
      default: break;
    }
    if (!taken) kept.push_back(std::move(e));
  }
  events.swap(kept);
}

bool SdlWebViewLayer::Upload(SDL_Renderer* renderer, const WebView& view, Tex& tex) {
  const webview::PagePicture* p = view.picture();
  if (!p || !p->pixels || p->width <= 0 || p->height <= 0) return false;
  if (tex.texture && tex.version == p->version) return true;
  if (!tex.texture || tex.w != p->width || tex.h != p->height) {
    if (tex.texture) SDL_DestroyTexture(tex.texture);
    tex.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, p->width, p->height);
    // The texture is null here, so the next Draw tries again; this frame falls back to the
    // background colour.
    if (!tex.texture) return false;
    tex.w = p->width;
    tex.h = p->height;
  }
  SDL_UpdateTexture(tex.texture, nullptr, p->pixels, p->stride);
  // Pages are opaque over their background colour; a see-through background blends.
  SDL_SetTextureBlendMode(tex.texture, view.backgroundColor().a >= 1.f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  tex.version = p->version;
  return true;
}

void SdlWebViewLayer::DrawSpinner(SDL_Renderer* renderer, const SDL_FRect& frame) {
  // Twelve dots round the centre, the bright one turning once a second.
  const float r = std::min(frame.w, frame.h) * 0.04f + 6.f, dot = r * 0.28f;
  const float cx = frame.x + frame.w / 2, cy = frame.y + frame.h / 2;
  // Milliseconds within the second pick one of twelve steps: 500 gives 500 * 12 / 1000 = 6, the
  // dot at the bottom.
  const int lead = int((SDL_GetTicks() % 1000) * 12 / 1000);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (int i = 0; i < 12; ++i) {
    float a = float(i) * float(M_PI) / 6.f;
    // Steps since the lead passed this dot: with lead 2, dot 11 has age 3 and alpha 230 - 51 =
    // 179. The greatest age, 11, still leaves 43, so the alpha never goes below zero.
    int age = (lead - i + 12) % 12;
    SDL_SetRenderDrawColor(renderer, 90, 90, 90, Uint8(230 - age * 17));
    SDL_FRect d{cx + std::sin(a) * r - dot / 2, cy - std::cos(a) * r - dot / 2, dot, dot};
    SDL_RenderFillRectF(renderer, &d);
  }
}

bool SdlWebViewLayer::Draw(SDL_Renderer* renderer) {
  if (textures_.empty() && !webview::WebViews::Live()) {
    drawn_.clear();
    return false;
  }
  bool drew = false;
  drawn_ = Current();
  for (auto& [view, tex] : textures_) tex.used = false;
  // A clip rectangle left over from the game's drawing would cut the pages off.
  SDL_RenderSetClipRect(renderer, nullptr);
  webview::WebViews::ForEachShown([&](WebView& view) {
    PxRect f = view.frame();
    // Returning before used is set lets the sweep below free the texture of a page shrunk to
    // nothing.
    if (f.w <= 0 || f.h <= 0) return;
    SDL_FRect dst{f.x, f.y, f.w, f.h};
    Tex& tex = textures_[&view];
    tex.used = true;
    drew = true;
    if (Upload(renderer, view, tex)) {
      SDL_RenderCopyF(renderer, tex.texture, nullptr, &dst);
    } else {
      Rgba c = view.backgroundColor();
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
      SDL_RenderFillRectF(renderer, &dst);
    }
    if (view.spinnerVisible()) DrawSpinner(renderer, dst);
  });
  // Pages no longer shown give their textures back.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.used) {
      ++it;
      continue;
    }
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = textures_.erase(it);
  }
  return drew;
}

}  // namespace gf::video
