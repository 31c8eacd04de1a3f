#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view name) {
  for (const char* ext : {".wav", ".ogg", ""}) {
    std::string path = Resources::ResolvePath(std::string(name) + ext);
    if (!path.empty()) return LoadFile(path);
  }
  Log::Error("Sound \"{}\" not found (no {}.wav or {}.ogg in the asset folder)", name, name, name);
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
  if (!AudioSystem::Open()) {
    Log::Error("Cannot load the sound {}: no audio device", path);
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    Log::Error("Cannot load the sound {}: {}", path, Mix_GetError());
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::filesystem::path(path).stem().string(), chunk);
}

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk) : name_(std::move(name)), chunk_(chunk) {
  if (chunk_)
    duration_ = static_cast<float>(static_cast<double>(chunk_->alen) /
                                   (static_cast<double>(AudioSystem::Frequency) * AudioSystem::FrameBytes()));
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

}  // namespace engine
