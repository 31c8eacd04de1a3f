#pragma once
// The audio service: named sound effects on a growing pool of audio sources, one source for
// music, and the sound and music switches of the settings popup, which it stores itself under
// "SoundOn" and "MusicOn" (on when the stored value is above 0; on when absent).
//
// A persistent single instance reached through Instance(). Its sources are components of its
// own object, so they live exactly as long as the service. The clip lists are filled when the
// boot scene builds the service (LoadClips). The sound switch works through the pool's volumes:
// off puts every pool source at 0, on puts every one at 1, and PlaySound only sets the asked
// volume on a source that is not silenced (above 0.01).
//
// Depends on the engine's audio sources and clips and on the preferences store. Never caches a
// setting: every read asks the store. Main thread only; does nothing per frame.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "utils/singletons.h"

class AudioManager : public DontDestroyMonoSingleton<AudioManager> {
 public:
  ENGINE_COMPONENT_NAME(AudioManager)

  static constexpr const char* SoundOnKey = "SoundOn";
  static constexpr const char* MusicOnKey = "MusicOn";
  static constexpr int InitialPoolSize = 10;
  // Below this a pool source counts as switched off and PlaySound leaves its volume alone.
  static constexpr float SilentVolume = 0.01f;
  // The folder of the packaged clips.
  static constexpr const char* SoundsFolder = "Sounds";

  std::vector<std::shared_ptr<engine::AudioClip>> musics;
  std::vector<std::shared_ptr<engine::AudioClip>> sounds;
  float musicVolume = 0.8f;  // 0..1, the music's volume while music is on
  engine::Ref<engine::AudioSource> musicAudioSource;
  std::vector<engine::Ref<engine::AudioSource>> soundAudioSources;
  // The track looped from creation on (empty: none). The game itself starts no music.
  std::string backgroundMusic = "music_calm";

  // Clips from the packaged sounds folder, by name, in order; one that cannot be loaded leaves
  // an empty entry (and an error line naming the file). Music is best streamed.
  static std::vector<std::shared_ptr<engine::AudioClip>> LoadClips(
      std::initializer_list<std::string_view> names,
      engine::AudioLoadType type = engine::AudioLoadType::DecompressOnLoad);

  bool SoundOn() const;
  void SetSoundOn(bool on);  // stores 1 or 0, then applies it at once
  bool MusicOn() const;
  void SetMusicOn(bool on);

  void UpdateSoundSetting(bool isOn);
  void UpdateMusicSetting(bool isOn);
  void SetAllSoundVolume(float volume);

  // Plays the effect once; the source used, or null when no effect has that name.
  engine::AudioSource* PlaySound(std::string_view name, float volume);
  // The first pool source that is not playing; when all are busy, a new one added to the pool.
  engine::AudioSource* GetSoundAudioSource();
  engine::AudioSource* CreateAudioSource();

  // A name that `musics` lacks does nothing.
  void PlayMusic(std::string_view name, bool loop);
  void PauseMusic();
  void UnPauseMusic();
  void StopMusic();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnAwake() override;

 private:
  static const std::shared_ptr<engine::AudioClip>* Find(
      const std::vector<std::shared_ptr<engine::AudioClip>>& clips, std::string_view name);
};
