#include "app/window_placement.hpp"

#include "util/stored_keys.hpp"

void RestoreWindowPlacement(gf::video::VideoSystem* video, bool sizeGiven) {
  using namespace StoredKeys;
  if (!video || video->kind() != gf::video::VideoKind::Window || sizeGiven || !gf::PlayerPrefs::HasKey(WindowWidth.name))
    return;
  gf::video::WindowPlacement p;
  p.x = WindowX.Get();
  p.y = WindowY.Get();
  p.w = WindowWidth.Get();
  p.h = WindowHeight.Get();
  p.maximized = WindowMaximized.Get() == 1;
  video->SetPlacement(p);  // refused when that place is on no display now: the window stays centred
}

void SaveWindowPlacement(gf::video::VideoSystem* video) {
  using namespace StoredKeys;
  gf::video::WindowPlacement p;
  if (!video || !video->GetPlacement(p)) return;
  // A maximised window keeps the size it had before, so un-maximising next time gives it back.
  WindowMaximized.Set(p.maximized ? 1 : 0);
  if (p.maximized) return;
  WindowX.Set(p.x);
  WindowY.Set(p.y);
  WindowWidth.Set(p.w);
  WindowHeight.Set(p.h);
}
