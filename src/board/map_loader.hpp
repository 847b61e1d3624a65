// MapLoader: the level state, the level values, map reading and the play-scene start sequence.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_types.hpp"
#include "engine/engine.hpp"
#include "progress/player.hpp"

#include "board/jewel.hpp"

class MapLoader : public gf::Component {
 public:
  // ---- level state, kept across scene loads ----
  static inline uint8_t Mode = 1;  // 1 Arcade, 0 Classic
  static inline Player MapPlayer;  // the level being played
  static inline float TIMEPLAYER = 0;
  static inline float time = 0;
  static inline int coinRewardBase = 0;
  static inline int64_t score = 0;
  static inline int CellNotEmpty = 0;
  static inline bool Starwin = false;
  static inline gf::Weak<Jewel> starwin;

  // Texts the top panel shows.
  static inline std::string scoreText = "0";
  static inline std::string levelText;
  static inline std::string highScoreText;
  // Background picture of the play scene, chosen at load.
  static inline std::string background;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    Mode = 1;
    MapPlayer = Player{};
    TIMEPLAYER = time = 0;
    coinRewardBase = 0;
    score = 0;
    CellNotEmpty = 0;
    Starwin = false;
    starwin = nullptr;
    scoreText = "0";
    levelText.clear();
    highScoreText.clear();
    background.clear();
    refusedLevel.clear();
  }

  static constexpr float baseTime = 120.f;
  static int CoinRewardBase(int level);
  static float TimeLimit(int level);
  // Level number within its world, 1 to 99.
  static int LevelNumber(int level);
  // Whole number with thousands separators ("n0").
  static std::string FormatN0(int64_t v);

  // Reads "Maps/<mapname>"; nothing when the name is not a map's, or the map is missing or
  // malformed (logged, and the reason in why).
  static std::optional<BoardGrid> mapReader(const std::string& mapname, std::string* why = nullptr);
  // 63 whole numbers, each a cell code (IsCellCode); nothing otherwise, the reason in why.
  static std::optional<BoardGrid> ParseMap(std::string_view text, std::string* why = nullptr);
  // Codes a map may hold: holes (0 or below, one digit), plain cells 1-9, 10, and tens 1-9 with
  // a units digit naming an overlay (4 lock, 5 and 6 ice).
  static constexpr int kLockUnit = 4;
  static constexpr int kOverlays = 3;
  static bool IsCellCode(int code);
  // Why the level last loaded cannot be played (its map), or empty.
  static inline std::string refusedLevel;
  static void Scoreupdate();

  // Scene values.
  gf::PrefabRef numberBanner;   // one digit of the level banner
  gf::GameObject* bannerParent = nullptr;
  bool mapLoaded = false;

  // Level values, map reading and cell creation: before anything else of the board.
  void Awake() override;
  void Start() override;

 private:
  gf::Routine StartSequence();
  void ShowLevelLabel();
};
