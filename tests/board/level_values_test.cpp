// What a level is worth as its play scene loads: the clock it starts with, the gems per star, and
// the number it shows within its world. The figures are worked out by hand from the rules (120 s
// less 2.5 s per last digit, or 7 s per ten on a round level, never under 30 s; gems from the
// last digit and the level's band of ten).
#include "board_fixture.hpp"

namespace {

using LevelValues = BoardTest;

TEST_F(LevelValues, EachLevelStartsWithItsTimeLimitRewardAndNumber) {
  struct Case {
    int level;
    const char* map;
    float seconds;
    int gemsPerStar;
    const char* shown;
  } cases[] = {
      {1, "1-01", 117.5f, 4, "1"},     {5, "1-05", 107.5f, 20, "5"},    {9, "1-09", 97.5f, 36, "9"},
      {10, "1-10", 113.f, 8, "10"},    {19, "1-19", 97.5f, 26, "19"},   {20, "1-20", 106.f, 11, "20"},
      {25, "1-25", 107.5f, 21, "25"},  {39, "1-39", 97.5f, 31, "39"},   {40, "1-40", 92.f, 15, "40"},
      {55, "1-55", 107.5f, 26, "55"},  {67, "1-67", 102.5f, 31, "67"},  {78, "1-78", 100.f, 34, "78"},
      {89, "1-89", 97.5f, 37, "89"},   {90, "1-90", 57.f, 20, "90"},    {99, "1-99", 97.5f, 38, "99"},
      {100, "2-01", 50.f, 20, "1"},    {120, "2-21", 36.f, 20, "21"},   {130, "2-31", 30.f, 20, "31"},
      {198, "2-99", 100.f, 36, "99"},  {199, "3-01", 97.5f, 38, "1"},   {290, "3-92", 30.f, 20, "92"},
      {297, "3-99", 102.5f, 34, "99"},
  };
  // The shipped maps use every overlay the game has.
  cells->CellEffect.push_back(gf::MakePrefab("Ice2", [](gf::GameObject* o) { o->name = "Ice2"; }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    MapLoader::Mode = 1;
    MapLoader::MapPlayer = Player{c.level, c.map, true, 0, 1234567};
    MapLoader::TIMEPLAYER = MapLoader::time = 0;
    MapLoader::coinRewardBase = 0;
    MapLoader::levelText.clear();
    gf::GameObject* o = gf::GameObject::Create("MapLoader");
    MapLoader* loader = o->AddComponent<MapLoader>();
    ASSERT_TRUE(loader->mapLoaded) << MapLoader::refusedLevel;
    EXPECT_FLOAT_EQ(MapLoader::TIMEPLAYER, c.seconds);
    EXPECT_FLOAT_EQ(MapLoader::time, c.seconds);
    EXPECT_EQ(MapLoader::coinRewardBase, c.gemsPerStar);
    Frame();  // the start sequence shows the label
    EXPECT_EQ(MapLoader::levelText, c.shown);
    gf::GameObject::Destroy(o);
    Frame();
  }
}

}  // namespace
