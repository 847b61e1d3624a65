#include "app/window_placement.hpp"

#include "platform/settings/player_prefs.hpp"

namespace {
constexpr const char* kX = "WindowX";
constexpr const char* kY = "WindowY";
constexpr const char* kW = "WindowWidth";
constexpr const char* kH = "WindowHeight";
constexpr const char* kMax = "WindowMaximized";
}  // namespace

void RestoreWindowPlacement(gf::video::VideoSystem* video, bool sizeGiven) {
  using gf::PlayerPrefs;
  if (!video || video->kind() != gf::video::VideoKind::Window || sizeGiven || !PlayerPrefs::HasKey(kW)) return;
  gf::video::WindowPlacement p;
  p.x = PlayerPrefs::GetInt(kX);
  p.y = PlayerPrefs::GetInt(kY);
  p.w = PlayerPrefs::GetInt(kW);
  p.h = PlayerPrefs::GetInt(kH);
  p.maximized = PlayerPrefs::GetInt(kMax) == 1;
  video->SetPlacement(p);  // refused when that place is on no display now: the window stays centred
}

void SaveWindowPlacement(gf::video::VideoSystem* video) {
  using gf::PlayerPrefs;
  gf::video::WindowPlacement p;
  if (!video || !video->GetPlacement(p)) return;
  // A maximised window keeps the size it had before, so un-maximising next time gives it back.
  PlayerPrefs::SetInt(kMax, p.maximized ? 1 : 0);
  if (p.maximized) return;
  PlayerPrefs::SetInt(kX, p.x);
  PlayerPrefs::SetInt(kY, p.y);
  PlayerPrefs::SetInt(kW, p.w);
  PlayerPrefs::SetInt(kH, p.h);
}
