// Report fields of what the player sees and has set: the open panel, the last notice, the switches.
#pragma once

void RegisterUiReport();
