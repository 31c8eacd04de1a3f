// The browser's clipboard: navigator.clipboard.writeText, and the text last written from here.
#include "engine/platform/clipboard.h"

#include <emscripten.h>

namespace engine {
namespace {

// The browser writes later (a promise); a refusal (no gesture, no focus) is logged by it.
// clang-format off
EM_JS(int, tripile_clipboard_write, (const char* text), {
  if (typeof navigator === 'undefined' || !navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) {
    console.warn('Tripile: the browser did not take the text for the clipboard (' + e + ')');
  });
  return 1;
});
// clang-format on

std::string& LastWritten() {
  static std::string text;
  return text;
}

}  // namespace

bool SetClipboardText(const std::string& text) {
  if (!tripile_clipboard_write(text.c_str())) return false;
  LastWritten() = text;
  return true;
}

std::string ClipboardText() { return LastWritten(); }

}  // namespace engine
