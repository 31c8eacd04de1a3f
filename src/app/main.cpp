// tripile: the game's command-line entry point.
#include <cstdio>

#include "app/command_line.h"
#include "app/game_app.h"
#include "asset_check/asset_check.h"

int main(int argc, char** argv) {
  CommandLineOptions options;
  ParseResult r = ParseCommandLine(argc, argv, options);
  // Both texts are printed before the action is looked at, so they appear whether the program
  // exits or goes on.
  if (!r.output.empty()) std::fputs(r.output.c_str(), stdout);
  if (!r.error.empty()) std::fputs(r.error.c_str(), stderr);
  if (r.action == ParseResult::Action::Exit) return r.exitCode;
  // The asset check runs instead of RunGame, so it creates no data folder and opens no save store.
  if (options.checkAssets)
    return AssetCheck::Main(options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir);
  return RunGame(options);
}
