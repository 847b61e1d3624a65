/*
 * Forwards each draw to the engine's generator; the argument types pick the int or float Range.
 */
#include "util/random_center.hpp"

#include "engine/random.hpp"

int RandomCenter::GetIntRange(int min, int max) { return gf::Random::Range(min, max); }
float RandomCenter::GetFloatRange(float min, float max) { return gf::Random::Range(min, max); }
float RandomCenter::GetRandom() { return gf::Random::value(); }
