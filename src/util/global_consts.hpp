// The names of the game's scenes, as the engine loads them.
#pragma once

namespace GlobalConsts {
inline constexpr const char* SCENE_LOADING = "Loading";
inline constexpr const char* SCENE_HOME = "HomeScene";
inline constexpr const char* SCENE_WORD_SELECT = "WorldSelect";
inline constexpr const char* SCENE_MAP_SELECT = "MapSelect";
inline constexpr const char* SCENE_PLAY = "PlayScene";
}  // namespace GlobalConsts
