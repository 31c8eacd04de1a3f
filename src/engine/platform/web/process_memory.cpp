// A page's memory is the browser's to count: the --stats line reads 0 for both.
#include "engine/platform/process_memory.h"

namespace engine {

double PeakResidentMb() { return 0.0; }
double HeapInUseMb() { return 0.0; }

}  // namespace engine
