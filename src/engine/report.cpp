/*
 * Gathers named values from providers and turns them into one JSON object. One shared list holds
 * the name and provider pairs, and the edits and lookups go through it. Nothing is computed when a
 * provider is set; Build calls the providers, and Line prints what Build returns.
 */
#include "engine/report.hpp"

#include <algorithm>
#include <exception>

#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

namespace gf {
namespace {

void AddEngineFields(std::vector<std::pair<std::string, Report::Provider>>& f) {
  f.emplace_back("scene", [] { return nlohmann::ordered_json(World::Get().activeScene()); });
  f.emplace_back("frames", [] { return nlohmann::ordered_json(Time::frameCount); });
}

}  // namespace

std::vector<std::pair<std::string, Report::Provider>>& Report::Fields() {
  // Filled once, on first use, so the engine's fields stand ahead of those added through Set.
  static std::vector<std::pair<std::string, Provider>> fields = [] {
    std::vector<std::pair<std::string, Provider>> f;
    AddEngineFields(f);
    return f;
  }();
  return fields;
}

void Report::Set(const std::string& field, Provider provider) {
  auto& f = Fields();
  auto it = std::find_if(f.begin(), f.end(), [&](auto& p) { return p.first == field; });
  if (it != f.end()) it->second = std::move(provider);
  else f.emplace_back(field, std::move(provider));
}

void Report::Remove(const std::string& field) {
  std::erase_if(Fields(), [&](auto& p) { return p.first == field; });
}

bool Report::Has(const std::string& field) {
  auto& f = Fields();
  return std::any_of(f.begin(), f.end(), [&](auto& p) { return p.first == field; });
}

nlohmann::ordered_json Report::Build() {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // A provider must not add or remove fields: that would invalidate this loop's iterators.
  for (auto& [name, provider] : Fields()) {
    try {
      // An empty provider gives null, so the field still appears.
      out[name] = provider ? provider() : nullptr;
    } catch (const std::exception& e) {
      Log::Error("report field '" + name + "' failed: " + e.what());
      out[name] = nullptr;
    }
  }
  return out;
}

std::string Report::Line() {
  // Texts from the game may hold bytes that are not UTF-8; replace them rather than throw.
  return Build().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Report::Clear() {
  auto& f = Fields();
  f.clear();
  AddEngineFields(f);
}

}  // namespace gf
