// The operating system as the game sees it: open an address, clipboard, quit, device facts.
#pragma once
#include <memory>
#include <string>

namespace gf {

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // Opens a web address or a mailto: address with the system's handler. An empty address opens
  // nothing; only http:, https: and mailto: addresses are handed on. True when the handler ran.
  virtual bool OpenURL(const std::string& address) = 0;
  virtual bool SetClipboardText(const std::string& text) = 0;
  virtual std::string GetClipboardText() = 0;
  // Asks the frame loop to stop after this frame.
  virtual void Quit() = 0;
  virtual bool quitRequested() const = 0;

  virtual std::string appVersion() const = 0;
  virtual std::string engineVersion() const = 0;
  virtual std::string platformName() const = 0;
  virtual std::string deviceModel() const = 0;
  virtual std::string operatingSystem() const = 0;
  // The language's English name, for example "English"; "Unknown" when it cannot be told.
  virtual std::string systemLanguage() const = 0;
};

// The services in use; the desktop ones unless something else was installed.
class System {
 public:
  static SystemServices& Get();
  // Installs other services (a port to another platform); null puts the desktop ones back.
  static void Install(std::unique_ptr<SystemServices> services);
};

}  // namespace gf
