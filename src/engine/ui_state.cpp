/*
 * Tracks open panels in one shared list of weak references, ordered by when each was last opened,
 * so the list keeps no panel alive.
 */
#include "engine/ui_state.hpp"

#include <algorithm>

namespace gf {

std::vector<Weak<GameObject>>& UiState::Panels() {
  static std::vector<Weak<GameObject>> panels;
  return panels;
}

void UiState::OpenPanel(GameObject* panel) {
  if (!panel) return;
  ClosePanel(panel);  // a panel shown again moves to the top
  Panels().emplace_back(panel);
}

void UiState::ClosePanel(GameObject* panel) {
  auto& p = Panels();
  // Also drops entries whose object is gone, so each open or close tidies the list.
  p.erase(std::remove_if(p.begin(), p.end(), [panel](const Weak<GameObject>& w) { return !w || w.get() == panel; }),
          p.end());
}

std::string UiState::TopPanel() {
  auto& p = Panels();
  for (auto it = p.rbegin(); it != p.rend(); ++it)
    if (GameObject* o = it->get(); o && !o->destroyed() && o->activeInHierarchy()) return o->name;
  return "";
}

bool UiState::IsOpen(const std::string& panelName) {
  for (auto& w : Panels())
    if (GameObject* o = w.get(); o && !o->destroyed() && o->activeInHierarchy() && o->name == panelName) return true;
  return false;
}

void UiState::Reset() {
  Panels().clear();
  lastNotice_.clear();
}

}  // namespace gf
