// The level's part of the play scene, and the simple world and map selection scenes.
#pragma once

// Extends "PlayScene" with the top panel, the combo ticker, the panels and the wallet, and
// registers "WorldSelect" and "MapSelect".
void RegisterLevelScenes();

// The gem wallet with the scene values below, unless it exists already (it lives for the run).
void AddWallet();

// The play scene's wallet values, chosen for a new player.
struct LevelSceneValues {
  static constexpr int initialCoins = 100;
  static constexpr int initialPlayTimes = 0;
  static constexpr int initialspinTicket = 0;
  static constexpr bool isTest = false;
  static constexpr float timeForEndless = 100.f;
};
