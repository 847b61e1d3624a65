// SDL_image, loaded when a picture must first be rasterised or a PNG read or written, instead of
// at start-up: with the art already on disk in the cache nothing is rasterised, and the library
// would bring TIFF, JPEG, WebP, JPEG XL and AVIF readers' relocations and pages before the first
// frame for nothing.
#pragma once
#include <SDL2/SDL_image.h>

namespace gf::video {

// The IMG_ functions the renderer uses, resolved once. The prototypes are SDL_image.h's own.
#define GF_IMAGE_FUNCTIONS(X) X(Init) X(Load) X(LoadSizedSVG_RW) X(SavePNG)

struct ImageLibrary {
#define GF_IMAGE_MEMBER(name) decltype(&::IMG_##name) name = nullptr;
  GF_IMAGE_FUNCTIONS(GF_IMAGE_MEMBER)
#undef GF_IMAGE_MEMBER
};

// The loaded library, initialised for PNG; null when it is missing or lacks a function, which
// is said once on stderr. Loads once per process; call from the frame thread.
const ImageLibrary* SdlImage();

}  // namespace gf::video
