// How the tests print the game's small value types when a check fails: their fields, not the
// bytes gtest would otherwise dump.
#pragma once
#include <ostream>

#include "engine/math.hpp"
#include "progress/player.hpp"

namespace gf {
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "[" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "]";
}
}  // namespace gf

inline void PrintTo(const Player& p, std::ostream* os) {
  *os << "level " << p.Level << " \"" << p.Name << "\"" << (p.UnLocked ? " open" : " locked") << ", " << p.Stars
      << " stars, best " << p.HightScore;
}
