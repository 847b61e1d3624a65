/*
 * Fills one static table of SDL_image function pointers on first use, from a library opened at run
 * time.
 */
#include "platform/video/sdl/image_library.hpp"

#include <cstdio>
#include <string>

#include "platform/system/shared_library.hpp"

#ifndef GEMFALL_IMAGE_SONAME
#define GEMFALL_IMAGE_SONAME "libSDL2_image-2.0.so.0"
#endif

namespace gf::video {

const ImageLibrary* SdlImage() {
  // A failed load is kept as null too, so later calls neither retry nor print again.
  static const ImageLibrary* const loaded = []() -> const ImageLibrary* {
    // Static because the returned pointer must outlive this lambda.
    static ImageLibrary api;
    SharedLibrary lib(GEMFALL_IMAGE_SONAME);
#define GF_IMAGE_RESOLVE(name) lib.Resolve(api.name, "IMG_" #name);
    GF_IMAGE_FUNCTIONS(GF_IMAGE_RESOLVE)
#undef GF_IMAGE_RESOLVE
    if (const std::string why = lib.why(); !why.empty()) {
      std::fprintf(stderr, "[error] video: %s; pictures that are not in the art cache cannot be drawn\n", why.c_str());
      return nullptr;
    }
    api.Init(IMG_INIT_PNG);
    return &api;
  }();
  return loaded;
}

}  // namespace gf::video
