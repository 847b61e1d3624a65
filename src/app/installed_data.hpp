// An installed game (cmake --install, the Debian package) finds its data beside its program:
// PREFIX/bin/gemfall reads PREFIX/share/gemfall/{assets,generated}.
#pragma once

// Points the resources at the installed data when the program runs from an installed tree and
// GEMFALL_ASSETS does not name another folder; logs where the data comes from.
void UseInstalledData();
