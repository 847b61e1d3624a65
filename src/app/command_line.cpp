/*
 * Turns the argument list into options in one pass over two tables, one for options that stand
 * alone and one for those that take a value. A handler in the second table returns false to refuse
 * its value, and the loop turns that into the error text. Rules between options are checked after
 * the loop, so the order of arguments does not matter to them. The backend is settled last, from
 * two local switches.
 */
#include "app/command_line.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/webview/web_view.hpp"

namespace {

// The whole text has to be the number: "12" passes, while "", "12x", " 12" and "+12" fail, and so
// does a value that does not fit T.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSeconds(const std::string& s, double& out) {
  if (!ParseNumber(s, out)) return false;
  // from_chars also reads "inf" and "nan" into a double, so a successful parse is not enough here.
  return std::isfinite(out) && out >= 0;
}

// "540x960" splits at the x into 540 and 960; "540x" fails because its second half is empty. Both
// sides must lie in 64 to 16384. The outputs may already be written when this returns false, so
// they count only on success.
bool ParseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  if (!ParseNumber(s.substr(0, x), w) || !ParseNumber(s.substr(x + 1), h)) return false;
  return w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
}

}  // namespace

// This text is kept by hand: a change to a handler's range, such as the 297 levels, or to a
// default has to be repeated here.
std::string UsageText() {
  return "Usage: gemfall [options]\n"
         "  --help                 show this text and exit\n"
         "  --version              show the version and exit\n"
         "  --config FILE          server configuration (default: $GEMFALL_CONFIG)\n"
         "  --data-dir DIR         player data folder (default: $XDG_DATA_HOME/gemfall)\n"
         "  --headless             no output at all, fixed 1/60 s frames\n"
         "  --offscreen            draw into memory, no display needed\n"
         "  --window WxH           window or picture size (default 540x960)\n"
         "  --seed N               fix the random sequence\n"
         "  --scene NAME           start in this scene\n"
         "  --level N              play Arcade level N (1-297) straight away\n"
         "  --classic              play Classic straight away\n"
         "  --autoplay             the game plays itself, aiming at the level's goal\n"
         "  --autoplay=hint        the game plays the first hint found, at once\n"
         "  --bot-pace SECONDS     stillness the auto-player waits before each move (default 1)\n"
         "  --record FILE          write the run's seed, settings and input to FILE\n"
         "  --replay FILE          play a recorded run back (its settings replace these)\n"
         "  --frames N             stop after N frames\n"
         "  --quit-after SECONDS   stop after this many seconds (game seconds when headless)\n"
         "  --screenshot PATH      save the last frame as a PNG\n"
         "  --report               print one JSON line with the outcome on exit\n"
         "  --script FILE          run the steps of FILE (taps, keys, typing, waits, checks), then quit\n"
         "  --log-level LEVEL      debug, info, warning, error or off\n"
         "  --webview MODE         checkout pages: inapp (in the game, default) or browser (system\n"
         "                         browser and the developer commit panel); default: $GEMFALL_WEBVIEW\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  AppOptions& o = cl.options;
  bool headless = false, offscreen = false;
  // Returns the result itself so that a caller can leave with "return fail(...)". It replaces an
  // earlier help or version action, so "--help" followed by an unknown option ends as an error.
  auto fail = [&](std::string why) {
    cl.action = CommandLine::Action::Error;
    cl.error = std::move(why);
    return cl;
  };

  using Flag = std::function<void()>;
  using Valued = std::function<bool(const std::string&)>;
  // The handlers capture locals by reference and are used only within this call. The first of
  // --help and --version wins, because each acts only while the action is still Run; parsing goes
  // on after either.
  const std::map<std::string, Flag> flags = {
      {"--help", [&] { if (cl.action == CommandLine::Action::Run) cl.action = CommandLine::Action::Help; }},
      {"--version", [&] { if (cl.action == CommandLine::Action::Run) cl.action = CommandLine::Action::Version; }},
      {"--headless", [&] { headless = true; }},
      {"--offscreen", [&] { offscreen = true; }},
      {"--classic", [&] { o.classic = true; }},
      {"--autoplay", [&] { o.autoplay = true; }},
      {"--report", [&] { o.report = true; }},
  };
  // A handler may store its value before judging it, since a false return makes the whole result
  // an error.
  const std::map<std::string, Valued> valued = {
      {"--config", [&](const std::string& v) {
         // With an error code, a path that cannot be examined gives false instead of throwing.
         std::error_code ec;
         o.configPath = v;
         return std::filesystem::is_regular_file(v, ec);
       }},
      {"--data-dir", [&](const std::string& v) { o.dataDir = v; return !v.empty(); }},
      {"--window", [&](const std::string& v) { return o.windowGiven = ParseSize(v, o.windowWidth, o.windowHeight); }},
      {"--seed", [&](const std::string& v) { uint64_t s; if (!ParseNumber(v, s)) return false; o.seed = s; return true; }},
      {"--scene", [&](const std::string& v) { o.scene = v; return !v.empty(); }},
      {"--level", [&](const std::string& v) {
         int n;
         // The option is set only once the number is in range, so an engaged level is a valid one.
         if (!ParseNumber(v, n) || n < 1 || n > 297) return false;
         o.level = n;
         return true;
       }},
      {"--frames", [&](const std::string& v) { int64_t n; if (!ParseNumber(v, n) || n < 0) return false; o.frames = n; return true; }},
      {"--quit-after", [&](const std::string& v) { double s; if (!ParseSeconds(v, s)) return false; o.quitAfter = s; return true; }},
      {"--bot-pace", [&](const std::string& v) {
         double s;
         if (!ParseSeconds(v, s) || s > 3600) return false;
         o.botPace = s;
         return true;
       }},
      {"--record", [&](const std::string& v) { o.recordPath = v; return !v.empty(); }},
      {"--replay", [&](const std::string& v) {
         std::error_code ec;
         o.replayPath = v;
         return std::filesystem::is_regular_file(v, ec);
       }},
      {"--screenshot", [&](const std::string& v) { o.screenshotPath = v; return !v.empty(); }},
      {"--script", [&](const std::string& v) {
         std::error_code ec;
         o.scriptPath = v;
         return std::filesystem::is_regular_file(v, ec);
       }},
      {"--webview", [&](const std::string& v) {
         // The parsed mode is dropped: the call only checks the spelling, and the options carry
         // the text.
         gf::webview::Mode m;
         o.webViewMode = v;
         return gf::webview::WebViews::ParseMode(v, m);
       }},
      {"--log-level", [&](const std::string& v) {
         static const char* levels[] = {"debug", "info", "warning", "error", "off"};
         for (const char* l : levels)
           if (v == l) { o.logLevel = v; return true; }
         return false;
       }},
  };

  // A repeated option runs its handler again, so for options with a value the last one stands.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    if (name.rfind("--", 0) == 0) {
      // The split is at the first equals sign, so "--record=a=b" gives the value "a=b". An
      // argument without leading dashes stays whole and ends as an unknown option.
      if (size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        inlineValue = true;
      }
    }
    // This is the one option whose value may be left out, so its inline form is handled before the
    // flag table, which refuses values. "--autoplay hint" does not work: "hint" would be read as
    // an argument of its own. A later plain --autoplay leaves the hint choice as it was, while
    // "=goal" clears it.
    if (name == "--autoplay" && inlineValue) {
      if (value != "hint" && value != "goal") return fail("bad value '" + value + "' for --autoplay (hint or goal)");
      o.autoplay = true;
      o.autoplayHint = value == "hint";
      continue;
    }
    if (auto f = flags.find(name); f != flags.end()) {
      if (inlineValue) return fail(name + " takes no value");
      f->second();
      continue;
    }
    auto v = valued.find(name);
    if (v == valued.end()) return fail("unknown option '" + args[i] + "'");
    // The separate form takes the next argument whatever it looks like, and the increment keeps
    // the loop from reading it again. An inline empty value, as in "--scene=", goes to the
    // handler, which refuses it.
    if (!inlineValue) {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      value = args[++i];
    }
    if (!v->second(value)) return fail("bad value '" + value + "' for " + name);
  }

  // These checks apply to help and version too, so "--help --headless --offscreen" is an error.
  if (headless && offscreen) return fail("--headless and --offscreen exclude each other");
  if (headless && !o.screenshotPath.empty()) return fail("--screenshot needs a picture: use --offscreen or a window");
  if (o.classic && o.level) return fail("--classic and --level exclude each other");
  if (!o.recordPath.empty() && !o.replayPath.empty()) return fail("--record and --replay exclude each other");
  if (!o.replayPath.empty() && o.autoplay) return fail("--replay plays the recorded input: leave out --autoplay");
  // At most one switch is set by now; with neither, the game opens a window.
  o.backend = headless ? AppOptions::Backend::Headless : offscreen ? AppOptions::Backend::Offscreen : AppOptions::Backend::Window;
  return cl;
}
