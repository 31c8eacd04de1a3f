// settings.json, and the values the game reads from it through the same calls it makes.
#include "engine/app/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  // Each input overwrites the same file, inside a folder that no other process shares.
  const std::string path = fuzz::ScratchDir() + "/settings.json";
  fuzz::WriteFile(path, data, size);
  engine::Settings::Load(path);
  // No result of Load is looked at, so these lookups also run after a file it could not use. The
  // short keys "a" and "a.b" are easy for generated input to hit.
  for (const char* key : {"msaaSamples", "ads.sandbox.initFailCount",
                          "ads.sandbox.impressionValueMicros", "a", "a.b"})
    (void)engine::Settings::Int(key, 1, 0, 64);
  for (const char* key :
       {"ads.delayShowInterstitial", "ads.sandbox.loadDelay", "ads.sandbox.rewardSeconds", "a.b.c"})
    (void)engine::Settings::NumberIn(key, 1.0, 0.0, 3600.0);
  (void)engine::Settings::String("packageId", "x");
  (void)engine::Settings::String("ui.font", "x");
  (void)engine::Settings::Bool("cheapRenderingOnSoftware", true);
  (void)engine::Settings::Number("ads.sandbox.consentAnswerSeconds", 1.0);
  return 0;
}
