#include "app/ui_report.hpp"

#include "engine/report.hpp"
#include "engine/ui_state.hpp"
#include "util/stored_keys.hpp"

void RegisterUiReport() {
  gf::Report::Set("panel", [] { return nlohmann::ordered_json(gf::UiState::TopPanel()); });
  gf::Report::Set("notice", [] { return nlohmann::ordered_json(gf::UiState::lastNotice()); });
  // The stored switches as the settings panel writes them (0 off, 1 on).
  gf::Report::Set("music", [] { return nlohmann::ordered_json(StoredKeys::Music.Get()); });
  gf::Report::Set("sound", [] { return nlohmann::ordered_json(StoredKeys::Sound.Get()); });
}
