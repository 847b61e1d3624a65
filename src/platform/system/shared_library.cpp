#include "platform/system/shared_library.hpp"

#include <dlfcn.h>

namespace gf {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
  // Bound lazily, as a linked library would be: binding every function of the library and of
  // the ones under it at once costs a good part of a big library's load, for functions never called.
  handle_ = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!handle_) {
    const char* e = dlerror();
    openError_ = "could not load " + soname_ + ": " + (e ? e : "unknown error");
  }
}

void* SharedLibrary::Find(const char* symbol) {
  if (!handle_) return nullptr;
  void* fn = dlsym(handle_, symbol);
  if (!fn) missing_ += (missing_.empty() ? "" : ", ") + std::string(symbol);
  return fn;
}

std::string SharedLibrary::why() const {
  if (!openError_.empty()) return openError_;
  if (!missing_.empty()) return soname_ + " is too old, it lacks " + missing_;
  return {};
}

}  // namespace gf
