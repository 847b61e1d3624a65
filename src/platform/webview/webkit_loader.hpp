// The WebKitGTK backend lives in its own loadable module, so a run that opens no checkout never
// loads GTK or WebKit; this finds and loads it on the first checkout.
#pragma once
#include <memory>
#include <string>

#include "platform/webview/web_view.hpp"

namespace gf::webview {

// Loads nothing yet: Start() loads the module and starts the engine.
std::unique_ptr<Backend> MakeWebKitBackend();

// Where the module is looked for, first match wins: $GEMFALL_WEBKIT_MODULE, beside the program,
// PREFIX/lib/gemfall for an installed program, then the build folder it was built in.
std::string WebKitModuleName();

// The module's one exported function: a new backend (engine not started yet).
using WebKitModuleEntry = Backend* (*)();
inline constexpr const char* kWebKitModuleEntry = "gemfall_webkit_backend_create";

}  // namespace gf::webview
