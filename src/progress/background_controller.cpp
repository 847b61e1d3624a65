#include "progress/background_controller.hpp"

#include <string>

#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "util/stored_keys.hpp"

void BackgroundController::Start() {
  const int index = StoredKeys::EffectThisTime.Get();
  const int count = gameObject()->childCount();
  // A stored index the scene has no effect for shows none rather than failing.
  shown = index >= 0 && index < count ? index : -1;
  if (shown < 0)
    gf::Log::Warning("<color=yellow>No background effect " + std::to_string(index) + " among " +
                     std::to_string(count) + "</color>");
  for (int i = 0; i < count; ++i) gameObject()->children()[i]->SetActive(i == shown);
}
