#pragma once
#include <string>
#include <vector>

#include "platform/system/system_services.hpp"

// Stands in for the operating system, which lies outside the game: the addresses it is asked to
// open (a browser, a mail handler) are recorded, and the device it describes is whatever the
// test sets.
class RecordingSystem : public gf::SystemServices {
 public:
  std::vector<std::string>* opened;
  std::string version = "test", platform = "test", device = "test", os = "test";
  explicit RecordingSystem(std::vector<std::string>* o) : opened(o) {}
  bool OpenURL(const std::string& a) override {
    opened->push_back(a);
    return true;
  }
  bool SetClipboardText(const std::string&) override { return true; }
  std::string GetClipboardText() override { return ""; }
  void Quit() override {}
  bool quitRequested() const override { return false; }
  std::string appVersion() const override { return version; }
  std::string engineVersion() const override { return "test"; }
  std::string platformName() const override { return platform; }
  std::string deviceModel() const override { return device; }
  std::string operatingSystem() const override { return os; }
  std::string systemLanguage() const override { return "English"; }
};
