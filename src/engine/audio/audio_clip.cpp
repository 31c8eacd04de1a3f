/*
 * Loads sounds through SDL_mixer, either decoded whole into a chunk or as music that is streamed
 * while it plays. Load turns a name into a path and LoadFile does the loading, which needs the
 * audio device open first. The finished clip owns its SDL object, and failures are logged and give
 * a null pointer.
 */
#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name, AudioLoadType type) {
  // For "click" this tries click.wav, click.ogg and then plain click, which lets a name carry its
  // own extension. The first file found decides: if it fails to load, the others are not tried.
  for (const char* ext : {".wav", ".ogg", ""}) {
    std::string path = Resources::ResolvePath(std::string(name) + ext);
    if (!path.empty()) return LoadFile(path, type);
  }
  Log::Error("Sound \"{}\" not found (no {}.wav or {}.ogg in the asset folder)", name, name, name);
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, AudioLoadType type) {
  if (!AudioSystem::Open()) {
    Log::Error("Cannot load the sound {}: no audio device", path);
    return nullptr;
  }
  const std::string name = std::filesystem::path(path).stem().string();
  if (type == AudioLoadType::Streaming) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
      Log::Error("Cannot load the sound {}: {}", path, Mix_GetError());
      return nullptr;
    }
    const double duration = Mix_MusicDuration(music);
    if (duration <= 0.0) {
      Log::Error("Cannot load the sound {}: its length cannot be read ({})", path, Mix_GetError());
      // No clip owns the music yet, so it has to be freed here; past this point the clip's
      // destructor does it.
      Mix_FreeMusic(music);
      return nullptr;
    }
    return std::make_shared<AudioClip>(name, music, static_cast<float>(duration));
  }
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    Log::Error("Cannot load the sound {}: {}", path, Mix_GetError());
    return nullptr;
  }
  // SDL_mixer converts a sound to the device's format in a buffer sized for the conversion's
  // widest step (a mono file's is four times its stereo result): what the sound does not use
  // goes back.
  if (chunk->allocated && chunk->abuf && chunk->alen > 0)
    if (auto* tight = static_cast<Uint8*>(SDL_realloc(chunk->abuf, chunk->alen)))
      chunk->abuf = tight;
  return std::make_shared<AudioClip>(name, chunk);
}

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk) : name_(std::move(name)), chunk_(chunk) {
  // Bytes divided by bytes per second, which holds because the chunk is already in the device's
  // format. At 44100 frames a second and 4 bytes a frame, 352800 bytes last 2 seconds.
  if (chunk_)
    duration_ = static_cast<float>(
        static_cast<double>(chunk_->alen) /
        (static_cast<double>(AudioSystem::Frequency) * AudioSystem::FrameBytes()));
}

AudioClip::AudioClip(std::string name, Mix_Music* music, float duration)
    : name_(std::move(name)), music_(music), duration_(duration) {}

// Each constructor takes over one SDL object, and the matching call releases it.
AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
}

}  // namespace engine
