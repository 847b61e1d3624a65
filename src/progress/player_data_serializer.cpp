#include "progress/player_data_serializer.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <sstream>
#include <string_view>

#include "engine/engine.hpp"
#include "platform/settings/player_prefs.hpp"

namespace fs = std::filesystem;

namespace {

template <class T>
bool ParseNumber(const char* text, T& out) {
  if (!text) return false;
  const char* end = text + std::strlen(text);
  while (text < end && (*text == ' ' || *text == '\t')) ++text;
  if (text < end && *text == '+') ++text;
  auto [p, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && p == end;
}

bool ParseBool(const char* text, bool& out) {
  if (!text) return false;
  std::string s = text;
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (s == "true") { out = true; return true; }
  if (s == "false") { out = false; return true; }
  return false;
}

// One <Map> element; false when a field is missing or not a number.
bool ReadMap(const pugi::xml_node& node, Player& p) {
  if (!ParseNumber(node.attribute("Level").value(), p.Level)) return false;
  p.Name = node.attribute("Name").value();
  if (!ParseBool(node.attribute("Locked").value(), p.UnLocked)) return false;
  if (!ParseNumber(node.attribute("Stars").value(), p.Stars)) return false;
  if (!ParseNumber(node.attribute("HightScore").value(), p.HightScore)) return false;
  return true;
}

// The element's own name without a namespace prefix.
std::string_view LocalName(const pugi::xml_node& n) {
  std::string_view name = n.name();
  auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name) {
  for (auto c : parent.children())
    if (c.type() == pugi::node_element && LocalName(c) == name) return c;
  return {};
}

// Every well-formed <Map> of a document, even when the rest of it is damaged.
std::vector<Player> Salvage(const std::string& text) {
  std::vector<Player> out;
  pugi::xml_document doc;
  // A truncated record still yields the elements before the cut.
  doc.load_string(text.c_str(), pugi::parse_default);
  // Unreadable entries keep their place (as level 0) so the ones after them stay where they were.
  for (auto node : doc.select_nodes("//*[local-name()='Map']")) {
    Player p;
    if (!ReadMap(node.node(), p)) p = Player{};
    out.push_back(p);
    if (out.size() > static_cast<size_t>(PlayerDataSerializer::kLevels)) break;
  }
  return out;
}

// A stored record the game can use as it is: one entry per level in level order, grades within
// their range, and each level's map the one the game ships for it.
bool Usable(const std::vector<Player>& record, const std::vector<Player>& seed, std::string& why) {
  if (static_cast<int>(seed.size()) != PlayerDataSerializer::kLevels) {
    why = "no shipped record to check against";
    return false;
  }
  if (static_cast<int>(record.size()) != PlayerDataSerializer::kLevels) {
    why = std::to_string(record.size()) + " entries";
    return false;
  }
  for (int i = 0; i < PlayerDataSerializer::kLevels; ++i) {
    const Player& p = record[i];
    const std::string at = "entry " + std::to_string(i + 1);
    if (p.Level != i + 1) {
      why = at + " says level " + std::to_string(p.Level);
      return false;
    }
    if (p.Stars < 0 || p.Stars > 3) {
      why = at + " has " + std::to_string(p.Stars) + " stars";
      return false;
    }
    if (p.HightScore < 0) {
      why = at + " has a negative best score";
      return false;
    }
    if (p.Name != seed[i].Name) {
      why = at + " names another map";
      return false;
    }
  }
  return true;
}

}  // namespace

bool PlayerDataSerializer::IsMapName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

std::string PlayerDataSerializer::ToXml(const std::vector<Player>& maps, const std::string& key) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  auto root = doc.append_child("WorldMap");
  auto list = root.append_child("Maps");
  for (const auto& p : maps) {
    auto m = list.append_child("Map");
    m.append_attribute("Level") = p.Level;
    if (!p.Name.empty()) m.append_attribute("Name") = p.Name.c_str();
    m.append_attribute("Locked") = p.UnLocked ? "true" : "false";
    m.append_attribute("Stars") = p.Stars;
    m.append_attribute("HightScore") = std::to_string(p.HightScore).c_str();
  }
  root.append_child("key").text() = key.c_str();
  std::ostringstream os;
  doc.save(os, "", pugi::format_raw);
  return os.str();
}

namespace {
// The last few texts read and what they held: a win reads the shipped seed and the stored
// record again, and parsing each would cost more than a frame. Shared with the store's writer
// thread, which reads the record it has just made.
struct ParseMemo {
  std::mutex mu;
  std::list<std::pair<std::string, std::optional<std::vector<Player>>>> recent;  // newest first
};
ParseMemo& Memo() {
  // Never destroyed: the writer thread may still make a record while the program exits.
  static ParseMemo* m = new ParseMemo;
  return *m;
}
constexpr size_t kRemembered = 4;
std::optional<std::vector<Player>> ParseText(const std::string& xml);
}  // namespace

std::optional<std::vector<Player>> PlayerDataSerializer::Parse(const std::string& xml) {
  auto& m = Memo();
  {
    std::lock_guard lock(m.mu);
    for (auto it = m.recent.begin(); it != m.recent.end(); ++it)
      if (it->first == xml) {
        m.recent.splice(m.recent.begin(), m.recent, it);
        return it->second;
      }
  }
  auto parsed = ParseText(xml);
  std::lock_guard lock(m.mu);
  m.recent.emplace_front(xml, parsed);
  if (m.recent.size() > kRemembered) m.recent.pop_back();
  return parsed;
}

namespace {
std::optional<std::vector<Player>> ParseText(const std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return std::nullopt;
  auto root = doc.document_element();
  if (!root || LocalName(root) != "WorldMap") return std::nullopt;
  auto list = Child(root, "Maps");
  if (!list) return std::nullopt;
  std::vector<Player> out;
  for (auto node : list.children()) {
    if (node.type() != pugi::node_element) continue;
    if (LocalName(node) != "Map") return std::nullopt;
    Player p;
    if (!ReadMap(node, p)) return std::nullopt;
    out.push_back(std::move(p));
  }
  return out;
}
}  // namespace

std::vector<Player> PlayerDataSerializer::LoadPref() const {
  auto parsed = Parse(gf::PlayerPrefs::GetString(key, ""));
  return parsed ? *parsed : std::vector<Player>{};
}

void PlayerDataSerializer::SavePref() const {
  // Made on the store's writer thread: the text of a whole record costs more than a frame.
  gf::PlayerPrefs::SetMadeString(key, [maps = Maps, key = key] {
    std::string text = ToXml(maps, key);
    Parse(text);  // remembered, so the next read of the record parses nothing on a frame
    return text;
  });
}

void PlayerDataSerializer::Update(int lv, const Player& map) {
  if (lv < 1 || lv > static_cast<int>(Maps.size())) {
    gf::Log::Error("<color=orange>Progress record has no entry for level " + std::to_string(lv) +
                   "</color>");
    return;
  }
  Maps[lv - 1] = map;
  SavePref();
}

std::optional<std::vector<Player>> PlayerDataSerializer::Repair(const std::string& stored,
                                                                const std::vector<Player>& seed, std::string& why,
                                                                int& carried) {
  carried = 0;
  auto parsed = Parse(stored);
  why = parsed ? "" : stored.empty() ? "missing" : "not a record";
  if (parsed && Usable(*parsed, seed, why)) return std::nullopt;
  return Rebuild(stored, parsed, seed, carried);
}

std::vector<Player> PlayerDataSerializer::Rebuild(const std::string& stored,
                                                  const std::optional<std::vector<Player>>& parsed,
                                                  const std::vector<Player>& seed, int& carried) {
  std::vector<Player> rebuilt = seed;
  std::vector<Player> readable = parsed ? *parsed : Salvage(stored);
  carried = 0;
  for (size_t i = 0; i < readable.size() && i < rebuilt.size(); ++i) {
    const Player& p = readable[i];
    // An entry is believed only where the writer put it: at the place of its own level.
    if (p.Level != static_cast<int>(i) + 1) continue;
    Player& dst = rebuilt[i];
    dst.UnLocked = dst.UnLocked || p.UnLocked;
    dst.Stars = std::max(dst.Stars, std::clamp(p.Stars, 0, 3));
    dst.HightScore = std::max(dst.HightScore, p.HightScore);
    ++carried;
  }
  // Whatever was won opens the level after it, as a recorded win would have.
  for (size_t i = 0; i + 1 < rebuilt.size(); ++i)
    if (rebuilt[i].Stars > 0) rebuilt[i + 1].UnLocked = true;
  return rebuilt;
}

namespace {
// The shipped seed as last read, kept while its file stays as it was: a win reads it again.
std::optional<std::string> SeedText() {
  static std::string path, text;
  static fs::file_time_type when{};
  static uintmax_t size = 0;
  static bool have = false;
  const std::string now = gf::Resources::assetsRoot() + "/" + PlayerDataSerializer::kSeedResource + ".txt";
  std::error_code e1, e2;
  const auto t = fs::last_write_time(now, e1);
  const auto n = fs::file_size(now, e2);
  if (have && !e1 && !e2 && now == path && t == when && n == size) return text;
  auto read = gf::Resources::LoadText(PlayerDataSerializer::kSeedResource);
  have = read && !e1 && !e2;
  if (have) {
    path = now;
    text = *read;
    when = t;
    size = n;
  }
  return read;
}

// The last stored text found usable against the last seed: the record each win reads back.
struct UsableMemo {
  std::string seed, stored;
  std::vector<Player> record;
};
UsableMemo& LastUsable() {
  static UsableMemo m;
  return m;
}
}  // namespace

std::vector<Player> PlayerDataSerializer::EnsureRecord() {
  const std::string key = StoredKeys::Progress.name;
  auto seedText = SeedText();

  bool firstTime = true;
  ParseBool(StoredKeys::SeedPending.Get().c_str(), firstTime);
  if (firstTime) {
    if (seedText) gf::PlayerPrefs::SetString(key, *seedText);
    StoredKeys::SeedPending.Set("False");
  }

  std::string stored = gf::PlayerPrefs::GetString(key, "");
  UsableMemo& memo = LastUsable();
  if (seedText && !stored.empty() && memo.stored == stored && memo.seed == *seedText) return memo.record;
  auto seed = seedText ? Parse(*seedText) : std::nullopt;
  auto parsed = Parse(stored);
  const bool seedUsable = seed && static_cast<int>(seed->size()) == kLevels;
  std::string why = parsed ? "" : stored.empty() ? "missing" : "not a record";
  if (parsed && seedUsable && Usable(*parsed, *seed, why)) {
    memo = UsableMemo{*seedText, std::move(stored), *parsed};
    return *parsed;
  }

  // Missing, unreadable or not as the game writes it: rebuild from the seed and carry over what
  // can be read.
  if (!seedUsable) {
    gf::Log::Error("<color=orange>Shipped level record is missing or damaged; progress kept as is</color>");
    if (!parsed) return {};
    // Still never let a stored value pick a file outside the maps.
    for (auto& p : *parsed)
      if (!IsMapName(p.Name)) p.Name.clear();
    return *parsed;
  }
  int carried = 0;
  std::vector<Player> rebuilt = Rebuild(stored, parsed, *seed, carried);
  gf::PlayerPrefs::Transaction([&] {
    if (!stored.empty()) StoredKeys::ProgressBackup.Set(stored);
    gf::PlayerPrefs::SetString(key, ToXml(rebuilt, key));
  });
  gf::Log::Warning("<color=yellow>Level record " +
                   (stored.empty() ? std::string("was missing") : "was damaged (" + why + "; kept under " + StoredKeys::ProgressBackup.name + ")") +
                   "; rebuilt from the shipped record with " + std::to_string(carried) +
                   " entries carried over</color>");
  return rebuilt;
}
