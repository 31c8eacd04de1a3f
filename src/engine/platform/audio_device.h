#pragma once
// What the audio system (engine/audio) must know of the platform before SDL opens a device.
//
// Desktop (Linux): whether SDL could find anything to play on, so that a machine without any
// goes straight to SDL's dummy driver (SDL's probing takes a tenth of a second and leaves ALSA's
// complaints on standard error before it settles on it), and ALSA's own complaints silenced.
// Browser: Web Audio is always there (it starts on the first gesture), and SDL's tick count
// moves on its own.
//
// Depends on the system's libraries only (ALSA loaded by name, not linked); backends
// desktop/audio_device.cpp and web/audio_device.cpp. Main thread only. Must not open a device
// or choose a driver: the audio system does.

namespace engine {

// A sound server's socket, a sound card or a sound configuration of one's own is there.
bool SoundOutputLikely();
// Quiets the sound library's reports of failed lookups on standard error (the game reports the
// outcome itself). Once; later calls do nothing.
void QuietSoundLibrary();
// Returns once SDL's tick count is past 0 (SDL_mixer marks a paused channel with the tick count
// of the pause, so a pause at tick 0 would be lost).
void WaitForFirstTick();

}  // namespace engine
