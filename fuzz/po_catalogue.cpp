// A translation file (.po), read as the game reads one, then every entry looked up as the
// game's lookups would, with counts on both sides of each plural rule's usual boundaries.
#include "engine/ui/po_catalogue.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  std::string error;
  const std::optional<engine::PoCatalogue> cat =
      engine::PoCatalogue::Parse(fuzz::Text(data, size), "xx", &error);
  if (!cat) return 0;
  for (const engine::PoCatalogue::Entry& e : cat->entries()) {
    (void)cat->Find(engine::PoCatalogue::KeyOf(e.context, e.msgid));
    for (long long n : {0LL, 1LL, 2LL, 5LL, 11LL, 21LL, 101LL, -1LL, -9223372036854775807LL - 1})
      (void)cat->FindPlural(e.msgid, n);
  }
  return 0;
}
