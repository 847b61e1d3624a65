// DataLoader: reads the progress list when the world selection opens and marks worlds open/locked.
#pragma once
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "progress/player.hpp"

namespace gf {
class GameObject;
}  // namespace gf

class DataLoader : public gf::Component {
 public:
  static inline std::vector<Player> DataPlayer;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { DataPlayer.clear(); }

  // World buttons in world order: touch area, child 0 lock picture, child 1 caption.
  gf::GameObject* worlds[3] = {nullptr, nullptr, nullptr};
  // Caption text and open state per world, as last set by setWorldUnlock.
  std::string captions[3];
  bool open[3] = {false, false, false};

  void Start() override;
  void setWorldUnlock();
  static int UnlockCount(const std::vector<Player>& list, int worldindex);
  // The loading step on its own: fills DataPlayer from the stored record.
  static void LoadProgress();
};
