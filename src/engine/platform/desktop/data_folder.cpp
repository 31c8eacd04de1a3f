// The data folder on the desktop: files on disk, shared with other programs (a second copy of
// the game, the sqlite3 shell); what a store commits is kept by the file system.
#include "engine/platform/data_folder.h"

namespace engine {

void SyncDataFolderSoon() {}
void SyncDataFolderNow() {}
int dataFolderSyncs() { return 0; }
bool DataFolderIsPrivateCopy() { return false; }

}  // namespace engine
