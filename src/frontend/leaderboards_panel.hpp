// The leaderboards screen: each board's name, the player's best and when it was set.
#pragma once
#include <cstdint>
#include <string>

namespace gf {
class GameObject;
}  // namespace gf

// Shows the screen in the current scene with the services layer's standings.
gf::GameObject* OpenLeaderboardsPanel();
void CloseLeaderboardsPanel();
// "23 Dec 2026, 14:05" in local time; "" for 0.
std::string WhenText(int64_t unixSeconds);
