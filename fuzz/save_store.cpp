// The save store opened on a mutated file: open (check, salvage, move aside), reads, writes.
#include <filesystem>

#include "engine/storage/prefs.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  namespace fs = std::filesystem;
  const std::string dir = fuzz::ScratchDir();
  std::error_code ec;
  // Empties the folder first, so that nothing an earlier input left beside the store can reach
  // this run.
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  const std::string file = dir + "/prefs.sqlite3";
  fuzz::WriteFile(file, data, size);
  // Named before Open, so the list is already in place while the file is being opened.
  engine::Prefs::SetKeepHighest({"highest_completed_level", "high_score", "total_score"});
  engine::Prefs::Open(file);
  (void)engine::Prefs::GetInt("highest_completed_level", 0);
  (void)engine::Prefs::HasKey("is_timer");
  engine::Prefs::SetInt("total_score", 10);
  engine::Prefs::SetInt("brand new key", -1);
  (void)engine::Prefs::GetInt("total_score", 0);
  engine::Prefs::DeleteKey("is_timer");
  // Closed here because the next input deletes and rewrites the file under the same name.
  engine::Prefs::Close();
  return 0;
}
