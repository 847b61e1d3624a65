#include "app/game_start.hpp"
#include "engine/engine.hpp"

int main() {
  AppOptions o;
  o.backend = AppOptions::Backend::Headless;
  if (!StartGame(o)) return 1;
  for (int i = 0; i < 10; ++i) gf::World::Get().RunFrame(1.0 / 60);
  return 0;
}
