// Effect: where effects, overlays and pop-ups appear (object pool) and which sound they make.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.hpp"

class Jewel;

class Effect {
 public:
  static gf::GameObject* SpawnBoom(gf::Vec3 pos, const gf::PrefabRef& t, float seconds);
  static gf::GameObject* RowLighting(float y, const gf::PrefabRef& t);
  static gf::GameObject* ColumnLighting(float x, const gf::PrefabRef& t);
  static gf::GameObject* LightingPoint(gf::Vec3 pos, const gf::PrefabRef& t);
  static gf::GameObject* SpawnEnchan(const gf::PrefabRef& t, Jewel* j);   // bomb overlay
  static gf::GameObject* SpawnType9(const gf::PrefabRef& t, Jewel* j);    // type-9 overlay
  static gf::GameObject* SpawnSet(Jewel* j, const gf::PrefabRef& t, int power);  // lightning overlay
  static gf::GameObject* SpawnClock(const gf::PrefabRef& t, Jewel* j, float rotation);
  static gf::GameObject* SpawnStarWin(Jewel* j, const gf::PrefabRef& t, bool isshow);
  // The clear award of one jewel: score, combo, counters and the pop-up.
  static void SpawnNumber(gf::Vec3 pos, const gf::PrefabRef& number, const std::vector<std::string>& sprites,
                          float time);

  // Returns every overlay on the jewel's "Render" child to the pool.
  static void ClearOverlays(Jewel* j);
  static gf::GameObject* AttachOverlay(Jewel* j, const gf::PrefabRef& t, float z, gf::Vec3 scale, float rot);
};
