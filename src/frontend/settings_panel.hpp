// The settings panel: the music and sound switches and the support mail, over the home screen
// or the pause panel. Made in the current scene on first use.
#pragma once

class ButtonActionController;

// Shows the panel of the current scene (building it the first time).
ButtonActionController* OpenSettingsPanel();
void CloseSettingsPanel();
