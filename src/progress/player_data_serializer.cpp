#include "progress/player_data_serializer.hpp"

#include <fcntl.h>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/engine.hpp"
#include "platform/settings/player_prefs.hpp"

namespace {

template <class T>
bool ParseNumber(std::string_view t, T& out) {
  size_t b = 0;
  while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;
  if (b < t.size() && t[b] == '+') ++b;
  const char* end = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data() + b, end, out);
  return ec == std::errc() && p == end;
}

template <class T>
bool ParseNumber(const char* text, T& out) {
  return text && ParseNumber(std::string_view(text), out);
}

// "true" or "false" in any case.
bool ParseBool(std::string_view t, bool& out) {
  const auto is = [t](std::string_view word) {
    return t.size() == word.size() && std::equal(t.begin(), t.end(), word.begin(), [](char a, char b) {
             return static_cast<char>(std::tolower(static_cast<unsigned char>(a))) == b;
           });
  };
  if (is("true")) { out = true; return true; }
  if (is("false")) { out = false; return true; }
  return false;
}

bool ParseBool(const char* text, bool& out) { return text && ParseBool(std::string_view(text), out); }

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
    const auto at = [i] { return "entry " + std::to_string(i + 1); };
    if (p.Level != i + 1) {
      why = at() + " says level " + std::to_string(p.Level);
      return false;
    }
    if (p.Stars < 0 || p.Stars > 3) {
      why = at() + " has " + std::to_string(p.Stars) + " stars";
      return false;
    }
    if (p.HightScore < 0) {
      why = at() + " has a negative best score";
      return false;
    }
    if (p.Name != seed[i].Name) {
      why = at() + " names another map";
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

void Remember(const std::string& xml, const std::optional<std::vector<Player>>& parsed) {
  auto& m = Memo();
  std::lock_guard lock(m.mu);
  m.recent.emplace_front(xml, parsed);
  if (m.recent.size() > kRemembered) m.recent.pop_back();
}

bool Remembered(const std::string& xml) {
  auto& m = Memo();
  std::lock_guard lock(m.mu);
  return std::any_of(m.recent.begin(), m.recent.end(), [&](const auto& r) { return r.first == xml; });
}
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
  Remember(xml, parsed);
  return parsed;
}

namespace {
// The record as this game writes and ships it, read straight from the text: a declaration,
// <WorldMap>, <Maps> holding only <Map .../> elements, then the key. A whole document costs
// more than a frame to build; this reads the same record in a fraction of that. Whatever it is
// not sure of (comments, entities, other elements or attributes in the way, damage) it leaves
// to the document reader, which gives the same answer for every text accepted here.
class QuickRecord {
 public:
  explicit QuickRecord(std::string_view text) : p_(text.data()), e_(text.data() + text.size()) {}

  std::optional<std::vector<Player>> Read() {
    Step step = Begin();
    while (step == Step::More) step = Next(PlayerDataSerializer::kLevels);
    return Take(step);
  }

  // A slice at a time: Begin, then Next until it says Done or Unsure; Take gives the record.
  enum class Step { More, Done, Unsure };
  Step Begin() {
    if (std::memchr(p_, '\0', size_t(e_ - p_))) return Step::Unsure;
    if (Lit("<?xml ")) {
      for (;; ++p_) {
        if (p_ + 1 >= e_ || *p_ == '<') return Step::Unsure;
        if (p_[0] == '?' && p_[1] == '>') break;
      }
      p_ += 2;
    }
    Ws();
    bool closed = false;
    if (!Lit("<WorldMap") || !Attributes([](std::string_view, std::string_view) { return true; }, closed) || closed)
      return Step::Unsure;
    Ws();
    if (!Lit("<Maps>")) return Step::Unsure;
    out_.reserve(PlayerDataSerializer::kLevels);
    return Step::More;
  }
  // Reads up to `maps` more entries, and the end of the text after the last.
  Step Next(int maps) {
    for (int n = 0; n < maps; ++n) {
      Ws();
      if (Lit("</Maps>")) return End();
      if (!Lit("<Map") || !Map(out_.emplace_back())) return Step::Unsure;
    }
    return Step::More;
  }
  std::optional<std::vector<Player>> Take(Step step) {
    if (step != Step::Done) return std::nullopt;
    return std::move(out_);
  }

 private:
  enum : uint8_t { kSpace = 1, kStart = 2, kName = 4, kStop = 8 };
  // What each byte can be: a blank, the start or the rest of a name, or a byte that ends the
  // quick reading of a value (the quotes, and what the document reader would change or refuse).
  static constexpr std::array<uint8_t, 256> kClass = [] {
    std::array<uint8_t, 256> t{};
    for (char c : {' ', '\t', '\n', '\r'}) t[uint8_t(c)] |= kSpace;
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
      if (letter) t[size_t(c)] |= kStart | kName;
      if ((c >= '0' && c <= '9') || c == '-' || c == '.') t[size_t(c)] |= kName;
    }
    for (char c : {'"', '\'', '<', '&', '\t', '\n', '\r'}) t[uint8_t(c)] |= kStop;
    return t;
  }();
  static bool Is(char c, uint8_t what) { return kClass[uint8_t(c)] & what; }

  Step End() {
    Ws();
    if (Lit("<key>")) {
      while (p_ < e_ && *p_ != '<')
        if (*p_++ == '&') return Step::Unsure;
      if (!Lit("</key>")) return Step::Unsure;
      Ws();
    }
    if (!Lit("</WorldMap>")) return Step::Unsure;
    Ws();
    return p_ == e_ ? Step::Done : Step::Unsure;
  }

  void Ws() {
    while (p_ < e_ && Is(*p_, kSpace)) ++p_;
  }
  bool Lit(std::string_view t) {
    if (size_t(e_ - p_) < t.size() || *p_ != t[0] || std::memcmp(p_, t.data(), t.size()) != 0) return false;
    p_ += t.size();
    return true;
  }
  // The attributes of a start tag whose name was just read, up to its '>' (closed: "/>").
  template <class Each>
  bool Attributes(const Each& each, bool& closed) {
    const char* p = p_;
    const char* const e = e_;
    for (;;) {
      const char* before = p;
      while (p < e && Is(*p, kSpace)) ++p;
      if (p >= e) return false;
      if (*p == '>' || *p == '/') {
        closed = *p == '/';
        if (closed && (++p >= e || *p != '>')) return false;
        p_ = p + 1;
        return true;
      }
      // The name went on, or nothing parts two attributes.
      if (p == before || !Is(*p, kStart)) return false;
      const char* name = p;
      while (p < e && Is(*p, kName)) ++p;
      const std::string_view key(name, size_t(p - name));
      while (p < e && Is(*p, kSpace)) ++p;
      if (p >= e || *p != '=') return false;
      ++p;
      while (p < e && Is(*p, kSpace)) ++p;
      if (p >= e || (*p != '"' && *p != '\'')) return false;
      const char quote = *p++;
      const char* value = p;
      // Entities, and the breaks the document reader turns into spaces, are its to read.
      while (p < e && !Is(*p, kStop)) ++p;
      if (p >= e || *p != quote) return false;
      if (!each(key, std::string_view(value, size_t(p - value)))) return false;
      ++p;
    }
  }
  bool Map(Player& p) {
    std::string_view field[5];
    bool seen[5] = {};
    static constexpr std::string_view kNames[5] = {"Level", "Name", "Locked", "Stars", "HightScore"};
    bool closed = false;
    const bool read = Attributes(
        [&](std::string_view key, std::string_view value) {
          for (int k = 0; k < 5; ++k)
            if (key.size() == kNames[k].size() && key[0] == kNames[k][0] && key == kNames[k]) {
              if (seen[k]) return false;  // the first one counts there: let it decide
              seen[k] = true;
              field[k] = value;
            }
          return true;
        },
        closed);
    // A missing field fails the record there too; let it say so.
    if (!read || !closed || !seen[0] || !seen[2] || !seen[3] || !seen[4]) return false;
    p.Name = field[1];
    return ParseNumber(field[0], p.Level) && ParseBool(field[2], p.UnLocked) && ParseNumber(field[3], p.Stars) &&
           ParseNumber(field[4], p.HightScore);
  }

  const char* p_;
  const char* e_;
  std::vector<Player> out_;
};
}  // namespace

namespace {
std::optional<std::vector<Player>> ParseText(const std::string& xml) {
  if (auto quick = QuickRecord(xml).Read()) return quick;
  return PlayerDataSerializer::ParseDocument(xml);
}
}  // namespace

std::optional<std::vector<Player>> PlayerDataSerializer::ParseDocument(const std::string& xml) {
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
// Which file a path names and how it stands: a text read from it stays good while this stays.
struct FileMark {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const FileMark& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

std::optional<FileMark> MarkOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileMark{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

std::string SeedPath() { return gf::Resources::assetsRoot() + "/" + PlayerDataSerializer::kSeedResource + ".txt"; }

// Reads a file of the given size into text, sized once, up to most bytes a call (all when 0):
// More until it has read size bytes, then Done; Failed when the file ends sooner or cannot be read.
struct FileReader {
  enum class Step { More, Done, Failed };
  int fd = -1;
  std::string text;
  size_t got = 0;
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  FileReader& operator=(FileReader&& o) noexcept {
    if (this != &o) {
      Close();
      fd = std::exchange(o.fd, -1);
      text = std::move(o.text);
      got = o.got;
    }
    return *this;
  }
  ~FileReader() { Close(); }
  bool Open(const std::string& path, size_t size) {
    Close();
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    text.assign(size, '\0');
    got = 0;
    return fd >= 0;
  }
  Step Read(size_t most) {
    while (got < text.size()) {
      const size_t want = most ? std::min(most, text.size() - got) : text.size() - got;
      const ssize_t n = ::read(fd, text.data() + got, want);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Close();
        return Step::Failed;
      }
      got += size_t(n);
      if (most) break;
    }
    if (got < text.size()) return Step::More;
    Close();
    return Step::Done;
  }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// The shipped seed as last read, kept while its file stays as it was: a win reads it again.
struct SeedMemo {
  std::string path, text;
  FileMark mark;
  bool have = false;
};
SeedMemo& LastSeed() {
  static SeedMemo m;
  return m;
}

// Keeps text as the seed file's, if the file is still as it was when the reading began.
bool KeepSeed(const std::string& path, const FileMark& before, std::string text) {
  const auto after = MarkOf(path);
  if (!after || !(*after == before)) return false;  // changed while it was read
  SeedMemo& m = LastSeed();
  m = SeedMemo{path, std::move(text), before, true};
  return true;
}

std::optional<std::string> SeedText() {
  const std::string path = SeedPath();
  const auto mark = MarkOf(path);
  SeedMemo& m = LastSeed();
  if (mark && m.have && m.path == path && m.mark == *mark) return m.text;
  m.have = false;
  if (!mark) return gf::Resources::LoadText(PlayerDataSerializer::kSeedResource);
  FileReader reader;
  if (!reader.Open(path, size_t(mark->size)) || reader.Read(0) != FileReader::Step::Done)
    return gf::Resources::LoadText(PlayerDataSerializer::kSeedResource);
  std::string text = reader.text;
  if (!KeepSeed(path, *mark, std::move(reader.text))) return gf::Resources::LoadText(PlayerDataSerializer::kSeedResource);
  return text;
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

namespace {
// What ReadAhead has got to: the texts the next EnsureRecord will read, and the one being read.
struct ReadingAhead {
  enum class Stage { Start, SeedFile, Texts, Seed, Stored, Check, Done } stage = Stage::Start;
  // The seed file, read a slice a call when it is not known already.
  std::string path;
  FileMark mark;
  FileReader file;
  std::string seed, stored;
  std::unique_ptr<QuickRecord> reader;
  QuickRecord::Step step = QuickRecord::Step::More;
  std::optional<std::vector<Player>> seedRecord, storedRecord;
};
ReadingAhead& Ahead() {
  static ReadingAhead a;
  return a;
}
constexpr int kEntriesPerSlice = 60;
constexpr size_t kBytesPerSlice = 8192;
}  // namespace

bool PlayerDataSerializer::ReadAhead() {
  using Stage = ReadingAhead::Stage;
  ReadingAhead& a = Ahead();
  switch (a.stage) {
    case Stage::Start: {
      // The file's system calls are spread over frames too: a look at it now, its text later.
      a.path = SeedPath();
      const auto mark = MarkOf(a.path);
      const SeedMemo& memo = LastSeed();
      if (!mark) {
        a.stage = Stage::Done;  // left to the reading it is needed for
      } else if (memo.have && memo.path == a.path && memo.mark == *mark) {
        a.stage = Stage::Texts;
      } else {
        a.mark = *mark;
        a.stage = a.file.Open(a.path, size_t(mark->size)) ? Stage::SeedFile : Stage::Done;
      }
      break;
    }
    case Stage::SeedFile: {
      const FileReader::Step step = a.file.Read(kBytesPerSlice);
      if (step == FileReader::Step::More) break;
      // A file that changed while it was read is read again by whoever needs it.
      a.stage = step == FileReader::Step::Done && KeepSeed(a.path, a.mark, std::move(a.file.text)) ? Stage::Texts
                                                                                                   : Stage::Done;
      break;
    }
    case Stage::Texts: {
      auto seedText = SeedText();  // as read ahead, unless the file changed since
      if (!seedText) {
        a.stage = Stage::Done;
        break;
      }
      // On the first launch the record will be the seed's copy; nothing is written here.
      bool firstTime = true;
      ParseBool(StoredKeys::SeedPending.Get().c_str(), firstTime);
      a.seed = std::move(*seedText);
      a.stored = firstTime ? a.seed : gf::PlayerPrefs::GetString(StoredKeys::Progress.name, "");
      const UsableMemo& memo = LastUsable();
      a.stage = !a.stored.empty() && memo.stored == a.stored && memo.seed == a.seed ? Stage::Done : Stage::Seed;
      break;
    }
    case Stage::Seed:
    case Stage::Stored: {
      const bool seed = a.stage == Stage::Seed;
      const std::string& text = seed ? a.seed : a.stored;
      auto& record = seed ? a.seedRecord : a.storedRecord;
      if (!seed && a.stored == a.seed) {
        record = a.seedRecord;
      } else if (!a.reader) {
        if (Remembered(text)) {
          record = Parse(text);
        } else {
          a.reader = std::make_unique<QuickRecord>(text);
          a.step = a.reader->Begin();
          break;
        }
      } else {
        if (a.step == QuickRecord::Step::More) a.step = a.reader->Next(kEntriesPerSlice);
        if (a.step == QuickRecord::Step::More) break;
        record = a.reader->Take(a.step);
        a.reader.reset();
        // What only the document reader can tell is left to the reading it is needed for.
        if (!record) {
          a.stage = Stage::Done;
          break;
        }
        Remember(text, record);
      }
      a.stage = seed ? Stage::Stored : Stage::Check;
      break;
    }
    case Stage::Check: {
      // As EnsureRecord finds a record usable as it is, remembered for it.
      std::string why;
      if (a.seedRecord && a.storedRecord && static_cast<int>(a.seedRecord->size()) == kLevels &&
          Usable(*a.storedRecord, *a.seedRecord, why))
        LastUsable() = UsableMemo{std::move(a.seed), std::move(a.stored), std::move(*a.storedRecord)};
      a = ReadingAhead{};
      a.stage = Stage::Done;
      break;
    }
    case Stage::Done:
      break;
  }
  return a.stage == Stage::Done;
}

void PlayerDataSerializer::ForgetReadAhead() { Ahead() = ReadingAhead{}; }
