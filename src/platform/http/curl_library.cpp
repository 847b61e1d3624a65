#include "platform/http/curl_library.hpp"

#include <dlfcn.h>

#include <cstdio>

#ifndef GEMFALL_CURL_SONAME
#define GEMFALL_CURL_SONAME "libcurl.so.4"
#endif

namespace gf::http {
namespace {

struct Loaded {
  CurlLibrary api;
  bool ok = false;
  std::string why;
};

Loaded Load() {
  Loaded out;
  // Never unloaded: curl's global state and the TLS library stay until exit.
  void* handle = dlopen(GEMFALL_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    out.why = std::string("could not load ") + GEMFALL_CURL_SONAME + ": " + (e ? e : "unknown error");
    return out;
  }
  std::string missing;
#define GF_CURL_RESOLVE(name)                                                                    \
  out.api.name = reinterpret_cast<decltype(out.api.name)>(dlsym(handle, "curl_" #name));         \
  if (!out.api.name) missing += (missing.empty() ? "curl_" : ", curl_") + std::string(#name);
  GF_CURL_FUNCTIONS(GF_CURL_RESOLVE)
#undef GF_CURL_RESOLVE
  if (!missing.empty()) {
    out.why = std::string(GEMFALL_CURL_SONAME) + " is too old, it lacks " + missing;
    return out;
  }
  if (out.api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    out.why = "curl_global_init failed";
    return out;
  }
  out.ok = true;
  return out;
}

}  // namespace

const CurlLibrary* Curl(std::string* why) {
  static const Loaded loaded = [] {
    Loaded l = Load();
    if (!l.ok) std::fprintf(stderr, "[error] http: %s; nothing can be sent or fetched\n", l.why.c_str());
    return l;
  }();
  if (!loaded.ok) {
    if (why) *why = loaded.why;
    return nullptr;
  }
  return &loaded.api;
}

}  // namespace gf::http
