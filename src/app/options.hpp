// The game's command-line options, as parsed by main().
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
  enum class Backend { Window, Offscreen, Headless };
  Backend backend = Backend::Window;
  std::string configPath;   // --config, else $GEMFALL_CONFIG
  std::string dataDir;      // --data-dir
  int windowWidth = 540, windowHeight = 960;  // --window WxH
  bool windowGiven = false;                    // --window was on the command line
  std::optional<uint64_t> seed;               // --seed
  std::string scene;        // --scene NAME
  std::optional<int> level; // --level N
  bool classic = false;     // --classic
  bool autoplay = false;    // --autoplay or --autoplay=hint
  bool autoplayHint = false; // --autoplay=hint: the first hint found, played at once
  double botPace = 1.0;     // --bot-pace SECONDS: stillness the bot waits before each move
  std::string recordPath;   // --record FILE
  std::string replayPath;   // --replay FILE
  std::optional<int64_t> frames;      // --frames N
  std::optional<double> quitAfter;    // --quit-after SECONDS
  // Whether the run ends with its auto-played level; unset, it does without a frame or time
  // limit. A replay sets it from the record, whose frame count is a limit of its own.
  std::optional<bool> autoplayFinish;
  std::string screenshotPath;         // --screenshot PATH
  bool report = false;                // --report
  std::string scriptPath;             // --script FILE
  std::string logLevel = "info";      // --log-level
  std::string webViewMode;            // --webview inapp|browser, else $GEMFALL_WEBVIEW, else inapp
};
