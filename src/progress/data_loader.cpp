/*
 * Copies the stored level record into a shared static list and marks three world buttons from it.
 * Start loads before it marks, because setWorldUnlock reads only that list and would show every
 * world as locked if it were empty. A world counts as open when its first level is unlocked.
 */
#include "progress/data_loader.hpp"

#include "engine/engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "progress/player_data_serializer.hpp"

void DataLoader::LoadProgress() {
  DataPlayer.clear();
  auto record = PlayerDataSerializer::EnsureRecord();
  record.resize(std::min<size_t>(record.size(), PlayerDataSerializer::kLevels));
  DataPlayer = std::move(record);
}

void DataLoader::Start() {
  LoadProgress();
  setWorldUnlock();
}

int DataLoader::UnlockCount(const std::vector<Player>& list, int worldindex) {
  int count = 0;
  // World 1 covers indexes 99 to 197; a shorter list is counted up to its end.
  for (int i = 99 * worldindex; i < 99 * worldindex + 99 && i < static_cast<int>(list.size()); ++i)
    if (list[i].UnLocked) ++count;
  return count;
}

void DataLoader::setWorldUnlock() {
  for (int w = 0; w < 3; ++w) {
    const size_t first = static_cast<size_t>(99 * w);
    // The size check makes a world beyond the end of the list locked.
    open[w] = first < DataPlayer.size() && DataPlayer[first].UnLocked;
    captions[w] = open[w] ? std::to_string(UnlockCount(DataPlayer, w)) + "/99" : "Locked";
    gf::GameObject* button = worlds[w];
    if (!button) continue;
    if (auto* emblem = button->GetComponent<gf::SpriteRenderer>())
      emblem->color = open[w] ? gf::Color::White() : gf::Color{0.45f, 0.45f, 0.55f, 1.f};
    if (open[w]) {
      if (button->childCount() > 0) button->children()[0]->SetActive(false);
    } else if (auto* area = button->GetComponent<gf::TouchArea2D>()) {
      area->SetEnabled(false);
    }
    if (button->childCount() > 1)
      if (auto* caption = button->children()[1]->GetComponent<gf::TextCaption>())
        caption->text = captions[w];
  }
}
