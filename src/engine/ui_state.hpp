// What the player is looking at: the open panels, top-most last, and the last notice shown.
#pragma once
#include <string>
#include <vector>

#include "engine/game_object.hpp"

namespace gf {

class UiState {
 public:
  // A panel calls OpenPanel when it is shown and ClosePanel when it hides; a panel whose object
  // was destroyed or deactivated drops out by itself.
  static void OpenPanel(GameObject* panel);
  static void ClosePanel(GameObject* panel);
  // The name of the top-most panel still open, or "".
  static std::string TopPanel();
  static bool IsOpen(const std::string& panelName);

  // Every on-screen notice records its text here (colour markup kept).
  static void Notice(const std::string& text) { lastNotice_ = text; }
  static const std::string& lastNotice() { return lastNotice_; }

  static void Reset();

 private:
  static std::vector<Weak<GameObject>>& Panels();
  static inline std::string lastNotice_;
};

}  // namespace gf
