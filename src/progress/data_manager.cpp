#include "progress/data_manager.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/settings/player_prefs.hpp"

namespace {
void Notify(const std::vector<DataManager::Handler>& handlers, int v) {
  // Copy: a handler may subscribe another while we raise.
  auto copy = handlers;
  for (auto& h : copy)
    if (h) h(v);
}
// Sums saturate at the 32-bit range instead of overflowing.
int Add(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(a + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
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
  _coins = PlayerPrefs::GetInt("CoinInGame", initialCoins);
  _playTimes = PlayerPrefs::GetInt("timePlays", initialPlayTimes);
  _spinTicket = PlayerPrefs::GetInt("spinticket", initialspinTicket);
  PlayerPrefs::SetInt("EffectThisTime", gf::Random::Range(0, 18));
  if (PlayerPrefs::GetInt("fecisrtimeeddfdfdlaudnch", 0) == 1) return;
  PlayerPrefs::SetInt("worldplayinga", 1);
  PlayerPrefs::SetInt("fidfgfudnch", 0);
  PlayerPrefs::SetInt("WORLD", 0);
  PlayerPrefs::SetString("FIRSSSTTIME", "True");
  PlayerPrefs::SetInt("MUSIC", 1);
  PlayerPrefs::SetInt("SOUND", 1);
  PlayerPrefs::SetInt("fecisrtimeeddfdfdlaudnch", 1);
}

void DataManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void DataManager::AddCoins(int amount) {
  _coins = Add(_coins, int64_t(amount));
  gf::PlayerPrefs::SetInt("CoinInGame", _coins);
  Notify(CoinsUpdated, _coins);
}

void DataManager::RemoveCoins(int amount) {
  _coins = Add(_coins, -int64_t(amount));
  gf::PlayerPrefs::SetInt("CoinInGame", _coins);
  Notify(CoinsUpdated, _coins);
}

void DataManager::AddPlayTimes(int amount) {
  _playTimes = Add(_playTimes, int64_t(amount));
  gf::PlayerPrefs::SetInt("timePlays", _playTimes);
  Notify(PlayTimesUpdated, _playTimes);
}

void DataManager::AddSpinTicket(int amount) {
  _spinTicket = Add(_spinTicket, int64_t(amount));
  gf::PlayerPrefs::SetInt("spinticket", _spinTicket);
  Notify(SpinTicketUpdated, _spinTicket);
}

void DataManager::RemoveSpinTicket(int amount) {
  _spinTicket = Add(_spinTicket, -int64_t(amount));
  gf::PlayerPrefs::SetInt("spinticket", _spinTicket);
  Notify(SpinTicketUpdated, _spinTicket);
}
