// The WebKitGTK web view, built as a module of its own and loaded on the first checkout: a
// WebKitWebView in an offscreen GTK window, pumped from the game's frame loop, its page taken as
// a snapshot picture for the game to draw, and the player's input handed in as GDK events.
#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview/web_view.hpp"
#include "platform/webview/webkit_loader.hpp"

namespace gf::webview {
namespace {

using Clock = std::chrono::steady_clock;

// Pictures are taken at most this often while the page changes; input and page events ask for
// one at once. A page that holds still is looked at less and less often, down to kStillInterval.
constexpr auto kSnapshotInterval = std::chrono::milliseconds(33);
constexpr auto kStillInterval = std::chrono::milliseconds(500);
// A pump runs at most this many GLib dispatches, so a busy page cannot stall a frame.
constexpr int kMaxDispatchesPerPump = 64;

struct Context {
  WebKitWebContext* web = nullptr;
  WebKitSettings* settings = nullptr;
};

// What the engine's callbacks may still reach after their view is gone: they hold this weakly.
struct Mailbox {
  std::deque<std::function<void()>> events;
};

class WebKitView;
// Never destroyed: a view torn down at exit still unregisters.
std::vector<WebKitView*>& AllViews() {
  static auto* views = new std::vector<WebKitView*>;
  return *views;
}

class WebKitView final : public WebView {
 public:
  explicit WebKitView(Context& ctx) : ctx_(ctx), mailbox_(std::make_shared<Mailbox>()) {
    cancel_ = g_cancellable_new();
    window_ = gtk_offscreen_window_new();
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx.web, "settings", ctx.settings, nullptr));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(view_, "close", G_CALLBACK(OnCloseSignal), this);
    g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnProcessGone), this);
    Resize(540, 800);
    gtk_widget_show_all(window_);
    AllViews().push_back(this);
  }

  ~WebKitView() override {
    auto& all = AllViews();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    g_cancellable_cancel(cancel_);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(window_);
    g_object_unref(cancel_);
    if (picture_) cairo_surface_destroy(picture_);
  }

  std::unique_ptr<WebView> Copy() const override {
    auto copy = std::make_unique<WebKitView>(ctx_);
    copy->SetFrame(frame_);
    copy->SetBackgroundColor(background_);
    copy->SetShowSpinnerWhileLoading(spinner_);
    return copy;
  }

  void Load(const std::string& url) override {
    webkit_web_view_load_uri(view_, url.c_str());
    Dirty();
  }
  std::string url() const override {
    const char* u = webkit_web_view_get_uri(view_);
    return u ? u : "";
  }
  void Stop() override { webkit_web_view_stop_loading(view_); }
  void CleanCache() override {
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(ctx_.web);
    webkit_website_data_manager_clear(
        data, WebKitWebsiteDataTypes(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE), 0, nullptr,
        nullptr, nullptr);
  }
  bool CanGoBack() const override { return webkit_web_view_can_go_back(view_); }
  void GoBack() override { webkit_web_view_go_back(view_); }
  bool loading() const override { return webkit_web_view_is_loading(view_); }
  void RequestClose() override { OnCloseSignal(view_, this); }

  void Show() override {
    shown_ = true;
    Dirty();
  }
  void Hide() override { shown_ = false; }
  bool shown() const override { return shown_; }

  void SetShowSpinnerWhileLoading(bool on) override { spinner_ = on; }
  void SetBackgroundColor(video::Rgba c) override {
    background_ = c;
    GdkRGBA rgba{c.r, c.g, c.b, c.a};
    webkit_web_view_set_background_color(view_, &rgba);
    Dirty();
  }
  void SetFrame(const video::PxRect& frame) override {
    frame_ = frame;
    Resize(std::max(1, int(std::lround(frame.w))), std::max(1, int(std::lround(frame.h))));
  }
  video::PxRect frame() const override { return frame_; }

  std::string AddJavaScript(const std::string& script, ScriptHandler done) override {
    // Run at the page's top level, so its functions stay defined for later evaluations.
    return Run(script, std::move(done), true);
  }
  std::string EvaluateJavaScript(const std::string& script, ScriptHandler done) override {
    return Run(script, std::move(done), false);
  }

  const PagePicture* picture() const override { return picture_ ? &shownPicture_ : nullptr; }
  bool spinnerVisible() const override { return spinner_ && webkit_web_view_is_loading(view_); }
  video::Rgba backgroundColor() const override { return background_; }

  void Pointer(PointerAction action, float x, float y) override {
    GdkWindow* win = gtk_widget_get_window(GTK_WIDGET(view_));
    if (!win) return;
    GdkEvent* ev = nullptr;
    if (action == PointerAction::Move) {
      ev = gdk_event_new(GDK_MOTION_NOTIFY);
      ev->motion.x = x;
      ev->motion.y = y;
      ev->motion.x_root = x;
      ev->motion.y_root = y;
      ev->motion.state = buttonDown_ ? GDK_BUTTON1_MASK : 0;
      ev->motion.time = Now();
    } else {
      if (action == PointerAction::Down) Focus();
      ev = gdk_event_new(action == PointerAction::Down ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
      ev->button.x = x;
      ev->button.y = y;
      ev->button.x_root = x;
      ev->button.y_root = y;
      ev->button.button = 1;
      ev->button.state = action == PointerAction::Up ? GDK_BUTTON1_MASK : 0;
      ev->button.time = Now();
      buttonDown_ = action == PointerAction::Down;
    }
    Send(ev, win, Pointer());
  }

  void Scroll(float x, float y, float lines) override {
    GdkWindow* win = gtk_widget_get_window(GTK_WIDGET(view_));
    if (!win || lines == 0) return;
    GdkEvent* ev = gdk_event_new(GDK_SCROLL);
    ev->scroll.x = x;
    ev->scroll.y = y;
    ev->scroll.x_root = x;
    ev->scroll.y_root = y;
    ev->scroll.direction = GDK_SCROLL_SMOOTH;
    ev->scroll.delta_y = -lines;  // positive lines scroll the page up
    ev->scroll.time = Now();
    Send(ev, win, Pointer());
  }

  void KeyPress(Key key, bool down) override {
    guint keyval = 0;
    switch (key) {
      case Key::Escape: keyval = GDK_KEY_Escape; break;
      case Key::Return: keyval = GDK_KEY_Return; break;
      case Key::Backspace: keyval = GDK_KEY_BackSpace; break;
      case Key::Tab: keyval = GDK_KEY_Tab; break;
      case Key::Left: keyval = GDK_KEY_Left; break;
      case Key::Right: keyval = GDK_KEY_Right; break;
      case Key::Up: keyval = GDK_KEY_Up; break;
      case Key::Down: keyval = GDK_KEY_Down; break;
      case Key::Delete: keyval = GDK_KEY_Delete; break;
      case Key::Home: keyval = GDK_KEY_Home; break;
      case Key::End: keyval = GDK_KEY_End; break;
      case Key::Other: return;
    }
    SendKey(keyval, down, "");
  }

  void TextInput(const std::string& utf8) override {
    if (!g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr)) return;
    for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p)) {
      gunichar ch = g_utf8_get_char(p);
      std::string one(p, g_utf8_next_char(p) - p);
      guint keyval = gdk_unicode_to_keyval(ch);
      SendKey(keyval, true, one);
      SendKey(keyval, false, one);
    }
  }

  // Pump work: hand out what the engine reported, and keep the picture fresh.
  void Deliver() {
    // Only what arrived before now: a handler may destroy this view, so nothing of it is
    // touched once a handler ran and it is gone.
    std::weak_ptr<Mailbox> alive = mailbox_;
    auto batch = std::move(mailbox_->events);
    mailbox_->events.clear();
    for (auto& fn : batch) {
      fn();
      if (alive.expired()) return;
    }
    MaybeSnapshot();
  }

 private:
  static guint32 Now() { return guint32(g_get_monotonic_time() / 1000); }

  static GdkDevice* Pointer() {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
  }
  static GdkDevice* Keyboard() {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_keyboard(seat) : nullptr;
  }

  void Send(GdkEvent* ev, GdkWindow* win, GdkDevice* device) {
    ev->any.window = GDK_WINDOW(g_object_ref(win));
    ev->any.send_event = TRUE;
    if (device) gdk_event_set_device(ev, device);
    gtk_widget_event(GTK_WIDGET(view_), ev);
    gdk_event_free(ev);
    Dirty();
  }

  void SendKey(guint keyval, bool down, const std::string& text) {
    GdkWindow* win = gtk_widget_get_window(GTK_WIDGET(view_));
    if (!win || keyval == 0) return;
    Focus();
    GdkEvent* ev = gdk_event_new(down ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    ev->key.keyval = keyval;
    ev->key.time = Now();
    ev->key.string = g_strdup(text.c_str());
    ev->key.length = gint(text.size());
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &n) &&
        n > 0) {
      ev->key.hardware_keycode = guint16(keys[0].keycode);
      ev->key.group = guint8(keys[0].group);
    }
    g_free(keys);
    Send(ev, win, Keyboard());
  }

  // The offscreen window never gets focus from a window manager: give the page focus the first
  // time the player touches it. (A focus change sent to the window itself makes GTK query the X
  // pointer for an offscreen window, which X refuses.)
  void Focus() {
    if (focused_) return;
    focused_ = true;
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    if (GdkWindow* win = gtk_widget_get_window(GTK_WIDGET(view_))) {
      GdkEvent* fe = gdk_event_new(GDK_FOCUS_CHANGE);
      fe->focus_change.window = GDK_WINDOW(g_object_ref(win));
      fe->focus_change.send_event = TRUE;
      fe->focus_change.in = TRUE;
      gtk_widget_send_focus_change(GTK_WIDGET(view_), fe);
      gdk_event_free(fe);
    }
  }

  void Resize(int w, int h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    gtk_widget_set_size_request(GTK_WIDGET(view_), w, h);
    gtk_window_resize(GTK_WINDOW(window_), w, h);
    Dirty();
  }

  void Dirty() {
    dirty_ = true;
    interval_ = kSnapshotInterval;
  }

  void Post(std::function<void()> fn) {
    mailbox_->events.push_back(std::move(fn));
    Dirty();
  }

  std::string Run(const std::string& script, ScriptHandler done, bool added) {
    std::string id = std::to_string(++nextId_);
    struct Call {
      std::weak_ptr<Mailbox> mailbox;
      std::string id;
      ScriptHandler done;
    };
    auto* call = new Call{mailbox_, id, std::move(done)};
    webkit_web_view_evaluate_javascript(
        view_, script.data(), gssize(script.size()), nullptr, nullptr, cancel_,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Call> c(static_cast<Call*>(data));
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          ScriptPayload payload{c->id, "0", ""};
          if (error) {
            payload.resultCode = std::to_string(error->code == 0 ? -1 : error->code);
            payload.data = error->message ? error->message : "";
            g_error_free(error);
          } else if (value) {
            if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
              char* text = jsc_value_to_string(value);
              if (text) payload.data = text;
              g_free(text);
            }
          }
          if (value) g_object_unref(value);
          auto box = c->mailbox.lock();
          if (!box) return;  // the view is gone (its calls were cancelled)
          box->events.push_back([done = std::move(c->done), payload = std::move(payload)] {
            if (done) done(payload);
          });
        },
        call);
    (void)added;
    Dirty();
    return id;
  }

  void MaybeSnapshot() {
    if (!shown_ || snapshotting_) return;
    auto now = Clock::now();
    if (!dirty_ && now - lastSnapshot_ < interval_) return;
    dirty_ = false;
    snapshotting_ = true;
    lastSnapshot_ = now;
    struct Shot {
      std::weak_ptr<Mailbox> mailbox;
      WebKitView* view;
    };
    auto* shot = new Shot{mailbox_, this};
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, cancel_,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Shot> s(static_cast<Shot*>(data));
          GError* error = nullptr;
          cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (error) g_error_free(error);
          if (s->mailbox.expired()) {
            if (surface) cairo_surface_destroy(surface);
            return;
          }
          s->view->TakePicture(surface);
        },
        shot);
  }

  void TakePicture(cairo_surface_t* surface) {
    snapshotting_ = false;
    if (!surface) return;
    // Drawing needs plain memory: an image surface of 32-bit pixels.
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
      double sx = 1, sy = 1;
      cairo_surface_get_device_scale(surface, &sx, &sy);
      cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width_ * sx), int(height_ * sy));
      cairo_t* cr = cairo_create(image);
      cairo_scale(cr, sx, sy);
      cairo_set_source_surface(cr, surface, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      surface = image;
    }
    cairo_surface_flush(surface);
    // The same page again is no new picture: the game need not draw its frame again.
    if (picture_ && SamePixels(picture_, surface)) {
      cairo_surface_destroy(surface);
      interval_ = std::min<Clock::duration>(interval_ * 2, kStillInterval);
      return;
    }
    interval_ = kSnapshotInterval;
    if (picture_) cairo_surface_destroy(picture_);
    picture_ = surface;
    shownPicture_.width = cairo_image_surface_get_width(surface);
    shownPicture_.height = cairo_image_surface_get_height(surface);
    shownPicture_.stride = cairo_image_surface_get_stride(surface);
    shownPicture_.pixels = cairo_image_surface_get_data(surface);
    // Unique across views, so a texture kept for a view that is gone is never taken for a new one.
    static uint64_t pictures = 0;
    shownPicture_.version = ++pictures;
  }

  static bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    int stride = cairo_image_surface_get_stride(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b) ||
        stride != cairo_image_surface_get_stride(b))
      return false;
    return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), size_t(stride) * size_t(h)) == 0;
  }

  static void OnLoadChanged(WebKitWebView* v, WebKitLoadEvent event, gpointer self) {
    auto* me = static_cast<WebKitView*>(self);
    const char* u = webkit_web_view_get_uri(v);
    std::string url = u ? u : "";
    if (event == WEBKIT_LOAD_STARTED) {
      me->Post([me, url] {
        if (me->onPageStarted) me->onPageStarted(url);
      });
    } else if (event == WEBKIT_LOAD_FINISHED) {
      int status = 0;
      if (!me->failed_) {
        if (WebKitWebResource* res = webkit_web_view_get_main_resource(v))
          if (WebKitURIResponse* r = webkit_web_resource_get_response(res)) status = int(webkit_uri_response_get_status_code(r));
      }
      me->failed_ = false;
      me->Post([me, status, url] {
        if (me->onPageFinished) me->onPageFinished(status, url);
      });
    } else if (event == WEBKIT_LOAD_COMMITTED) {
      me->Dirty();
    }
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
    auto* me = static_cast<WebKitView*>(self);
    me->failed_ = true;
    int code = error ? error->code : -1;
    std::string message = error && error->message ? error->message : "";
    // A load stopped by a newer one or by Stop is not an error of the page.
    if (error && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return FALSE;
    me->Post([me, code, message] {
      if (me->onPageErrorReceived) me->onPageErrorReceived(code, message);
    });
    return FALSE;  // WebKit shows its own error page
  }

  static void OnCloseSignal(WebKitWebView*, gpointer self) {
    auto* me = static_cast<WebKitView*>(self);
    me->Post([me] {
      bool close = me->onShouldClose ? me->onShouldClose() : true;
      if (close) me->Hide();
    });
  }

  // The page's process crashed or was killed: the page is gone, which the checkout hears as an
  // error of the page (its address watch and close button still work).
  static void OnProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
    auto* me = static_cast<WebKitView*>(self);
    std::string why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "the page used too much memory"
                      : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ? "the page was stopped"
                                                                        : "the page's process ended";
    me->Post([me, why] {
      if (me->onPageErrorReceived) me->onPageErrorReceived(-2, why);
    });
  }

  // Pages that open a new window get it in this same view: the checkout has one page.
  static GtkWidget* OnCreate(WebKitWebView* v, WebKitNavigationAction* action, gpointer) {
    if (WebKitURIRequest* req = webkit_navigation_action_get_request(action)) {
      const char* u = webkit_uri_request_get_uri(req);
      if (u && (g_str_has_prefix(u, "http://") || g_str_has_prefix(u, "https://"))) webkit_web_view_load_uri(v, u);
    }
    return nullptr;
  }

  Context& ctx_;
  std::shared_ptr<Mailbox> mailbox_;
  GCancellable* cancel_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  cairo_surface_t* picture_ = nullptr;
  PagePicture shownPicture_;
  video::PxRect frame_{0, 0, 540, 800};
  video::Rgba background_{1, 1, 1, 1};
  int width_ = 0, height_ = 0;
  bool spinner_ = false, shown_ = true, dirty_ = true, snapshotting_ = false;
  bool buttonDown_ = false, focused_ = false, failed_ = false;
  Clock::time_point lastSnapshot_{};
  Clock::duration interval_ = kSnapshotInterval;
  int nextId_ = 0;

};

class WebKitBackend final : public Backend {
 public:
  ~WebKitBackend() override = default;  // GTK stays up: it cannot be taken down in a process

  std::string name() const override { return "WebKitGTK " + Version(); }

  bool Start(std::string* why) override {
    if (ctx_.web) return true;
    if (!gtk_init_check(nullptr, nullptr)) {
      if (why) *why = "no display for GTK";
      return false;
    }
    // Nothing of the checkout is kept on disk: no shared cache folder between runs or tests.
    ctx_.web = webkit_web_context_new_ephemeral();
    if (!ctx_.web) {
      if (why) *why = "WebKit gave no web context";
      return false;
    }
    ctx_.settings = webkit_settings_new();
    // Software painting: the page is read back as a picture, and a virtual display has no GPU.
    webkit_settings_set_hardware_acceleration_policy(ctx_.settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(ctx_.settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(ctx_.settings, FALSE);
    return true;
  }

  std::unique_ptr<WebView> Create() override {
    if (!ctx_.web) return nullptr;
    auto view = std::make_unique<WebKitView>(ctx_);
    return view;
  }

  void Pump() override {
    for (int i = 0; i < kMaxDispatchesPerPump && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    std::vector<WebKitView*> views = AllViews();
    for (WebKitView* v : views) {
      // A handler may destroy views, this one or another.
      auto& all = AllViews();
      if (std::find(all.begin(), all.end(), v) != all.end()) v->Deliver();
    }
  }

 private:
  static std::string Version() {
    return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
           std::to_string(webkit_get_micro_version());
  }
  Context ctx_;
};

}  // namespace
}  // namespace gf::webview

extern "C" __attribute__((visibility("default"))) gf::webview::Backend* gemfall_webkit_backend_create() {
  return new gf::webview::WebKitBackend();
}
