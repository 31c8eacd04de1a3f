// The data folder on the desktop: files on disk, shared with other programs (a second copy of
// the game, the sqlite3 shell); what a store commits is kept by the file system.
#include "engine/platform/data_folder.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

std::string DefaultDataFolder(const std::string& appName) {
  namespace fs = std::filesystem;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return (fs::path(x) / appName).string();
  if (const char* h = std::getenv("HOME"); h && *h)
    return (fs::path(h) / ".local/share" / appName).string();
  return (fs::current_path() / (appName + "-data")).string();
}

void SyncDataFolderSoon() {}
void SyncDataFolderNow() {}
int dataFolderSyncs() { return 0; }
bool DataFolderIsPrivateCopy() { return false; }

}  // namespace engine
