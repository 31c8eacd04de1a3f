// The browser fetches a script font from the site's fonts/ folder when a text first needs it,
// and writes it into the in-memory file system, where the UI's font lookup finds it. The service
// worker keeps each font once fetched, so a later visit, online or not, reads it from there.
#include "engine/platform/font_download.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kFolder = "/fonts";

// Fetches fonts/<name> beside the page into <folder>/<name>; the outcome waits in
// Module.tripileFontsDone ("+name" arrived, "-name reason" failed) until taken.
// clang-format off
EM_JS(void, tripile_font_fetch, (const char* namePtr, const char* folderPtr), {
  var name = UTF8ToString(namePtr);
  var folder = UTF8ToString(folderPtr);
  var done = Module['tripileFontsDone'] || (Module['tripileFontsDone'] = []);
  fetch('fonts/' + encodeURIComponent(name), {credentials: 'omit'})
    .then(function(resp) {
      if (!resp.ok) throw new Error('HTTP ' + resp.status);
      return resp.arrayBuffer();
    })
    .then(function(buf) {
      FS.mkdirTree(folder);
      FS.writeFile(folder + '/' + name, new Uint8Array(buf));
      done.push('+' + name);
    })
    .catch(function(e) { done.push('-' + name + ' ' + (e && e.message ? e.message : String(e))); });
});

// The finished downloads, one a line, as a string the caller frees; null when there are none.
EM_JS(char*, tripile_font_take, (), {
  var done = Module['tripileFontsDone'];
  if (!done || done.length === 0) return 0;
  var text = done.join('\n');
  done.length = 0;
  return stringToNewUTF8(text);
});
// clang-format on

}  // namespace

bool StartFontDownload(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return false;
  Log::Info("Fetching the font {} for the texts on screen", name);
  tripile_font_fetch(name.c_str(), kFolder);
  return true;
}

void TakeFinishedFontDownloads(std::vector<std::string>& arrived,
                               std::vector<std::string>& failed) {
  char* text = tripile_font_take();
  if (!text) return;
  std::string all(text);
  std::free(text);
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    at = end + 1;
    if (line.size() < 2) continue;
    if (line[0] == '+') {
      arrived.push_back(line.substr(1));
      continue;
    }
    const size_t space = line.find(' ');
    const std::string name =
        line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    Log::Error("Cannot fetch the font {}: {}", name,
               space == std::string::npos ? "no reason given" : line.substr(space + 1));
    failed.push_back(name);
  }
}

std::string FontDownloadFolder() { return kFolder; }

}  // namespace engine
