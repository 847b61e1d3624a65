// JewelSpawn: the jewel grid, the first fill, the refill and the creation of single jewels.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/board_types.hpp"
#include "board/possible_move.hpp"
#include "engine/engine.hpp"

#include "board/jewel.hpp"

class JewelSpawn : public gf::Component {
 public:
  static inline std::array<std::array<gf::Weak<Jewel>, board::kRows>, board::kCols> JewelList;
  static inline std::array<int, board::kCols> posX{};
  static inline bool spawnStart = true;
  static inline bool isRespawn = false;
  static inline JewelSpawn* Instance = nullptr;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    JewelList = {};
    posX = {};
    spawnStart = true;
    isRespawn = false;
    Instance = nullptr;
  }

  // First fills rolled before one is built around a planted swap.
  static constexpr int kMaxFillRolls = 64;

  // Scene values.
  std::vector<std::string> JewelSprites;     // pictures of kinds 0 to 6
  gf::PrefabRef clockTemplate;               // clock overlay
  gf::PrefabRef starTemplate;                // star overlay (shown on a rebuilt star)
  std::vector<gf::PrefabRef> effect;         // the 8 effect templates every jewel gets
  gf::PrefabRef Number;
  std::vector<std::string> NumberSprite;
  Supporter supporter;                       // the spawner's possible-move searcher

  static Jewel* At(int x, int y) { return board::Inside(x, y) ? JewelList[x][y].get() : nullptr; }
  static Jewel* At(BoardPos p) { return At(Ix(p.x), Ix(p.y)); }
  static void Set(BoardPos p, Jewel* j) { if (board::Inside(Ix(p.x), Ix(p.y))) JewelList[Ix(p.x)][Ix(p.y)] = j; }
  // The grid of kinds on the board, -1 where no jewel stands.
  static BoardGrid Kinds();

  static int RandomJewel();
  void StartGameSpawn(const BoardGrid& map);
  void Respawn();
  void SpawnJe();
  Jewel* Spawn(int x, int y);
  // Creates a jewel of kind k for (x, y) starting at local height startY; settled when startY == y.
  Jewel* CreateJewel(int x, int y, int k, float startY);

  // Kinds of a first fill: independent and uniform, a swap guaranteed where the board allows one.
  static BoardGrid RollFill(const BoardGrid& map, BoardPos starPos);
  // Rewrites a few kinds of the fill so that it holds a swap; false when the board allows none.
  static bool PlantSwap(const BoardGrid& map, BoardGrid& kinds);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Jewels of a whole board's fill made ahead, a few a frame, and shown by the fill: the first
  // fill's while the board slides in, then a stock for a rebuild (no swap left, or the Swap
  // booster) as the level goes on. The fill's frame then only rolls kinds and shows them.
  static constexpr int kAheadPerFrame = 2;
  // How many jewels a first fill of this map makes (the cells above any lock).
  static int FillCount(const BoardGrid& map);
  // How many jewels a rebuild of this map can make at most (every cell that takes one).
  static int CellCount(const BoardGrid& map);
  // Made ahead and not shown yet.
  size_t aheadCount() const { return ahead_.size() - aheadUsed_; }

 private:
  // An inactive jewel with every part a new one has; CreateJewel takes these first.
  void MakeAhead();
  std::vector<gf::Weak<gf::GameObject>> ahead_;
  size_t aheadUsed_ = 0;
  bool aheadDone_ = false;  // the first fill has been made: the stock is for rebuilds now
  bool filling_ = false;    // a whole board's fill is making its jewels
};
