#include "platform/video/sdl/glx_sub_present.hpp"

#include <atomic>
#include <cstring>

namespace gf::video {
namespace {

// Xlib's error event, as far as it is read here (the layout Xlib has kept since X11R4).
struct XErrorLike {
  int type;
  void* display;
  unsigned long resourceid, serial;
  unsigned char error_code, request_code, minor_code;
};
using XErrorHandler = int (*)(void*, XErrorLike*);
using SetHandlerFn = XErrorHandler (*)(XErrorHandler);
using QueryExtensionFn = int (*)(void*, const char*, int*, int*, int*);

XErrorHandler previous = nullptr;
std::atomic<int> shmOpcode{-1};
std::atomic<bool> failed{false};

// A copy whose box outgrew a back buffer the window system had just resized fails with an
// error that Xlib's default handler would end the program for; the frame is redrawn whole anyway.
int OnXError(void* display, XErrorLike* e) {
  constexpr unsigned char kShmPutImage = 3;
  if (e && e->request_code == shmOpcode.load() && e->minor_code == kShmPutImage) {
    failed = true;
    return 0;
  }
  return previous ? previous(display, e) : 0;
}

void CatchCopyErrors(void* display) {
  static bool done = false;
  if (done) return;
  done = true;
  void* x11 = SDL_LoadObject("libX11.so.6");
  auto setHandler = x11 ? reinterpret_cast<SetHandlerFn>(SDL_LoadFunction(x11, "XSetErrorHandler")) : nullptr;
  auto query = x11 ? reinterpret_cast<QueryExtensionFn>(SDL_LoadFunction(x11, "XQueryExtension")) : nullptr;
  int opcode = 0, event = 0, error = 0;
  if (!setHandler || !query || !query(display, "MIT-SHM", &opcode, &event, &error)) return;
  shmOpcode = opcode;
  previous = setHandler(OnXError);
}

}  // namespace

bool DrawsOnSoftwareRasteriser() {
  using StringFn = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<StringFn>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned kRenderer = 0x1F01;  // GL_RENDERER
  const char* name = reinterpret_cast<const char*>(getString(kRenderer));
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
}

GlxSubPresent::GlxSubPresent(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  const char* driver = SDL_GetCurrentVideoDriver();
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strcmp(info.name, "opengl") != 0 || !driver ||
      std::strcmp(driver, "x11") != 0)
    return;
  using ExtensionsFn = const char* (*)(void*, int);
  using ContextFn = void* (*)();
  using QueryContextFn = int (*)(void*, void*, int, int*);
  auto extensions = reinterpret_cast<ExtensionsFn>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto context = reinterpret_cast<ContextFn>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
  auto queryContext = reinterpret_cast<QueryContextFn>(SDL_GL_GetProcAddress("glXQueryContext"));
  auto display = reinterpret_cast<DisplayFn>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  auto drawable = reinterpret_cast<DrawableFn>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto flush = reinterpret_cast<FlushFn>(SDL_GL_GetProcAddress("glFlush"));
  if (!extensions || !context || !queryContext || !display || !drawable || !flush) return;
  // Only where filling pixels is what costs: a GPU swaps whole frames for next to nothing.
  if (!DrawsOnSoftwareRasteriser()) return;
  constexpr int kScreen = 0x800C;  // GLX_SCREEN
  int screen = 0;
  void* dpy = display();
  void* ctx = context();
  if (!dpy || !ctx || queryContext(dpy, ctx, kScreen, &screen) != 0) return;
  const char* ext = extensions(dpy, screen);
  if (!ext || !std::strstr(ext, "GLX_MESA_copy_sub_buffer")) return;
  auto copy = reinterpret_cast<CopyFn>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (!copy) return;
  CatchCopyErrors(dpy);
  copy_ = copy;
  display_ = display;
  drawable_ = drawable;
  flush_ = flush;
}

void GlxSubPresent::Copy(const SDL_Rect& box, int backHeight) const {
  flush_();
  // GLX counts up from the bottom-left.
  if (box.w > 0 && box.h > 0) copy_(display_(), drawable_(), box.x, backHeight - (box.y + box.h), box.w, box.h);
}

bool GlxSubPresent::TakeFailure() { return failed.exchange(false); }

}  // namespace gf::video
