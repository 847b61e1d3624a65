/*
 * Turns a list of clip names into loaded clips, first making sure Resources has a root folder,
 * since each path is built from it.
 */
#include "frontend/sound_clip_loader.hpp"

#include "engine/log.hpp"
#include "engine/resources.hpp"
#include "frontend/sound_clips.hpp"

namespace SoundClipLoader {

void DefaultGeneratedRoot() {
#ifdef GEMFALL_GENERATED_DIR
  if (gf::Resources::generatedRoot().empty()) gf::Resources::SetGeneratedRoot(GEMFALL_GENERATED_DIR);
#endif
}

std::vector<std::shared_ptr<gf::audio::AudioClip>> Load(const std::string_view* names, size_t count, As as) {
  DefaultGeneratedRoot();
  auto& system = gf::audio::AudioSystem::Get();
  std::vector<std::shared_ptr<gf::audio::AudioClip>> clips;
  for (size_t i = 0; i < count; ++i) {
    const std::string path = gf::Resources::GeneratedPath(SoundClipNames::RelativePath(names[i]));
    std::string why;
    auto clip = as == As::Effect ? system.LoadEffect(path, &why) : system.LoadMusic(path, &why);
    // A failed load is logged and its null still goes into the list, so later clips keep their
    // index: if entry 2 fails, entry 3 stays at 3.
    if (!clip) gf::Log::Warning("<color=yellow>sound clip missing: " + why + "</color>");
    clips.push_back(std::move(clip));
  }
  return clips;
}

}  // namespace SoundClipLoader
