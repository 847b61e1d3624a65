/*
 * Keeps three counters in memory, and on each change clamps the value, stores it and then tells
 * the subscribers. OnEnable makes the first instance the shared one, loads the counters and fills
 * in the first-launch settings. When the store rolls back, a listener reads the counters again so
 * that memory matches it. Update uses frames on the home screen to read the level record ahead.
 */
#include "progress/data_manager.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "platform/settings/player_prefs.hpp"
#include "progress/player_data_serializer.hpp"
#include "util/global_consts.hpp"
#include "util/helper_funcs.hpp"
#include "util/stored_keys.hpp"

namespace {
void Notify(const std::vector<DataManager::Handler>& handlers, int v) {
  // Copy: a handler may subscribe another while we raise.
  auto copy = handlers;
  for (auto& h : copy)
    if (h) h(v);
}
// Sums saturate at the 32-bit range instead of overflowing.
int Add(int a, int64_t b) {
  // The sum is made in 64 bits before it is clamped, so 2147483647 plus 1 stays 2147483647.
  // Callers with a full 64-bit b pass 0 for a, so the sum itself cannot overflow.
  return static_cast<int>(std::clamp<int64_t>(a + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A wallet value as stored. One stored as text or a fraction (an older build, a hand edit) is
// read as the number it holds and written back as an int; one that holds no number gives the
// default. Either way the original is kept under its backup key and the repair is logged.
int ReadCount(StoredKeys::IntKey stored, StoredKeys::TextKey backup, int def) {
  using gf::PlayerPrefs;
  const std::string key = stored.name;
  const int kind = PlayerPrefs::KindOf(key);
  // A negative kind gives the default without a write, a backup or a warning.
  if (kind < 0) return def;
  if (kind == 0) return PlayerPrefs::GetInt(key, def);
  std::string original;
  std::optional<int64_t> value;
  if (kind == 1) {
    const float f = PlayerPrefs::GetFloat(key);
    original = std::to_string(f);
    // Fractions are cut toward zero: 12.9 reads as 12 and -12.9 as -12. The clamp keeps the cast
    // within 64 bits, and NaN or infinity leaves value empty, so the default is used.
    if (std::isfinite(f)) value = static_cast<int64_t>(std::clamp<double>(std::trunc(double(f)), -9e18, 9e18));
  } else {
    original = PlayerPrefs::GetString(key);
    if (auto v = DataManager::ParseCount(original)) value = *v;
  }
  const int repaired = value ? Add(0, *value) : def;
  // Grouped so that the original is not replaced without its backup.
  PlayerPrefs::Transaction([&] {
    backup.Set(original);
    stored.Set(repaired);
  });
  gf::Log::Warning("<color=yellow>Stored \"" + key + "\" was not a whole number (\"" + original +
                   "\", kept under " + backup.name + "); read as " + std::to_string(repaired) + "</color>");
  return repaired;
}
}  // namespace

void DataManager::OnEnable() {
  using gf::PlayerPrefs;
  if (isTest) PlayerPrefs::DeleteAll();
  if (!Instance) {
    Instance = this;
    gameObject()->DontDestroyOnLoad();
  } else if (Instance != this) {
    // A later copy still reads the store and draws this run's background, then goes.
    gf::GameObject::Destroy(gameObject());
  }
  ReadCounts();
  // Only the shared instance listens. The callback captures this, so OnDestroy has to remove it.
  if (Instance == this && !rollbackListener_)
    rollbackListener_ = PlayerPrefs::AddRollbackListener([this] { ReloadCounts(); });
  StoredKeys::EffectThisTime.Set(gf::Random::Range(0, 18));
  WarnIfNotSaving();
  if (StoredKeys::FirstLaunchDone.Get() == 1) return;
  StoredKeys::WorldPlaying.Set(1);
  StoredKeys::FirstLaunchMark.Set(0);
  StoredKeys::World.Set(0);
  StoredKeys::SeedPending.Set("True");
  StoredKeys::Music.Set(1);
  StoredKeys::Sound.Set(1);
  // Set last, so a first launch that stops partway goes through these settings again.
  StoredKeys::FirstLaunchDone.Set(1);
}

std::optional<int> DataManager::ParseCount(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so a plus is dropped first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Text left after the digits refuses the whole value, as in "12abc" or "12.5". A number too
  // large for 64 bits still has all its digits consumed, so it gets past this check and saturates
  // below.
  if (t.empty() || p != t.data() + t.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return t.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  if (ec != std::errc()) return std::nullopt;
  // A value such as 5000000000 fits in 64 bits and comes out as 2147483647.
  return Add(0, v);
}

void DataManager::WarnIfNotSaving() {
  // The flag stays unset while saving works, so a failure later in the run can still be reported
  // by another call.
  if (warnedNotSaving || gf::PlayerPrefs::IsSaving()) return;
  warnedNotSaving = true;
  HelperFuncs::ShowNotification("Your progress is not being saved: the game cannot write to its data folder");
}

void DataManager::Update() {
  if (recordRead_ || Instance != this) return;
  if (gf::World::Get().activeScene() != GlobalConsts::SCENE_HOME) {
    // Leaving the home screen starts the count over; only an unbroken stay counts as settled.
    homeFrames_ = 0;
    return;
  }
  // With 30 settling frames the first slice is read on the 31st, then one a frame until ReadAhead
  // returns true.
  if (++homeFrames_ > kHomeSettleFrames) recordRead_ = PlayerDataSerializer::ReadAhead();
}

void DataManager::OnDestroy() {
  if (rollbackListener_) gf::PlayerPrefs::RemoveRollbackListener(rollbackListener_);
  rollbackListener_ = 0;
  // The check keeps a discarded duplicate from clearing the instance still in use.
  if (Instance == this) Instance = nullptr;
}

void DataManager::ReadCounts() {
  _coins = ReadCount(StoredKeys::Coins, StoredKeys::CoinsBackup, initialCoins);
  _playTimes = ReadCount(StoredKeys::PlayTimes, StoredKeys::PlayTimesBackup, initialPlayTimes);
  _spinTicket = ReadCount(StoredKeys::SpinTicket, StoredKeys::SpinTicketBackup, initialspinTicket);
}

void DataManager::ReloadCounts() {
  ReadCounts();
  Notify(CoinsUpdated, _coins);
  Notify(PlayTimesUpdated, _playTimes);
}

void DataManager::AddCoins(int amount) {
  _coins = Add(_coins, int64_t(amount));
  StoredKeys::Coins.Set(_coins);
  Notify(CoinsUpdated, _coins);
}

void DataManager::RemoveCoins(int amount) {
  // Widened before the sign is turned, since the lowest int has no positive counterpart in 32
  // bits. There is no stop at zero: removing 30 from 10 stores -20.
  _coins = Add(_coins, -int64_t(amount));
  StoredKeys::Coins.Set(_coins);
  Notify(CoinsUpdated, _coins);
}

void DataManager::AddPlayTimes(int amount) {
  _playTimes = Add(_playTimes, int64_t(amount));
  StoredKeys::PlayTimes.Set(_playTimes);
  Notify(PlayTimesUpdated, _playTimes);
}

void DataManager::AddSpinTicket(int amount) {
  _spinTicket = Add(_spinTicket, int64_t(amount));
  StoredKeys::SpinTicket.Set(_spinTicket);
  Notify(SpinTicketUpdated, _spinTicket);
}

void DataManager::RemoveSpinTicket(int amount) {
  _spinTicket = Add(_spinTicket, -int64_t(amount));
  StoredKeys::SpinTicket.Set(_spinTicket);
  Notify(SpinTicketUpdated, _spinTicket);
}
