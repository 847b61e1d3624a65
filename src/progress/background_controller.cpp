#include "progress/background_controller.hpp"

#include <string>

#include "platform/settings/player_prefs.hpp"

void BackgroundController::Start() {
  const int index = gf::PlayerPrefs::GetInt("EffectThisTime", 0);
  const int count = gameObject()->childCount();
  // A stored index the scene has no effect for shows none rather than failing.
  shown = index >= 0 && index < count ? index : -1;
  if (shown < 0)
    gf::Log::Warning("<color=yellow>No background effect " + std::to_string(index) + " among " +
                     std::to_string(count) + "</color>");
  for (int i = 0; i < count; ++i) gameObject()->children()[i]->SetActive(i == shown);
}
