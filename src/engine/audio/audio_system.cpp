/*
 * Holds one process-wide mixer state that the static methods share, while an AudioSystem instance
 * adds the opening, the closing and the background pause. Open tries the preferred driver, then
 * the dummy one, and raises the generation on success. Sources then reserve channels by number, or
 * claim the single music stream by address, and hand them back when done. A release carrying an
 * old generation is ignored, so a late one can't disturb a channel of a newer opening.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/audio_device.h"

namespace engine {
namespace {

struct DeviceState {
  bool open = false;
  bool mixInit = false;
  std::string driver;
  // Close leaves this alone, so a reopened device gets a new number and channels from before stop
  // matching.
  uint32_t generation = 0;
  std::vector<bool> channelUsed;
  // Compared by address only, never dereferenced.
  const void* streamOwner = nullptr;
};

DeviceState& State() {
  static DeviceState s;
  return s;
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// One attempt with whatever driver SDL picks from the hints and SDL_AUDIODRIVER.
bool TryOpen(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudioDevice(AudioSystem::Frequency, AUDIO_S16SYS, AudioSystem::Channels,
                          AudioSystem::ChunkFrames, nullptr, 0) != 0) {
    error = Mix_GetError();
    // SDL counts subsystem starts; without this the retry would keep the driver already chosen
    // instead of reading the new hint.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  pausedChannels_.reserve(32);
  Open();
}

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open() {
  DeviceState& s = State();
  if (s.open) return true;
  if (Application::isHeadless() && !EnvSet("SDL_AUDIODRIVER"))
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (!Application::isHeadless() && !EnvSet("SDL_AUDIODRIVER")) {
    if (!SoundOutputLikely()) {
      Log::Info("No sound server or sound card on this machine; sound goes to SDL's dummy driver");
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    } else {
      QuietSoundLibrary();
    }
  }
  std::string error;
  bool ok = TryOpen(error);
  if (!ok) {
    Log::Info("No audio device opened ({}); sound goes to SDL's dummy driver", error);
    // A plain hint loses to the SDL_AUDIODRIVER environment variable, which may name the very
    // driver that failed, so the override priority is needed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ok = TryOpen(error);
    if (!ok) {
      Log::Error("Cannot open SDL's dummy audio driver either: {}; the game runs without sound",
                 error);
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      return false;
    }
  }
  // SDL_mixer marks a paused channel with the tick count of the pause, so a pause at tick 0 would
  // be lost; the ticks start when SDL does, which can be a moment ago.
  WaitForFirstTick();
  // Ogg Vorbis clips; WAV needs no decoder library.
  s.mixInit = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
  if (!s.mixInit) Log::Error("SDL_mixer has no Ogg Vorbis decoder: {}", Mix_GetError());
  s.open = true;
  ++s.generation;
  s.channelUsed.clear();
  const char* d = SDL_GetCurrentAudioDriver();
  s.driver = d ? d : "";
  Log::Info("Audio: {} Hz stereo on the \"{}\" driver", Frequency, s.driver);
  return true;
}

void AudioSystem::Close() {
  DeviceState& s = State();
  if (!s.open) return;
  // Playback stops before the mixer closes, and the mixer closes before the SDL audio subsystem
  // under it.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  if (s.mixInit) Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  s.open = false;
  s.mixInit = false;
  s.driver.clear();
  s.channelUsed.clear();
  s.streamOwner = nullptr;
}

bool AudioSystem::isOpen() { return State().open; }
const std::string& AudioSystem::driverName() { return State().driver; }
int AudioSystem::FrameBytes() { return Channels * 2; }
uint32_t AudioSystem::generation() { return State().generation; }

int AudioSystem::AcquireChannel() {
  DeviceState& s = State();
  if (!s.open) return -1;
  // Takes the lowest free number: with 0 and 2 in use it gives 1, with 0 to 2 in use it appends 3.
  int ch = 0;
  while (ch < static_cast<int>(s.channelUsed.size()) && s.channelUsed[ch]) ++ch;
  if (ch == static_cast<int>(s.channelUsed.size())) s.channelUsed.push_back(false);
  s.channelUsed[ch] = true;
  if (Mix_AllocateChannels(-1) <= ch) Mix_AllocateChannels(ch + 1);
  // The mixer keeps a channel's volume between sounds, so the last user's setting is cleared.
  Mix_Volume(ch, MIX_MAX_VOLUME);
  return ch;
}

void AudioSystem::ReleaseChannel(int channel, uint32_t generation) {
  DeviceState& s = State();
  // The range check also keeps out -1, which Mix_HaltChannel takes as every channel.
  if (!s.open || generation != s.generation || channel < 0 ||
      channel >= static_cast<int>(s.channelUsed.size()))
    return;
  Mix_HaltChannel(channel);
  s.channelUsed[channel] = false;
}

void AudioSystem::ClaimStream(const void* source) {
  if (isOpen()) State().streamOwner = source;
}

bool AudioSystem::OwnsStream(const void* source) {
  // With no owner streamOwner is null, so a null source would otherwise match.
  return isOpen() && source && State().streamOwner == source;
}

void AudioSystem::ReleaseStream(const void* source) {
  if (!OwnsStream(source)) return;
  Mix_HaltMusic();
  State().streamOwner = nullptr;
}

void AudioSystem::BeginFrame() {
  if (!isOpen() || engine_.applicationPaused() == paused_) return;
  paused_ = engine_.applicationPaused();
  if (paused_) {
    pausedChannels_.clear();
    const int n = Mix_AllocateChannels(-1);
    // Mix_Playing stays true for a paused channel, hence the second test; a sound the game had
    // already paused is left out of the list and isn't resumed on return.
    for (int ch = 0; ch < n; ++ch)
      if (Mix_Playing(ch) && !Mix_Paused(ch)) {
        Mix_Pause(ch);
        pausedChannels_.push_back(ch);
      }
    pausedStream_ = Mix_PlayingMusic() && !Mix_PausedMusic();
    if (pausedStream_) Mix_PauseMusic();
  } else {
    for (int ch : pausedChannels_) Mix_Resume(ch);
    pausedChannels_.clear();
    if (pausedStream_) Mix_ResumeMusic();
    pausedStream_ = false;
  }
}

}  // namespace engine
