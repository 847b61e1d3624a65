#include "progress/world_data.hpp"

#include <algorithm>

#include "engine/input.hpp"
#include "engine/time.hpp"
#include "progress/data_loader.hpp"
#include "progress/level_button.hpp"
#include "progress/selection_touch.hpp"
#include "util/stored_keys.hpp"

void WorldData::Start() {
  Maps.clear();
  const auto& all = DataLoader::DataPlayer;
  for (int i = 99 * world; i < 99 * world + 99 && i < static_cast<int>(all.size()); ++i)
    Maps.push_back(all[i]);
  dem = 0;
  pagesLeft_.clear();
  if (!levelButton) return;
  // The page the map opens on: the one the selection's touch control slides the strip to.
  const int shown = std::clamp(StoredKeys::MapPage(std::clamp(world, 0, 2) + 1).Get(), 0, kPages - 1);
  // Nearest first, the lower of two as near: a map opening on its first page makes its pages
  // in page order.
  for (int d = 1; d < kPages; ++d)
    for (int p : {shown - d, shown + d})
      if (p >= 0 && p < kPages) pagesLeft_.push_back(p);
  BuildPage(shown);
  startFrame_ = gf::Time::frameCount;
}

void WorldData::Update() {
  if (pagesLeft_.empty()) return;
  using gf::Input;
  if (Input::GetMouseButtonDown() || Input::GetMouseButton() || Input::GetMouseButtonUp() ||
      Input::scrollDelta() != 0 || SelectMapTouch::isMove) {
    BuildAll();
    return;
  }
  // The first frame has made its page already.
  if (gf::Time::frameCount == startFrame_) return;
  const int page = pagesLeft_.front();
  pagesLeft_.erase(pagesLeft_.begin());
  BuildPage(page);
}

void WorldData::BuildAll() {
  while (!pagesLeft_.empty()) {
    const int page = pagesLeft_.front();
    pagesLeft_.erase(pagesLeft_.begin());
    BuildPage(page);
  }
}

void WorldData::BuildPage(int page) {
  if (page < 0 || page >= kPages) return;
  for (int k = 0; k < kPerPage; ++k) {
    const int index = page * kPerPage + k;
    if (index >= static_cast<int>(Maps.size())) return;
    const int r = k / 4, c = k % 4 - 1;
    gf::GameObject* b = gf::ObjectPool::Get().Spawn(
        levelButton, groupparent[page], {static_cast<float>(c), -1.15f * static_cast<float>(r), 0});
    if (auto* lb = b->GetComponent<level>()) {
      lb->map = Maps[static_cast<size_t>(index)];
      lb->Refresh();
    }
    ++dem;
  }
}
