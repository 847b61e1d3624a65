#include "progress/data_manager.hpp"

#include "platform/settings/player_prefs.hpp"

namespace {
void Notify(const std::vector<DataManager::Handler>& handlers, int v) {
  // Copy: a handler may subscribe another while we raise.
  auto copy = handlers;
  for (auto& h : copy)
    if (h) h(v);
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
  _coins += amount;
  gf::PlayerPrefs::SetInt("CoinInGame", _coins);
  Notify(CoinsUpdated, _coins);
}

void DataManager::RemoveCoins(int amount) {
  _coins -= amount;
  gf::PlayerPrefs::SetInt("CoinInGame", _coins);
  Notify(CoinsUpdated, _coins);
}

void DataManager::AddPlayTimes(int amount) {
  _playTimes += amount;
  gf::PlayerPrefs::SetInt("timePlays", _playTimes);
  Notify(PlayTimesUpdated, _playTimes);
}

void DataManager::AddSpinTicket(int amount) {
  _spinTicket += amount;
  gf::PlayerPrefs::SetInt("spinticket", _spinTicket);
  Notify(SpinTicketUpdated, _spinTicket);
}

void DataManager::RemoveSpinTicket(int amount) {
  _spinTicket -= amount;
  gf::PlayerPrefs::SetInt("spinticket", _spinTicket);
  Notify(SpinTicketUpdated, _spinTicket);
}
