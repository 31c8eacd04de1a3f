// A page's executable and memory are the browser's: no path, and the --stats line reads 0.
#include "engine/platform/process_info.h"

namespace engine {

std::string ExecutablePath() { return {}; }

double PeakResidentMb() { return 0.0; }
double HeapInUseMb() { return 0.0; }

}  // namespace engine
