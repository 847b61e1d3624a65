// DataManager: the gem wallet, play counter and spin tickets, mirrored in the stored settings.
#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "util/stored_keys.hpp"

class DataManager : public gf::Component {
 public:
  static inline DataManager* Instance = nullptr;
  using Handler = std::function<void(int)>;
  static inline std::vector<Handler> CoinsUpdated{[](int) {}};
  static inline std::vector<Handler> PlayTimesUpdated{[](int) {}};
  static inline std::vector<Handler> SpinTicketUpdated{[](int) {}};

  // Scene values.
  bool isTest = false;
  int initialCoins = StoredKeys::Coins.def;
  int initialPlayTimes = StoredKeys::PlayTimes.def;
  int initialspinTicket = StoredKeys::SpinTicket.def;

  // Read only: every change goes through the operations below, which store and tell it.
  int Coins() const { return _coins; }
  int PlayTimes() const { return _playTimes; }
  int SpinTicket() const { return _spinTicket; }

  void AddCoins(int amount);
  void RemoveCoins(int amount);
  void AddPlayTimes(int amount);
  void AddSpinTicket(int amount);
  void RemoveSpinTicket(int amount);

  // Tells the player once per run, with a notice, when the stored settings are not reaching
  // the disk (a data folder that cannot be written, a full disk): play goes on from memory.
  static void WarnIfNotSaving();
  // A count stored as text ("104", " -7 "): the number, saturated at the 32-bit range; nothing
  // when the text is not a whole number.
  static std::optional<int> ParseCount(std::string_view text);
  static inline bool warnedNotSaving = false;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    Instance = nullptr;
    CoinsUpdated = {[](int) {}};
    PlayTimesUpdated = {[](int) {}};
    SpinTicketUpdated = {[](int) {}};
    warnedNotSaving = false;
  }

  void OnEnable() override;
  // Once the home screen has settled, its idle frames read the level record ahead, a slice a
  // frame, so that the map's first build finds it read.
  void Update() override;
  void OnDestroy() override;
  static constexpr int kHomeSettleFrames = 30;

 private:
  void ReadCounts();
  // The counts as the store holds them, after a transaction that carried their change was dropped.
  void ReloadCounts();
  int rollbackListener_ = 0;
  bool recordRead_ = false;
  int homeFrames_ = 0;
  int _coins = 0;
  int _playTimes = 0;
  int _spinTicket = 0;
};
