#pragma once
// A sound, named by its file's base name ("ready" for "Sounds/ready.wav"), which is how the game
// asks for it. Effects are decoded into the mixer's format when loaded; long music is better
// streamed: decoding 40 s of Ogg Vorbis takes some 400 ms and 7 MB, streaming costs nothing up
// front. The mixer has one stream, so one streamed clip sounds at a time.
//
// Depends on SDL2_mixer, the audio device (opened on demand to decode) and the resource folder.
// Clips are shared by the lists that hold them and the sources playing them; the samples are
// freed when the last holder lets go. A missing or undecodable file gives no clip and one error
// line naming the file. Never plays anything itself.

#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

enum class AudioLoadType {
  DecompressOnLoad,  // samples in memory: any number play at once (effects)
  Streaming,         // decoded while it plays, on the mixer's one music stream (music)
};

class AudioClip {
 public:
  // A packaged sound by resource name without extension ("Sounds/ready"): the first of
  // <name>.wav, <name>.ogg, <name> in the asset folder.
  static std::shared_ptr<AudioClip> Load(std::string_view name,
                                         AudioLoadType type = AudioLoadType::DecompressOnLoad);
  // A sound file by path (WAV or Ogg Vorbis).
  static std::shared_ptr<AudioClip> LoadFile(const std::string& path,
                                             AudioLoadType type = AudioLoadType::DecompressOnLoad);

  AudioClip(std::string name, Mix_Chunk* chunk);                  // takes the chunk
  AudioClip(std::string name, Mix_Music* music, float duration);  // takes the stream
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  // Seconds, from the decoded sample count.
  float duration() const { return duration_; }
  bool streamed() const { return music_ != nullptr; }
  Mix_Chunk* chunk() const { return chunk_; }  // null when streamed
  Mix_Music* music() const { return music_; }  // null unless streamed

 private:
  std::string name_;
  Mix_Chunk* chunk_ = nullptr;
  Mix_Music* music_ = nullptr;
  float duration_ = 0.0f;
};

}  // namespace engine
