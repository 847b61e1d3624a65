// The level's fields of the outcome line printed by --report.
#pragma once
#include <nlohmann/json.hpp>

// gems, stars, the level's stored best score, the Classic high score, won, lost, time left,
// score, mode and level.
nlohmann::ordered_json LevelReport();
// Adds those fields to gf::Report.
void RegisterLevelReport();
