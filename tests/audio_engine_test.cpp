// The engine's audio layer: the device and its fallback, clips, and sources timed on the game
// clock.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "support/engine_fixture.h"
#include "support/scoped_env.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

class AudioEngineTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine().AddSystem(std::make_unique<AudioSystem>(engine()));
  }
  AudioSource* NewSource(std::shared_ptr<AudioClip> clip) {
    return engine().CreateObject("src")->AddComponent<AudioSource>([&](AudioSource& s) {
      s.playOnAwake = false;
      s.SetClip(std::move(clip));
    });
  }
};

int CountContaining(const engine::Log::Capture& log, const std::string& part) {
  int n = 0;
  for (const auto& t : log.Texts())
    if (t.find(part) != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST_F(AudioEngineTest, HeadlessRunsUseTheDummyDriverAndAMissingDeviceFallsBackToIt) {
  EXPECT_TRUE(AudioSystem::isOpen());
  EXPECT_EQ(AudioSystem::driverName(), "dummy");
  EXPECT_EQ(CountContaining(*log_, "No audio device opened"), 0);

  // A windowed run whose driver cannot open (no sound card here; a driver that does not exist
  // anywhere) still gets a device, with one information line and no error.
  AudioSystem::Close();
  engine::Application::SetHeadless(false);
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    log_->Clear();
    EXPECT_TRUE(AudioSystem::Open());
  }
  engine::Application::SetHeadless(true);
  EXPECT_EQ(AudioSystem::driverName(), "dummy");
  EXPECT_EQ(CountContaining(*log_, "No audio device opened"), 1);
  EXPECT_TRUE(log_->Texts(engine::LogLevel::Error).empty());
  // The fallback does not stick: the next opening asks for the configured driver again.
  AudioSystem::Close();
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", (dataDir() + "/mix.raw").c_str());
    EXPECT_TRUE(AudioSystem::Open());
    EXPECT_EQ(AudioSystem::driverName(), "disk");
    AudioSystem::Close();
  }
}

TEST_F(AudioEngineTest, ClipsAreNamedByTheirFileAndTimedByTheirSamples) {
  auto click = AudioClip::Load("Sounds/click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->name(), "click");
  ASSERT_NE(click->chunk(), nullptr);
  EXPECT_NEAR(click->duration(), 0.07f, 0.001f);      // 3087 frames at 44100 Hz
  auto music = AudioClip::Load("Sounds/music_calm");  // Ogg Vorbis
  ASSERT_TRUE(music);
  EXPECT_EQ(music->name(), "music_calm");
  EXPECT_NEAR(music->duration(), 40.0f, 0.01f);

  // Missing, escaping and undecodable files: no clip, one error line naming the file.
  { std::ofstream(dataDir() + "/broken.wav") << "RIFF, but not really"; }
  struct Case {
    std::string name;
    bool byPath;
    std::string mention;
  } cases[] = {
      {"Sounds/no_such_sound", false, "Sounds/no_such_sound"},
      {"../assets/Sounds/click", false, "../assets/Sounds/click"},
      {dataDir() + "/broken.wav", true, dataDir() + "/broken.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_->Clear();
    auto clip = c.byPath ? AudioClip::LoadFile(c.name) : AudioClip::Load(c.name);
    EXPECT_FALSE(clip) << c.name;
    auto errors = log_->Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find(c.mention), std::string::npos) << errors[0];
  }
}

TEST_F(AudioEngineTest, ASourcePlaysForItsClipsLengthOnTheGameClock) {
  auto ready = AudioClip::Load("Sounds/ready");  // 1.1 s
  ASSERT_TRUE(ready);
  AudioSource* s = NewSource(ready);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->channel(), -1);  // no channel until it first plays

  s->Play();
  EXPECT_TRUE(s->isPlaying());
  ASSERT_GE(s->channel(), 0);
  EXPECT_TRUE(Mix_Playing(s->channel()));
  StepSeconds(0.5);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5f, 0.02f);

  // A pause holds the position however long the game runs, and the mixer channel waits too.
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  EXPECT_TRUE(Mix_Paused(s->channel()));
  StepSeconds(5.0);
  EXPECT_NEAR(s->time(), 0.5f, 0.02f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(Mix_Paused(s->channel()));
  StepSeconds(0.55);
  EXPECT_TRUE(s->isPlaying());
  StepSeconds(0.1);
  EXPECT_FALSE(s->isPlaying());  // 1.1 s of playing in all

  // Play restarts from the beginning; Stop ends it at once.
  s->Play();
  StepSeconds(0.2);
  s->Play();
  EXPECT_NEAR(s->time(), 0.0f, 1e-4f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(Mix_Playing(s->channel()));
}

TEST_F(AudioEngineTest, ALoopingSourcePlaysUntilStoppedAndLoopChangesWaitForThenextPlay) {
  auto click = AudioClip::Load("Sounds/click");
  AudioSource* s = NewSource(click);
  s->SetLoop(true);
  s->Play();
  StepSeconds(3.0);  // some forty passes of the clip
  EXPECT_TRUE(s->isPlaying());
  EXPECT_LT(s->time(), click->duration());
  s->SetLoop(false);  // the pass in progress keeps looping until the next Play
  StepSeconds(1.0);
  EXPECT_TRUE(s->isPlaying());
  s->Play();
  StepSeconds(0.1);
  EXPECT_FALSE(s->isPlaying());

  s->SetLoop(true);
  s->Play();
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioEngineTest, VolumeReachesTheMixerChannelAtOnceAndIsClamped) {
  AudioSource* s = NewSource(AudioClip::Load("Sounds/ready"));
  s->SetVolume(0.5f);
  s->Play();
  EXPECT_EQ(Mix_Volume(s->channel(), -1), 64);
  s->SetVolume(0.0f);  // while it sounds
  EXPECT_EQ(Mix_Volume(s->channel(), -1), 0);
  s->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(s->volume(), 1.0f);
  EXPECT_EQ(Mix_Volume(s->channel(), -1), MIX_MAX_VOLUME);
  s->SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(s->volume(), 0.0f);
}

TEST_F(AudioEngineTest, SourcesHaveTheirOwnChannelsAndGiveThemBackWhenDestroyed) {
  auto clip = AudioClip::Load("Sounds/click");
  AudioSource* a = NewSource(clip);
  AudioSource* b = NewSource(clip);
  a->Play();
  b->Play();
  EXPECT_NE(a->channel(), b->channel());
  const int freed = a->channel();
  engine().Destroy(a->gameObject());
  Step();
  EXPECT_FALSE(Mix_Playing(freed));
  AudioSource* c = NewSource(clip);
  c->Play();
  EXPECT_EQ(c->channel(), freed);
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(AudioEngineTest, AStreamedClipPlaysOnTheMusicStreamOwnedByTheSourceThatStartedItLast) {
  auto music = AudioClip::Load("Sounds/music_calm", engine::AudioLoadType::Streaming);
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->streamed());
  EXPECT_EQ(music->chunk(), nullptr);
  EXPECT_NEAR(music->duration(), 40.0f, 0.01f);

  AudioSource* a = NewSource(music);
  a->SetLoop(true);
  a->SetVolume(0.5f);
  a->Play();
  EXPECT_EQ(a->channel(), -1);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  StepSeconds(41.0);
  EXPECT_TRUE(a->isPlaying());
  a->Pause();
  EXPECT_TRUE(Mix_PausedMusic());
  a->UnPause();
  EXPECT_FALSE(Mix_PausedMusic());

  // A second streamed source takes the stream over; the first no longer touches it.
  AudioSource* b =
      NewSource(AudioClip::Load("Sounds/music_calm", engine::AudioLoadType::Streaming));
  b->SetVolume(1.0f);
  b->Play();
  a->SetVolume(0.0f);
  a->Stop();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  // Destroying the owner silences the stream.
  engine().Destroy(b->gameObject());
  Step();
  EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(AudioEngineTest, InTheBackgroundTheMixStandsStillWithTheClock) {
  auto ready = AudioClip::Load("Sounds/ready");
  AudioSource* playing = NewSource(ready);
  AudioSource* paused = NewSource(ready);
  AudioSource* music =
      NewSource(AudioClip::Load("Sounds/music_calm", engine::AudioLoadType::Streaming));
  playing->Play();
  paused->Play();
  paused->Pause();
  music->Play();
  Step();
  const float at = playing->time();

  engine().SetApplicationPaused(true);
  Step(30);
  EXPECT_TRUE(Mix_Paused(playing->channel()));
  EXPECT_TRUE(Mix_PausedMusic());
  EXPECT_FLOAT_EQ(playing->time(), at);
  engine().SetApplicationPaused(false);
  Step();
  EXPECT_FALSE(Mix_Paused(playing->channel()));
  EXPECT_FALSE(Mix_PausedMusic());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(playing->isPlaying());
  EXPECT_TRUE(Mix_Paused(paused->channel()));  // a source paused by the game stays paused
  EXPECT_TRUE(paused->isPaused());
}

TEST_F(AudioEngineTest, WithoutAnAudioSystemClipsOpenTheDeviceThemselves) {
  // Scene tests build the boot scene without registering audio: sounds still load and play.
  Boot();
  AudioSystem::Close();
  auto clip = AudioClip::Load("Sounds/bad");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(AudioSystem::isOpen());
  AudioSource* s = NewSource(clip);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  AudioSystem::Close();
}

// The shipped clips: every effect short, none clipping, all about as loud as each other; the
// music a long loop with no gap or click where it wraps.
TEST_F(AudioEngineTest, TheShippedClipsAreLevelledAndTheMusicLoopsSeamlessly) {
  struct Levels {
    double peak = 0, loudest = 0;  // full scale = 1; loudest: RMS of the loudest 50 ms
  };
  auto measure = [](const AudioClip& c) {
    const auto* s = reinterpret_cast<const int16_t*>(c.chunk()->abuf);
    const size_t n = c.chunk()->alen / sizeof(int16_t);
    const size_t w = AudioSystem::Frequency / 20 * AudioSystem::Channels;
    Levels l;
    double acc = 0;
    for (size_t i = 0; i < n; ++i) {
      const double v = s[i] / 32768.0;
      l.peak = std::max(l.peak, std::abs(v));
      acc += v * v;
      if (i >= w) acc -= (s[i - w] / 32768.0) * (s[i - w] / 32768.0);
      if (i + 1 >= w || i + 1 == n)
        l.loudest = std::max(l.loudest, std::sqrt(std::max(0.0, acc) / double(w)));
    }
    return l;
  };
  double quietest = 1, loudest = 0;
  for (const char* name :
       {"ready", "click", "bad", "lose", "new_high_score", "finish", "gameover", "match"}) {
    auto clip = AudioClip::Load(std::string("Sounds/") + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_LT(clip->duration(), 3.0f) << name;
    const Levels l = measure(*clip);
    EXPECT_LT(l.peak, 0.95) << name << " clips";
    quietest = std::min(quietest, l.loudest);
    loudest = std::max(loudest, l.loudest);
  }
  EXPECT_LT(AudioClip::Load("Sounds/click")->duration(), 0.15f);  // it plays on every tap
  EXPECT_LT(20 * std::log10(loudest / quietest), 3.0) << "one effect is much louder than another";

  auto music = AudioClip::Load("Sounds/music_calm");
  ASSERT_TRUE(music);
  EXPECT_GE(music->duration(), 30.0f);
  const auto* s = reinterpret_cast<const int16_t*>(music->chunk()->abuf);
  const size_t frames = music->chunk()->alen / (sizeof(int16_t) * 2);
  auto rms = [&](size_t from, size_t count) {
    double acc = 0;
    for (size_t i = from * 2; i < (from + count) * 2; ++i) acc += double(s[i]) * s[i];
    return std::sqrt(acc / (count * 2.0));
  };
  const size_t tenth = AudioSystem::Frequency / 10;
  const double whole = rms(0, frames);
  EXPECT_GT(rms(0, tenth), 0.3 * whole) << "the loop fades in";
  EXPECT_GT(rms(frames - tenth, tenth), 0.3 * whole) << "the loop fades out";
  EXPECT_LT(measure(*music).peak, 0.95);
  for (int ch = 0; ch < 2; ++ch) {
    int maxStep = 0;
    for (size_t i = 1; i < frames; ++i)
      maxStep = std::max(maxStep, std::abs(s[i * 2 + ch] - s[(i - 1) * 2 + ch]));
    EXPECT_LE(std::abs(s[ch] - s[(frames - 1) * 2 + ch]), maxStep)
        << "a click where the loop wraps";
  }
}
