// The checkout's web view at start-up: which path pages take, the frame-loop pump, the script
// step "web" and the report field "webview".
#pragma once
#include "app/options.hpp"

// After the display is open: headless runs and --webview browser take the system-browser path.
void SetUpWebView(const AppOptions& options);
