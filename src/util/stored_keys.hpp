// Every key the game keeps in the player's stored settings: its name, its type and what a read
// gives while the key is absent. The names are the settings file's own: players' files hold
// them, so a key renamed here loses what they stored under it.
#pragma once
#include <array>
#include <string>

#include "platform/settings/player_prefs.hpp"

namespace StoredKeys {

enum class Type { Int, Text };

struct IntKey {
  const char* name;
  int def;
  int Get() const { return gf::PlayerPrefs::GetInt(name, def); }
  void Set(int v) const { gf::PlayerPrefs::SetInt(name, v); }
};

struct TextKey {
  const char* name;
  const char* def;
  std::string Get() const { return gf::PlayerPrefs::GetString(name, def); }
  void Set(const std::string& v) const { gf::PlayerPrefs::SetString(name, v); }
};

// The gem wallet. The defaults are the wallet's own start values (a scene may give others).
inline constexpr IntKey Coins{"CoinInGame", 100};
inline constexpr IntKey PlayTimes{"timePlays", 0};
inline constexpr IntKey SpinTicket{"spinticket", 0};
// A wallet count found stored as text or a fraction is kept here as it was before the repair.
inline constexpr TextKey CoinsBackup{"CoinInGame_BACKUP", ""};
inline constexpr TextKey PlayTimesBackup{"timePlays_BACKUP", ""};
inline constexpr TextKey SpinTicketBackup{"spinticket_BACKUP", ""};
inline constexpr IntKey EffectThisTime{"EffectThisTime", 0};  // background effect, 0 to 17
inline constexpr IntKey FirstLaunchDone{"fecisrtimeeddfdfdlaudnch", 0};
inline constexpr IntKey FirstLaunchMark{"fidfgfudnch", 0};  // written at the first launch, never read

// The audio switches, 1 on and 0 off; the value is the source's volume as it is.
inline constexpr IntKey Music{"MUSIC", 0};
inline constexpr IntKey Sound{"SOUND", 0};

// Level progress.
inline constexpr TextKey SeedPending{"FIRSSSTTIME", "True"};  // "True" until "DATA" was seeded
inline constexpr TextKey Progress{"DATA", ""};                // the level records, XML
inline constexpr TextKey ProgressBackup{"DATA_BACKUP", ""};   // a damaged record, kept aside

// World and map selection.
inline constexpr IntKey World{"WORLD", 0};                // the world shown first, 0 to 2
inline constexpr IntKey WorldPlaying{"worldplayinga", 0};  // the world last chosen, 1 to 3
inline constexpr std::array<IntKey, 3> MapPages{{{"WORLD1GROUPMAP", 0}, {"WORLD2GROUPMAP", 0}, {"WORLD3GROUPMAP", 0}}};
// The page of levels the map selection of world 1 to 3 opens on (a world out of range: the nearest).
inline constexpr IntKey MapPage(int world) { return MapPages[world < 1 ? 0 : world > 3 ? 2 : world - 1]; }

// Results.
inline constexpr IntKey Best{"Best", 0};               // the latest best-beating win's score
inline constexpr IntKey BestLevels{"bestlevels", 0};   // the level the latest Next reached
inline constexpr TextKey ClassicHighScore{"ClassicHightScore", "0"};  // a decimal 64-bit number
inline constexpr IntKey HelpSeen{"HowToPlaySeen", 0};  // 1 once the help has been closed

// Deposits.
inline constexpr IntKey UserId{"Quarrybell_UserId", 0};  // drawn once from 10000 to 49999
inline constexpr TextKey DepositJournal{"DepositJournal", ""};  // the order journal, JSON

// The desktop window's last place and size.
inline constexpr IntKey WindowX{"WindowX", 0};
inline constexpr IntKey WindowY{"WindowY", 0};
inline constexpr IntKey WindowWidth{"WindowWidth", 0};
inline constexpr IntKey WindowHeight{"WindowHeight", 0};
inline constexpr IntKey WindowMaximized{"WindowMaximized", 0};

// One row of the table.
struct Entry {
  const char* name;
  Type type;
  int intDefault;           // for Type::Int
  const char* textDefault;  // for Type::Text
};
constexpr Entry Row(IntKey k) { return {k.name, Type::Int, k.def, ""}; }
constexpr Entry Row(TextKey k) { return {k.name, Type::Text, 0, k.def}; }

inline constexpr std::array kAll{
    Row(Coins), Row(PlayTimes), Row(SpinTicket), Row(CoinsBackup), Row(PlayTimesBackup), Row(SpinTicketBackup),
    Row(EffectThisTime), Row(FirstLaunchDone), Row(FirstLaunchMark),
    Row(Music), Row(Sound),
    Row(SeedPending), Row(Progress), Row(ProgressBackup),
    Row(World), Row(WorldPlaying), Row(MapPages[0]), Row(MapPages[1]), Row(MapPages[2]),
    Row(Best), Row(BestLevels), Row(ClassicHighScore), Row(HelpSeen),
    Row(UserId), Row(DepositJournal),
    Row(WindowX), Row(WindowY), Row(WindowWidth), Row(WindowHeight), Row(WindowMaximized),
};

}  // namespace StoredKeys
