#pragma once
// A component that plays one clip at a time on its own mixer channel: clip, volume (0..1),
// looping, Play / Pause / UnPause / Stop and isPlaying.
//
// Whether a source is playing is decided on the game clock (engine::Time), not by asking the
// mixer: a clip started at game time t plays until t + its duration (a looping one until it is
// stopped), and pausing holds the position. So the same rules hold with the virtual clock, the
// dummy driver and a real sound card, and a run in the background (clock standing still) keeps
// its sources playing. The mixer only makes the sound.
//
// Depends on AudioClip and AudioSystem (a channel is taken at the first Play and given back
// when the source is destroyed; a streamed clip plays on the mixer's music stream instead, and
// a later streamed clip on another source takes that stream over). Volume changes reach a sounding
// channel at once; a change of `loop` takes effect at the next Play. Does no work per frame.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"

namespace engine {

class AudioClip;

class AudioSource : public ComponentOf<AudioSource> {
 public:
  ENGINE_COMPONENT_NAME(AudioSource)
  AudioSource() = default;
  AudioSource(const AudioSource& other);  // settings only; the copy is silent with no channel
  ~AudioSource() override;

  // Starts the clip when the source wakes (the platform's default, as in common engines).
  bool playOnAwake = true;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops the one playing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // From the beginning of the clip; nothing without a clip.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Started, not paused, and (unless looping) not past the clip's end on the game clock.
  bool isPlaying() const;
  bool isPaused() const { return started_ && paused_; }
  // Seconds into the clip (0 when stopped).
  float time() const;

  // The mixer channel, -1 before the first Play, for a streamed clip, or without a device
  // (tests read the mix).
  int channel() const { return channel_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  double Elapsed() const;
  bool HasChannel() const;
  void ApplyVolume() const;
  void ReleaseChannel();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool started_ = false;      // Play called and no Stop since
  bool playingLoop_ = false;  // `loop` as it was at Play
  bool paused_ = false;
  double startTime_ = 0.0;  // game time the clip would have started at, pauses removed
  double pausedElapsed_ = 0.0;
  int channel_ = -1;
  uint32_t channelGeneration_ = 0;
};

}  // namespace engine
