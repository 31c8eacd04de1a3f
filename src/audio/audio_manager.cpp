/*
 * Plays named clips by looking them up in the lists and handing them to audio sources, and turns
 * the stored switches into source volumes. OnAwake builds the music source and the pool, applies
 * both settings and only then starts the background track, so music that is switched off starts
 * silent. The other calls rely on that setup; the music ones do nothing without a music source.
 * Switching changes volumes only, so muted music keeps running and is heard again from wherever it
 * has got to.
 */
#include "audio/audio_manager.h"

#include "engine/storage/prefs.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::Prefs;

std::vector<std::shared_ptr<AudioClip>> AudioManager::LoadClips(
    std::initializer_list<std::string_view> names, engine::AudioLoadType type) {
  std::vector<std::shared_ptr<AudioClip>> out;
  out.reserve(names.size());
  for (std::string_view n : names)
    out.push_back(AudioClip::Load(std::string(SoundsFolder) + "/" + std::string(n), type));
  return out;
}

void AudioManager::OnAwake() {
  DontDestroyMonoSingleton<AudioManager>::OnAwake();
  musicAudioSource = CreateAudioSource();
  musicAudioSource->SetVolume(musicVolume);
  soundAudioSources.reserve(InitialPoolSize * 2);
  for (int i = 0; i < InitialPoolSize; ++i) soundAudioSources.emplace_back(CreateAudioSource());
  UpdateSoundSetting(SoundOn());
  UpdateMusicSetting(MusicOn());
  if (!backgroundMusic.empty()) PlayMusic(backgroundMusic, true);
}

void AudioManager::OnCloned(const engine::CloneMap& map) {
  // A copy must drive its own sources, so each reference is moved from the original's component to
  // the copy's.
  map.Remap(musicAudioSource);
  for (auto& s : soundAudioSources) map.Remap(s);
}

bool AudioManager::SoundOn() const { return Prefs::GetInt(SoundOnKey, 1) > 0; }

void AudioManager::SetSoundOn(bool on) {
  Prefs::SetInt(SoundOnKey, on ? 1 : 0);
  UpdateSoundSetting(on);
}

bool AudioManager::MusicOn() const { return Prefs::GetInt(MusicOnKey, 1) > 0; }

void AudioManager::SetMusicOn(bool on) {
  Prefs::SetInt(MusicOnKey, on ? 1 : 0);
  UpdateMusicSetting(on);
}

// On sets every source to 1, even one still playing an effect that PlaySound started more quietly.
void AudioManager::UpdateSoundSetting(bool isOn) { SetAllSoundVolume(isOn ? 1.0f : 0.0f); }

void AudioManager::UpdateMusicSetting(bool isOn) {
  if (musicAudioSource) musicAudioSource->SetVolume(isOn ? musicVolume : 0.0f);
}

void AudioManager::SetAllSoundVolume(float volume) {
  for (auto& s : soundAudioSources)
    if (s) s->SetVolume(volume);
}

// The first clip of that name wins; empty entries left by failed loads are skipped. The pointer
// leads into the list itself, so it holds only until the list changes.
const std::shared_ptr<AudioClip>* AudioManager::Find(
    const std::vector<std::shared_ptr<AudioClip>>& clips, std::string_view name) {
  for (const auto& c : clips)
    if (c && c->name() == name) return &c;
  return nullptr;
}

AudioSource* AudioManager::PlaySound(std::string_view name, float volume) {
  const std::shared_ptr<AudioClip>* clip = Find(sounds, name);
  if (!clip) return nullptr;
  AudioSource* source = GetSoundAudioSource();
  source->SetClip(*clip);
  // With sound off the clip still plays, but silently: a volume of 0 is not above 0.01, so the
  // asked volume is not applied.
  if (source->volume() > SilentVolume) source->SetVolume(volume);
  source->Play();
  return source;
}

AudioSource* AudioManager::GetSoundAudioSource() {
  // With the first 10 sources all busy, an eleventh effect adds a source, which stays in the pool
  // for reuse.
  for (auto& s : soundAudioSources)
    if (s && !s->isPlaying()) return s.get();
  AudioSource* fresh = CreateAudioSource();
  // A new source starts at full volume; with sound off it must be as silent as the rest.
  if (!SoundOn()) fresh->SetVolume(0.0f);
  soundAudioSources.emplace_back(fresh);
  return fresh;
}

AudioSource* AudioManager::CreateAudioSource() {
  return gameObject()->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
}

void AudioManager::PlayMusic(std::string_view name, bool loop) {
  const std::shared_ptr<AudioClip>* clip = Find(musics, name);
  if (!clip || !musicAudioSource) return;
  musicAudioSource->SetClip(*clip);
  musicAudioSource->SetLoop(loop);
  musicAudioSource->Play();
}

void AudioManager::PauseMusic() {
  if (musicAudioSource) musicAudioSource->Pause();
}

void AudioManager::UnPauseMusic() {
  if (musicAudioSource) musicAudioSource->UnPause();
}

void AudioManager::StopMusic() {
  if (musicAudioSource) musicAudioSource->Stop();
}
