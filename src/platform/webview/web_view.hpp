// The in-app web view seam: one page shown in a frame of the game's window, and its events.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/video/video_types.hpp"

namespace gf::webview {

// What adding or evaluating a script reports: the call's identifier, a result code ("0" is
// success, anything else a failure) and the data (the script's value as text, or the error).
struct ScriptPayload {
  std::string identifier;
  std::string resultCode;
  std::string data;
  bool ok() const { return resultCode == "0"; }
};
using ScriptHandler = std::function<void(const ScriptPayload&)>;

// The page as last drawn: 32-bit pixels, premultiplied alpha, native-endian ARGB (cairo's
// ARGB32, which is SDL's ARGB8888 on little-endian machines). version changes with every new
// picture, so a texture is uploaded only when the page changed.
struct PagePicture {
  int width = 0, height = 0, stride = 0;
  const uint8_t* pixels = nullptr;
  uint64_t version = 0;
};

// Pointer and keyboard input for the page, in pixels relative to the view's frame (origin
// top-left, y down).
enum class PointerAction { Down, Up, Move };
enum class Key { Escape, Return, Backspace, Tab, Left, Right, Up, Down, Delete, Home, End, Other };

// One web view. Everything happens on the main thread: calls return at once, and the events and
// script results are delivered from WebViews::Pump() in the frame loop.
class WebView {
 public:
  virtual ~WebView() = default;

  // A copy of this view: same frame, background and spinner setting, no page, shown. The
  // checkout keeps one view as its template and works on copies of it.
  virtual std::unique_ptr<WebView> Copy() const = 0;

  // Starts loading an address; page started comes next, page finished when it is done.
  virtual void Load(const std::string& url) = 0;
  // The address shown now (follows redirects and in-page navigation); empty before any load.
  virtual std::string url() const = 0;
  virtual void Stop() = 0;
  // Forgets cached pages and resources (cookies and stored site data stay).
  virtual void CleanCache() = 0;
  virtual bool CanGoBack() const = 0;
  virtual void GoBack() = 0;
  // A page is loading (from page started until page finished).
  virtual bool loading() const = 0;
  // The player asked to leave the page (the back key with no page to go back to): onShouldClose
  // is asked on the next pump, as for a page's own close request.
  virtual void RequestClose() = 0;

  // Shown or hidden at once (no animation). A hidden view takes no input and is not drawn.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool shown() const = 0;

  // A spinner over the page while it loads.
  virtual void SetShowSpinnerWhileLoading(bool on) = 0;
  // Drawn where the page has no background of its own, and before the first picture.
  virtual void SetBackgroundColor(video::Rgba color) = 0;
  // Where the page sits in the game's window: output pixels, origin top-left (video::PxRect).
  // The page is laid out at this size.
  virtual void SetFrame(const video::PxRect& frame) = 0;
  virtual video::PxRect frame() const = 0;

  // Adds a script to the current page (its functions stay defined for later evaluations) /
  // evaluates a script in the page. Both return the identifier that their payload carries; the
  // handler gets the payload on the main thread, later (never inside the call).
  virtual std::string AddJavaScript(const std::string& script, ScriptHandler done) = 0;
  virtual std::string EvaluateJavaScript(const std::string& script, ScriptHandler done) = 0;

  // Events, on the main thread. Page started: the address now loading. Page finished: the HTTP
  // status (0 when there was no answer) and the address. Page error: a load that failed (its
  // error code and text); page finished still follows. Close request: the page or the player
  // asked the view to close (window.close(), the back key); the view hides when it answers true.
  std::function<void(const std::string& url)> onPageStarted;
  std::function<void(int statusCode, const std::string& url)> onPageFinished;
  std::function<void(int errorCode, const std::string& message)> onPageErrorReceived;
  std::function<bool()> onShouldClose;

  // The picture to draw in the frame, or nothing yet (draw the background colour).
  virtual const PagePicture* picture() const = 0;
  // A spinner should be drawn over the page now (loading, and the spinner is on).
  virtual bool spinnerVisible() const = 0;
  virtual video::Rgba backgroundColor() const = 0;
  // Input from the player while the view is shown (the video backend routes it).
  virtual void Pointer(PointerAction action, float x, float y) = 0;
  virtual void Scroll(float x, float y, float lines) = 0;
  virtual void KeyPress(Key key, bool down) = 0;
  virtual void TextInput(const std::string& utf8) = 0;
};

// How checkout pages open: inside the game (the phone path) or in the system browser with the
// developer commit panel (the desktop development path).
enum class Mode { InApp, SystemBrowser };

// Makes the views of one backend.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string name() const = 0;
  // Starts the browser engine if it has not started; false (with why) when it cannot.
  virtual bool Start(std::string* why) = 0;
  virtual std::unique_ptr<WebView> Create() = 0;
  // Runs the engine's pending work without waiting and delivers events; called every frame
  // while a view exists.
  virtual void Pump() = 0;
};

// The process-wide choice of web view, made at start-up and used by the checkout.
class WebViews {
 public:
  // Set once at start-up from the configuration: headless runs pass headless = true and always
  // get the system-browser path. Nothing of the browser engine is loaded here.
  static void Configure(Mode wanted, bool headless);
  // "inapp" / "browser" (also from GEMFALL_WEBVIEW); nothing for another text.
  static bool ParseMode(const std::string& text, Mode& out);

  // True when pages can be shown in the game: the first call while in-app is wanted starts the
  // engine (loading it on the spot); when it cannot start, this and every later call is false,
  // with one log line, and the checkout takes the system-browser path.
  static bool InAppAvailable();
  static Mode mode();
  // In-game pages are wanted and not known to be impossible; starts nothing (unlike
  // InAppAvailable).
  static bool InAppWanted();

  // The checkout's template view: cheap, loads nothing until a copy of it loads a page.
  // Nothing when InAppAvailable() would be false.
  static std::unique_ptr<WebView> CreateTemplate();

  // From the frame loop, once a frame: pumps the engine and delivers events while any view
  // exists; does nothing at all otherwise.
  static void Pump();

  // Views with a page (templates not counted), shown or hidden.
  static int liveViews();
  // The view the player sees: the newest shown view with a page, or nothing.
  static WebView* Live();
  // Calls fn for every shown view, bottom-most first.
  static void ForEachShown(const std::function<void(WebView&)>& fn);

  // Where the web view's log lines go (level 0 info, 1 warning, 2 error); stderr until set.
  using LogSink = std::function<void(int level, std::string_view text)>;
  static void SetLogSink(LogSink sink);

  // Tests install their own backend (for example the scripted one); null puts the configured
  // choice back.
  static void InstallBackendForTests(std::unique_ptr<Backend> backend);
};

}  // namespace gf::webview
