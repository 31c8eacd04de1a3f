// The save store's cost on the hot path: a read is asked on every piece selection, a write on
// every settings change and level end (each one committed and synced to disk).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/prefs.h"

namespace {
struct TempStore {
  TempStore() {
    char tmpl[] = "/tmp/tripile-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    engine::Prefs::Open(dir + "/prefs.sqlite3");
    engine::Prefs::SetInt("is_vibration", 1);
  }
  ~TempStore() {
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
};
}  // namespace

static void BM_PrefsGetInt(benchmark::State& state) {
  TempStore store;
  for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetInt("is_vibration", 1));
}
BENCHMARK(BM_PrefsGetInt);

static void BM_PrefsGetIntAbsentKey(benchmark::State& state) {
  TempStore store;
  for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetInt("is_timer", 1));
}
BENCHMARK(BM_PrefsGetIntAbsentKey);

static void BM_PrefsSetInt(benchmark::State& state) {
  TempStore store;
  int v = 0;
  for (auto _ : state) engine::Prefs::SetInt("total_score", ++v);
}
BENCHMARK(BM_PrefsSetInt);
