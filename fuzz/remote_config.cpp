// The body of the remote configuration answer, as ConfigManager maps it.
#include "fuzz_support.h"
#include "services/config_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  ConfigManager config;
  config.InitConfigJson(fuzz::Text(data, size));
  (void)config.IsInReview();
  return 0;
}
