#include "platform/audio/sdl/mixer_library.hpp"

#include <map>

#include "platform/system/shared_library.hpp"

#ifndef GEMFALL_MIXER_SONAME
#define GEMFALL_MIXER_SONAME "libSDL2_mixer-2.0.so.0"
#endif

namespace gf::audio {
namespace {

struct Loaded {
  MixerLibrary api;
  std::string why;  // empty when usable
};

Loaded Load(const std::string& soname) {
  Loaded out;
  SharedLibrary lib(soname.c_str());
#define GF_MIXER_RESOLVE(name) lib.Resolve(out.api.name, "Mix_" #name);
  GF_MIXER_FUNCTIONS(GF_MIXER_RESOLVE)
#undef GF_MIXER_RESOLVE
  out.why = lib.why();
  return out;
}

}  // namespace

const char* DefaultMixerName() { return GEMFALL_MIXER_SONAME; }

// Sound is driven from the frame thread only, so the table needs no lock. It is never destroyed:
// the process-wide backend, made before it, still closes its device through it at exit.
const MixerLibrary* Mixer(const std::string& soname, std::string* why) {
  static auto& loaded = *new std::map<std::string, Loaded>;
  auto it = loaded.find(soname);
  if (it == loaded.end()) it = loaded.emplace(soname, Load(soname)).first;
  if (!it->second.why.empty()) {
    if (why) *why = it->second.why;
    return nullptr;
  }
  return &it->second.api;
}

}  // namespace gf::audio
