#include "progress/world_data.hpp"

#include "progress/data_loader.hpp"
#include "progress/level_button.hpp"

void WorldData::Start() {
  Maps.clear();
  const auto& all = DataLoader::DataPlayer;
  for (int i = 99 * world; i < 99 * world + 99 && i < static_cast<int>(all.size()); ++i)
    Maps.push_back(all[i]);
  dem = 0;
  if (!levelButton) return;
  for (int i = 0; i < 5; ++i) {
    for (int r = 0; r < 5; ++r) {
      for (int c = -1; c <= 2; ++c) {
        if (dem >= static_cast<int>(Maps.size())) return;
        gf::GameObject* b = gf::ObjectPool::Get().Spawn(
            levelButton, groupparent[i], {static_cast<float>(c), -1.15f * static_cast<float>(r), 0});
        if (auto* lb = b->GetComponent<level>()) {
          lb->map = Maps[dem];
          lb->Refresh();
        }
        ++dem;
      }
    }
  }
}
