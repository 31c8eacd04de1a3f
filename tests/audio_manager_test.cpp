// The audio service: the pool of effect sources, the sound and music switches, clip lookup,
// the boot scene's service, and the vibration tick.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "audio/audio_manager.h"
#include "audio/vibration_utils.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/haptics.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "scenes/scenes.h"
#include "support/engine_fixture.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::Prefs;

namespace {

class AudioManagerTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine().AddSystem(std::make_unique<engine::AudioSystem>(engine()));
  }
  // The service as the boot scene makes it.
  AudioManager* Create() {
    return engine().CreateObject("AudioManager")->AddComponent<AudioManager>([&](AudioManager& a) {
      a.sounds = AudioManager::LoadClips(
          {"ready", "click", "bad", "lose", "new_high_score", "finish", "gameover", "match"});
      a.musics = AudioManager::LoadClips({"music_calm"}, engine::AudioLoadType::Streaming);
    });
  }
  static int MixerVolume(const AudioSource* s) {
    return s->clip()->streamed() ? Mix_VolumeMusic(-1) : Mix_Volume(s->channel(), -1);
  }
  static int IndexOf(const AudioManager* a, const AudioSource* s) {
    for (size_t i = 0; i < a->soundAudioSources.size(); ++i)
      if (a->soundAudioSources[i].get() == s) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace

TEST_F(AudioManagerTest, StoredSwitchesAreReadAboveZeroAsOnAndAppliedAtCreation) {
  struct Case {
    std::optional<int> stored;  // none: a fresh install
    bool on;
  } cases[] = {{std::nullopt, true}, {0, false}, {-1, false}, {1, true}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
    Boot();
    engine().AddSystem(std::make_unique<engine::AudioSystem>(engine()));
    for (const char* key : {AudioManager::SoundOnKey, AudioManager::MusicOnKey})
      if (c.stored)
        Prefs::SetInt(key, *c.stored);
      else
        Prefs::DeleteKey(key);
    AudioManager* a = Create();
    const std::string what = c.stored ? std::to_string(*c.stored) : "nothing";
    EXPECT_EQ(a->SoundOn(), c.on) << what;
    EXPECT_EQ(a->MusicOn(), c.on) << what;
    EXPECT_EQ(a->soundAudioSources.size(), 10u);
    for (auto& s : a->soundAudioSources) EXPECT_FLOAT_EQ(s->volume(), c.on ? 1.0f : 0.0f) << what;
    EXPECT_FLOAT_EQ(a->musicAudioSource->volume(), c.on ? 0.8f : 0.0f) << what;
    // Reading never writes: a fresh install stays fresh.
    EXPECT_EQ(Prefs::HasKey(AudioManager::SoundOnKey), c.stored.has_value()) << what;
  }
}

TEST_F(AudioManagerTest, SwitchesAreStoredAsOneAndZeroAndTakeEffectAtOnce) {
  AudioManager* a = Create();
  AudioSource* s = a->PlaySound("ready", 0.8f);
  a->SetSoundOn(false);
  EXPECT_EQ(Prefs::GetInt("SoundOn", -7), 0);
  EXPECT_EQ(MixerVolume(s), 0);
  EXPECT_FLOAT_EQ(a->musicAudioSource->volume(), 0.8f) << "the sound switch reached the music";
  a->SetSoundOn(true);
  EXPECT_EQ(Prefs::GetInt("SoundOn", -7), 1);
  a->SetMusicOn(false);
  EXPECT_EQ(Prefs::GetInt("MusicOn", -7), 0);
  EXPECT_FLOAT_EQ(a->musicAudioSource->volume(), 0.0f);
  EXPECT_FLOAT_EQ(s->volume(), 1.0f) << "the music switch reached the effects";
  a->SetMusicOn(true);
  EXPECT_EQ(Prefs::GetInt("MusicOn", -7), 1);
  EXPECT_FLOAT_EQ(a->musicAudioSource->volume(), 0.8f);
}

TEST_F(AudioManagerTest, EffectsAreFoundByExactNameAndAnUnknownOneTakesNoSource) {
  AudioManager* a = Create();
  for (const char* name : {"nope", "Click", "click ", "", "music_calm"}) {
    EXPECT_EQ(a->PlaySound(name, 0.7f), nullptr) << name;
    EXPECT_EQ(a->soundAudioSources.size(), 10u) << name;
    for (auto& s : a->soundAudioSources) EXPECT_FALSE(s->isPlaying()) << name;
  }
  // Empty entries are skipped and the first of two equal names wins.
  auto first = AudioClip::Load("Sounds/bad");
  auto second = AudioClip::Load("Sounds/bad");
  a->sounds = {nullptr, first, nullptr, second};
  AudioSource* s = a->PlaySound("bad", 0.8f);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clip(), first);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->volume(), 0.8f);
  EXPECT_EQ(MixerVolume(s), 102);  // 0.8 of the mixer's 128
}

TEST_F(AudioManagerTest, TheEleventhConcurrentEffectGrowsThePoolAndIdleSourcesAreReusedInOrder) {
  AudioManager* a = Create();
  std::set<AudioSource*> used;
  std::vector<AudioSource*> order;
  for (int i = 0; i < 11; ++i) {
    // Source 3 gets the short click, the others the 1.1 s "ready".
    AudioSource* s = a->PlaySound(i == 3 ? "click" : "ready", 0.8f);
    ASSERT_NE(s, nullptr);
    used.insert(s);
    order.push_back(s);
  }
  EXPECT_EQ(used.size(), 11u) << "an effect was cut off by a later one";
  ASSERT_EQ(a->soundAudioSources.size(), 11u);
  EXPECT_EQ(IndexOf(a, order[10]), 10);
  for (auto& s : a->soundAudioSources) EXPECT_TRUE(s->isPlaying());

  StepSeconds(0.2);  // the click is over, every "ready" still plays
  EXPECT_EQ(IndexOf(a, a->PlaySound("bad", 0.8f)), 3);
  EXPECT_EQ(a->soundAudioSources.size(), 11u);

  StepSeconds(2.5);  // all idle: the pool keeps its eleven and starts again at the front
  EXPECT_EQ(IndexOf(a, a->PlaySound("finish", 0.7f)), 0);
  EXPECT_EQ(IndexOf(a, a->PlaySound("finish", 0.7f)), 1);
  EXPECT_EQ(a->soundAudioSources.size(), 11u);
  // Every pool source lives on the service's own object, beside the music source.
  EXPECT_EQ(a->gameObject()->GetComponents<AudioSource>().size(), 12u);
}

TEST_F(AudioManagerTest, PlaySoundSetsTheAskedVolumeOnlyOnASourceThatIsNotSilenced) {
  AudioManager* a = Create();
  AudioSource* s = a->PlaySound("click", 0.7f);
  EXPECT_FLOAT_EQ(s->volume(), 0.7f);
  StepSeconds(0.2);
  ASSERT_EQ(a->PlaySound("ready", 0.8f), s);
  EXPECT_FLOAT_EQ(s->volume(), 0.8f);

  // A source at 0.01 or below counts as switched off and stays as it is.
  StepSeconds(1.5);
  s->SetVolume(0.01f);
  ASSERT_EQ(a->PlaySound("ready", 0.8f), s);
  EXPECT_FLOAT_EQ(s->volume(), 0.01f);
}

TEST_F(AudioManagerTest, WithSoundOffEffectsPlaySilentlyTheEleventhTooUntilSoundComesOn) {
  Prefs::SetInt("SoundOn", 0);
  AudioManager* a = Create();
  std::vector<AudioSource*> sources;
  sources.reserve(11);
  for (int i = 0; i < 11; ++i) sources.push_back(a->PlaySound("ready", 0.8f));
  ASSERT_EQ(a->soundAudioSources.size(), 11u);
  for (AudioSource* s : sources) {
    EXPECT_TRUE(s->isPlaying());  // they still take their sources
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    EXPECT_EQ(MixerVolume(s), 0);
  }

  StepSeconds(0.5);
  a->SetSoundOn(true);
  for (AudioSource* s : sources) {
    EXPECT_TRUE(s->isPlaying());  // the rest of each effect is heard, at full volume
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    EXPECT_EQ(MixerVolume(s), MIX_MAX_VOLUME);
  }
  // From now on the asked volume applies again.
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(a->PlaySound("click", 0.7f)->volume(), 0.7f);
}

TEST_F(AudioManagerTest, TheMusicLoopsFromCreationAndItsSwitchOnlyChangesItsVolume) {
  AudioManager* a = Create();
  AudioSource* m = a->musicAudioSource.get();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->clip());
  EXPECT_EQ(m->clip()->name(), "music_calm");
  EXPECT_TRUE(m->loop());
  EXPECT_TRUE(m->isPlaying());
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_FLOAT_EQ(m->volume(), 0.8f);
  EXPECT_EQ(IndexOf(a, m), -1) << "the music source is not an effect source";

  a->SetMusicOn(false);
  StepSeconds(1.0);
  EXPECT_TRUE(m->isPlaying());
  EXPECT_FLOAT_EQ(m->volume(), 0.0f);
  EXPECT_EQ(MixerVolume(m), 0);
  a->SetMusicOn(true);
  EXPECT_FLOAT_EQ(m->volume(), 0.8f);
  EXPECT_EQ(MixerVolume(m), 102);

  StepSeconds(45.0);  // past the end of the track: it loops
  EXPECT_TRUE(m->isPlaying());
  a->PauseMusic();
  EXPECT_FALSE(m->isPlaying());
  a->UnPauseMusic();
  EXPECT_TRUE(m->isPlaying());
  a->PlayMusic("no_such_track", false);  // nothing changes
  EXPECT_TRUE(m->isPlaying());
  EXPECT_TRUE(m->loop());
  a->StopMusic();
  EXPECT_FALSE(m->isPlaying());
  a->PlayMusic("music_calm", false);  // once through, from the beginning
  EXPECT_NEAR(m->time(), 0.0f, 1e-4f);
  StepSeconds(40.1);
  EXPECT_FALSE(m->isPlaying());
}

TEST_F(AudioManagerTest, MusicSwitchedOffBeforeTheRunStartsSilent) {
  Prefs::SetInt("MusicOn", 0);
  AudioManager* a = Create();
  EXPECT_TRUE(a->musicAudioSource->isPlaying());
  EXPECT_EQ(MixerVolume(a->musicAudioSource.get()), 0);
}

TEST_F(AudioManagerTest, TheBootSceneCarriesOnePersistentServiceWithEveryClip) {
  // The game scene needs the systems its level controller drives.
  engine().AddSystem(std::make_unique<engine::PhysicsSystem>());
  engine().AddSystem(std::make_unique<engine::UISystem>(engine()));
  engine().AddSystem(std::make_unique<engine::TweenSystem>());
  RegisterGameScenes(engine());
  engine().LoadSceneNow(BootSceneName);
  Step(3);  // the boot scene hands over to "Game"
  EXPECT_EQ(engine().activeSceneName(), "Game");
  AudioManager* a = AudioManager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->gameObject()->isPersistent());
  EXPECT_EQ(a->gameObject()->name, "AudioManager");
  for (const char* name :
       {"ready", "click", "bad", "lose", "new_high_score", "finish", "gameover", "match"}) {
    AudioSource* s = a->PlaySound(name, 0.8f);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->clip()->name(), name);
  }
  EXPECT_TRUE(a->musicAudioSource->isPlaying());
  EXPECT_TRUE(log_->Texts(engine::LogLevel::Error).empty());

  // Loading the boot scene again brings a copy that is discarded; the first service stays.
  engine().LoadScene(BootSceneName);
  Step();
  EXPECT_EQ(AudioManager::Instance(), a);
  EXPECT_EQ(engine().FindObjectOfType<AudioManager>(), a);
}

TEST(VibrationUtilsTest, PeekTicksOnlyWhileVibrationIsStoredAsOne) {
  engine::Prefs::Close();  // an in-memory store of its own
  struct Case {
    std::optional<int> stored;
    int ticks;
  } cases[] = {{std::nullopt, 1}, {1, 1}, {0, 0}, {2, 0}, {-1, 0}};
  engine::Haptics::Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
    if (c.stored)
      Prefs::SetInt("is_vibration", *c.stored);
    else
      Prefs::DeleteKey("is_vibration");
    const uint64_t before = engine::Haptics::tickCount();
    VibrationUtils::Peek();
    EXPECT_EQ(engine::Haptics::tickCount() - before, static_cast<uint64_t>(c.ticks))
        << (c.stored ? std::to_string(*c.stored) : "nothing");
  }
  engine::Haptics::Shutdown();
}
