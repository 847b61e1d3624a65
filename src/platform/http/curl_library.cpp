/*
 * Opens the curl shared library at run time, fills a table of function pointers from it and runs
 * curl's global initialisation. Callers get the table, or null with the stored reason.
 */
#include "platform/http/curl_library.hpp"

#include <cstdio>

#include "platform/system/shared_library.hpp"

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
  SharedLibrary lib(GEMFALL_CURL_SONAME);
#define GF_CURL_RESOLVE(name) lib.Resolve(out.api.name, "curl_" #name);
  GF_CURL_FUNCTIONS(GF_CURL_RESOLVE)
#undef GF_CURL_RESOLVE
  out.why = lib.why();
  // A missing symbol leaves a null pointer in the table, so nothing may be called before this
  // test.
  if (!out.why.empty()) return out;
  if (out.api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    out.why = "curl_global_init failed";
    return out;
  }
  out.ok = true;
  return out;
}

}  // namespace

const CurlLibrary* Curl(std::string* why) {
  // The initialiser runs once, even with concurrent first calls, so a failed load is not tried
  // again.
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
