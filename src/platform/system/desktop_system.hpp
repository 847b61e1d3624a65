// The desktop Linux system services: xdg-open, SDL's clipboard, /etc/os-release and friends.
#pragma once
#include <string>

#include "platform/system/system_services.hpp"

namespace gf {

class DesktopSystem : public SystemServices {
 public:
  // The program that opens addresses; a setting so a sandboxed run can point elsewhere.
  std::string opener = "xdg-open";

  bool OpenURL(const std::string& address) override;
  bool SetClipboardText(const std::string& text) override;
  std::string GetClipboardText() override;
  void Quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
  void ClearQuit() { quit_ = false; }

  std::string appVersion() const override;
  std::string engineVersion() const override;
  std::string platformName() const override { return "Linux"; }
  std::string deviceModel() const override;
  std::string operatingSystem() const override;
  std::string systemLanguage() const override;

  // An address the opener may be given: http, https or mailto, with no control characters.
  static bool IsOpenableAddress(const std::string& address);
  // "de_DE.UTF-8" -> "German"; "C" and "POSIX" (English messages) -> "English"; others -> "Unknown".
  static std::string LanguageName(const std::string& locale);

 private:
  bool quit_ = false;
  std::string clipboard_;  // used when no SDL video is running (headless runs)
};

}  // namespace gf
