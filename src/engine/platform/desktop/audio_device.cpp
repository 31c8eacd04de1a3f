// The desktop's sound output as SDL will find it: on Linux a sound server's socket, an ALSA card
// or configuration; ALSA's complaints quieted. Elsewhere SDL's own probing is left to it.
#include "engine/platform/audio_device.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __linux__
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#endif

namespace engine {

#ifdef __linux__
namespace {

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool PathExists(const std::string& p) {
  struct stat st {};
  return !p.empty() && stat(p.c_str(), &st) == 0;
}

// ALSA reports every failed lookup of its configuration on standard error; the game reports
// the outcome itself. SDL loads the same library, so the handler set here is the one it meets.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Without any of these, SDL's probing takes a tenth of a second and leaves ALSA's complaints on
// standard error before it settles on the dummy driver.
bool SoundOutputLikely() {
  if (EnvSet("PULSE_SERVER")) return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    const std::string r = run;
    if (PathExists(r + "/pulse/native") || PathExists(r + "/pipewire-0")) return true;
  }
  if (PathExists("/run/pulse/native") || PathExists("/var/run/pulse/native")) return true;
  if (DIR* d = opendir("/dev/snd")) {
    bool card = false;
    while (const dirent* e = readdir(d))
      if (std::strncmp(e->d_name, "pcmC", 4) == 0) card = true;
    closedir(d);
    if (card) return true;
  }
  const char* home = std::getenv("HOME");
  return PathExists("/etc/asound.conf") || (home && PathExists(std::string(home) + "/.asoundrc"));
}

void QuietSoundLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  if (void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
      set(QuietAlsa);
    // Kept loaded: the handler lives as long as the library.
  }
}
#else
bool SoundOutputLikely() { return true; }
void QuietSoundLibrary() {}
#endif

void WaitForFirstTick() {
  while (SDL_GetTicks64() == 0) SDL_Delay(1);
}

}  // namespace engine
