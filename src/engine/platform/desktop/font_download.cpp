// The desktop game ships every font: nothing is fetched.
#include "engine/platform/font_download.h"

namespace engine {

bool StartFontDownload(const std::string&) { return false; }

void TakeFinishedFontDownloads(std::vector<std::string>&, std::vector<std::string>&) {}

std::string FontDownloadFolder() { return {}; }

}  // namespace engine
