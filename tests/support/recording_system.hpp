#pragma once
#include <string>
#include <vector>

#include "platform/system/system_services.hpp"

// Records the addresses the game asks the system to open instead of starting a browser.
class RecordingSystem : public gf::SystemServices {
 public:
  std::vector<std::string>* opened;
  explicit RecordingSystem(std::vector<std::string>* o) : opened(o) {}
  bool OpenURL(const std::string& a) override {
    opened->push_back(a);
    return true;
  }
  bool SetClipboardText(const std::string&) override { return true; }
  std::string GetClipboardText() override { return ""; }
  void Quit() override {}
  bool quitRequested() const override { return false; }
  std::string appVersion() const override { return "test"; }
  std::string engineVersion() const override { return "test"; }
  std::string platformName() const override { return "test"; }
  std::string deviceModel() const override { return "test"; }
  std::string operatingSystem() const override { return "test"; }
  std::string systemLanguage() const override { return "English"; }
};
