// Shown web views inside the game's window: their pages drawn over the frame, and the player's
// pointer, wheel, keys and typing in a page's frame handed to that page instead of the game.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/video/video_event.hpp"

namespace gf::webview {
class WebView;
}

namespace gf::video {

class SdlWebViewLayer {
 public:
  SdlWebViewLayer() = default;
  ~SdlWebViewLayer() { Release(); }
  // Gives every texture back; called before the renderer goes.
  void Release();
  SdlWebViewLayer(const SdlWebViewLayer&) = delete;
  SdlWebViewLayer& operator=(const SdlWebViewLayer&) = delete;

  // Takes out of events what belongs to a shown page and hands it over; the rest stays, in
  // order. Pointer positions are drawable pixels from the bottom-left, as the events carry them.
  // Does nothing while no page is shown.
  void Route(std::vector<VideoEvent>& events, float drawableHeight);

  // Draws every shown page over the frame just drawn, before it is presented; false when it drew
  // nothing.
  bool Draw(SDL_Renderer* renderer);

  // What Draw would draw differs from what it drew last: a new picture of a page, a page shown,
  // hidden or moved, a turning spinner. The frame must be presented even if the game's part of
  // it is unchanged.
  bool Changed() const;

 private:
  struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t version = 0;
    bool used = false;
  };
  bool Upload(SDL_Renderer* renderer, const webview::WebView& view, Tex& tex);
  static void DrawSpinner(SDL_Renderer* renderer, const SDL_FRect& frame);

  struct Drawn {
    const webview::WebView* view;
    uint64_t version;
    float x, y, w, h;
    bool spinner;
    bool operator==(const Drawn&) const = default;
  };
  static std::vector<Drawn> Current();

  std::unordered_map<const webview::WebView*, Tex> textures_;
  std::vector<Drawn> drawn_;  // what the last Draw drew
  webview::WebView* captured_ = nullptr;  // the pointer went down in this page
  webview::WebView* focused_ = nullptr;   // keys and typing go here
  float lastX_ = 0, lastY_ = 0;           // the pointer, top-left origin
};

}  // namespace gf::video
