/*
 * Puts a backend from a shared library behind the ordinary Backend interface. The factory returns
 * an empty wrapper; its Start tries the candidate paths in order and keeps the backend made by the
 * first module that loads and exports the entry function. Until then Create gives null and Pump
 * does nothing, so Start has to come first.
 */
#include "platform/webview/webkit_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace gf::webview {
namespace {

std::vector<std::string> Candidates() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("GEMFALL_WEBKIT_MODULE"); env && *env) out.emplace_back(env);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // For a program at /opt/g/bin/game this adds /opt/g/bin, then /opt/g/lib/gemfall. If the link
  // cannot be read, both are left out.
  if (!ec) {
    out.push_back((exe.parent_path() / WebKitModuleName()).string());
    out.push_back((exe.parent_path().parent_path() / "lib" / "gemfall" / WebKitModuleName()).string());
  }
#ifdef GEMFALL_WEBKIT_MODULE_DIR
  out.push_back((fs::path(GEMFALL_WEBKIT_MODULE_DIR) / WebKitModuleName()).string());
#endif
  return out;
}

// Loads the module on Start and hands every call on to the backend it makes.
class ModuleBackend final : public Backend {
 public:
  std::string name() const override { return "WebKitGTK"; }

  bool Start(std::string* why) override {
    // Once a backend is held, a repeated Start goes straight to it and does not search again.
    if (inner_) return inner_->Start(why);
    std::string tried;
    for (const std::string& path : Candidates()) {
      std::error_code ec;
      if (!fs::exists(path, ec)) continue;
      // Never unloaded: GTK cannot be taken down once it started.
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      // A file that exists but does not load only adds its reason to the list; the search goes on,
      // and the reasons are reported only if no candidate works.
      if (!handle) {
        const char* e = dlerror();
        tried += (tried.empty() ? "" : "; ") + std::string(e ? e : path);
        continue;
      }
      auto entry = reinterpret_cast<WebKitModuleEntry>(dlsym(handle, kWebKitModuleEntry));
      if (!entry) {
        tried += (tried.empty() ? "" : "; ") + path + " has no " + kWebKitModuleEntry;
        continue;
      }
      inner_.reset(entry());
      break;
    }
    if (!inner_) {
      if (why) *why = tried.empty() ? "the module " + WebKitModuleName() + " was not found" : tried;
      return false;
    }
    return inner_->Start(why);
  }

  std::unique_ptr<WebView> Create() override { return inner_ ? inner_->Create() : nullptr; }
  void Pump() override {
    if (inner_) inner_->Pump();
  }

 private:
  std::unique_ptr<Backend> inner_;
};

}  // namespace

std::string WebKitModuleName() { return "libgemfall_webkit.so"; }

std::unique_ptr<Backend> MakeWebKitBackend() { return std::make_unique<ModuleBackend>(); }

}  // namespace gf::webview
