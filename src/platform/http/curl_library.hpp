// libcurl, loaded on the first HTTP call instead of at start-up: linking it would load TLS,
// Kerberos, LDAP, SSH and their relocations before the first frame, for a game that may never
// go online in a session.
#pragma once
#include <curl/curl.h>

#include <string>

namespace gf::http {

// The curl functions the client uses, resolved once. The prototypes are curl.h's own.
#define GF_CURL_FUNCTIONS(X)                                                                        \
  X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror)      \
  X(easy_escape) X(free) X(slist_append) X(slist_free_all) X(url) X(url_set) X(url_get)           \
  X(url_cleanup) X(url_strerror) X(mime_init) X(mime_free) X(mime_addpart) X(mime_name)           \
  X(mime_data) X(mime_filename) X(mime_type) X(multi_init) X(multi_cleanup) X(multi_add_handle)   \
  X(multi_remove_handle) X(multi_perform) X(multi_info_read) X(multi_poll)

struct CurlLibrary {
#define GF_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
  GF_CURL_FUNCTIONS(GF_CURL_MEMBER)
#undef GF_CURL_MEMBER
};

// The loaded and initialised library, or null when it is missing or failed to start; then
// *why (when given) says what went wrong. Loads and logs the failure once per process.
const CurlLibrary* Curl(std::string* why = nullptr);

}  // namespace gf::http
