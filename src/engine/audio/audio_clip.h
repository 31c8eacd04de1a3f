#pragma once
// A sound decoded into the mixer's format, named by its file's base name ("ready" for
// "Sounds/ready.wav"), which is how the game asks for it.
//
// Depends on SDL2_mixer, the audio device (opened on demand to decode) and the resource folder.
// Clips are shared by the lists that hold them and the sources playing them; the samples are
// freed when the last holder lets go. A missing or undecodable file gives no clip and one error
// line naming the file. Never plays anything itself.

#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  // A packaged sound by resource name without extension ("Sounds/ready"): the first of
  // <name>.wav, <name>.ogg, <name> in the asset folder.
  static std::shared_ptr<AudioClip> Load(std::string_view name);
  // A sound file by path (WAV or Ogg Vorbis).
  static std::shared_ptr<AudioClip> LoadFile(const std::string& path);

  AudioClip(std::string name, Mix_Chunk* chunk);  // takes the chunk
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // Seconds, from the decoded sample count.
  float duration() const { return duration_; }
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  std::string name_;
  Mix_Chunk* chunk_;
  float duration_ = 0.0f;
};

}  // namespace engine
