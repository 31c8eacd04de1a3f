/*
 * Keeps a sound in two places: as a start time on the game clock, from which isPlaying and time
 * are worked out, and as a voice in SDL_mixer, which gets commands but is not asked for its state.
 * Play writes the clock fields, then starts the claimed music stream or a reserved channel. Later
 * calls go to the stream if AudioSystem says this source owns it, otherwise to the channel if it
 * dates from the current device opening.
 */
#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_) {}

// The engine skips OnDestroy for a component that never woke, so the channel is returned here too;
// a second release finds channel_ at -1 and does nothing.
AudioSource::~AudioSource() { ReleaseChannel(); }

void AudioSource::Awake() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDestroy() {
  Stop();
  ReleaseChannel();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

bool AudioSource::HasChannel() const {
  return channel_ >= 0 && channelGeneration_ == AudioSystem::generation() && AudioSystem::isOpen();
}

void AudioSource::ApplyVolume() const {
  // MIX_MAX_VOLUME is 128, so a volume of 0.3 gives 38.4, rounded to 38.
  const int v = static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME));
  if (AudioSystem::OwnsStream(this))
    Mix_VolumeMusic(v);
  else if (HasChannel())
    Mix_Volume(channel_, v);
}

void AudioSource::Play() {
  if (!clip_) return;
  started_ = true;
  playingLoop_ = loop_;
  paused_ = false;
  startTime_ = Time::timeAsDouble();
  pausedElapsed_ = 0.0;
  // The clock fields are already set, so isPlaying and time work without a device.
  if (!AudioSystem::isOpen()) return;
  if (clip_->streamed()) {
    // Claimed first, because ApplyVolume picks the stream only for its owner.
    AudioSystem::ClaimStream(this);
    ApplyVolume();
    if (Mix_PlayMusic(clip_->music(), loop_ ? -1 : 0) < 0)
      Log::Error("Cannot play the sound \"{}\" on the music stream: {}", clip_->name(),
                 Mix_GetError());
    return;
  }
  if (!clip_->chunk()) return;
  if (channel_ < 0 || channelGeneration_ != AudioSystem::generation()) {
    channel_ = AudioSystem::AcquireChannel();
    channelGeneration_ = AudioSystem::generation();
  }
  if (channel_ < 0) return;
  ApplyVolume();
  if (Mix_PlayChannel(channel_, clip_->chunk(), loop_ ? -1 : 0) < 0)
    Log::Error("Cannot play the sound \"{}\" on mixer channel {}: {}", clip_->name(), channel_,
               Mix_GetError());
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  pausedElapsed_ = Elapsed();
  paused_ = true;
  if (AudioSystem::OwnsStream(this))
    Mix_PauseMusic();
  else if (HasChannel())
    Mix_Pause(channel_);
}

void AudioSource::UnPause() {
  if (!started_ || !paused_) return;
  paused_ = false;
  // Moves the start so that the pause doesn't count: started at 10, paused at 12 and resumed at 20
  // gives 18, so at 21 Elapsed is 3.
  startTime_ = Time::timeAsDouble() - pausedElapsed_;
  if (AudioSystem::OwnsStream(this))
    Mix_ResumeMusic();
  else if (HasChannel())
    Mix_Resume(channel_);
}

void AudioSource::Stop() {
  if (!started_) return;
  started_ = false;
  paused_ = false;
  if (AudioSystem::OwnsStream(this))
    Mix_HaltMusic();
  else if (HasChannel())
    Mix_HaltChannel(channel_);
}

double AudioSource::Elapsed() const {
  return paused_ ? pausedElapsed_ : Time::timeAsDouble() - startTime_;
}

bool AudioSource::isPlaying() const {
  if (!started_ || paused_ || !clip_) return false;
  return playingLoop_ || Elapsed() < static_cast<double>(clip_->duration());
}

float AudioSource::time() const {
  if (!started_ || !clip_) return 0.0f;
  const double d = clip_->duration();
  const double e = Elapsed();
  if (d <= 0.0) return 0.0f;
  // 6 s into a 2.5 s clip gives 1.0 when looping and 2.5 when not.
  return static_cast<float>(playingLoop_ ? std::fmod(e, d) : std::min(e, d));
}

void AudioSource::ReleaseChannel() {
  AudioSystem::ReleaseStream(this);
  if (channel_ < 0) return;
  AudioSystem::ReleaseChannel(channel_, channelGeneration_);
  channel_ = -1;
}

}  // namespace engine
