#pragma once
// Runs the game from parsed options: sets up the folders, logs, settings, platform and engine,
// registers the scenes, loads the boot scene and runs the frame loop. Returns the exit code.

#include "app/command_line.h"

int RunGame(const CommandLineOptions& options);

// The folder that holds the shipped assets, found from the binary's location:
// <bin>/../share/tripile when installed, else the source tree's assets.
std::string DefaultAssetsDir();
// $XDG_DATA_HOME/tripile, or ~/.local/share/tripile (in the browser, the folder its page mounts).
std::string DefaultDataDir();
