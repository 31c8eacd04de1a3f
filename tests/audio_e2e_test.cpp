// End-to-end: the game's real mix, as SDL's disk driver writes it to a file (raw signed 16-bit
// stereo at 44100 Hz): with everything on, with only the music stored off (the "ready" effect
// of the level start must still be heard), and with both switches stored off (silence, "ready"
// included).
//
// The runs are windowed on SDL's offscreen video driver so that they run on the real clock at
// 60 frames a second: the disk driver writes in real time, and a headless run would be over
// before it had written more than a buffer or two. 300 frames are at least 5 s of game time,
// past the level start at about 3 s. The three runs go at once to keep the test short. Under
// AddressSanitizer the GL driver that a window loads (Mesa) leaves allocations behind when SDL
// unloads it at exit, so leak detection is off for these runs only; the headless end-to-end
// runs keep it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <future>
#include <iterator>
#include <vector>

#include "engine/storage/prefs.h"
#include "support/gl_required.h"
#include "support/run_binary.h"

namespace {

struct Mix {
  RunResult run;
  double seconds = 0;
  double rms = 0;  // full scale = 1
  int peak = 0;    // in 16-bit steps
};

void Store(const TempDir& d, int soundOn, int musicOn) {
  ASSERT_TRUE(engine::Prefs::Open(d.path + "/" + engine::Prefs::FileName));
  engine::Prefs::SetInt("SoundOn", soundOn);
  engine::Prefs::SetInt("MusicOn", musicOn);
  engine::Prefs::Close();
}

Mix RunAndListen(const TempDir& d) {
  const std::string file = d.path + "/mix.raw";
  Mix m;
  m.run = RunTripile("--level 2 --size 90x160 --frames 300 --data-dir " + d.path,
                     "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk "
                     "SDL_DISKAUDIOFILE=" +
                         file);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t n = bytes.size() / 2;
  const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
  m.seconds = static_cast<double>(n) / (2 * 44100);
  double acc = 0;
  for (size_t i = 0; i < n; ++i) {
    acc += double(s[i]) * s[i];
    m.peak = std::max(m.peak, std::abs(int(s[i])));
  }
  m.rms = n ? std::sqrt(acc / n) / 32768.0 : 0.0;
  return m;
}

}  // namespace

TEST(AudioE2E, TheMixIsHeardWhileSoundIsOnAndSilentOnceTheSwitchesAreStoredOff) {
  TempDir allOn, musicOff, allOff;
  Store(musicOff, 1, 0);
  Store(allOff, 0, 0);
  auto a = std::async(std::launch::async, [&] { return RunAndListen(allOn); });
  auto b = std::async(std::launch::async, [&] { return RunAndListen(musicOff); });
  auto c = std::async(std::launch::async, [&] { return RunAndListen(allOff); });
  const Mix on = a.get(), effects = b.get(), off = c.get();

  for (const Mix* m : {&on, &effects, &off}) {
    SCOPED_TRACE(m == &on ? "sound and music on" : m == &effects ? "music off" : "both off");
    REQUIRE_GL(!RunFoundNoGL(m->run));  // the window is drawn through Mesa's offscreen driver
    EXPECT_EQ(m->run.exitCode, 0) << m->run.err;
    EXPECT_NE(m->run.err.find("Audio: 44100 Hz stereo on the \"disk\" driver"), std::string::npos)
        << m->run.err;
    EXPECT_GT(m->seconds, 4.0);
    EXPECT_LT(m->peak, 32767) << "the mix clips";
  }
  EXPECT_GT(on.rms, 0.01) << "the music is not in the mix";
  EXPECT_GT(effects.peak, 3000) << "the level start's \"ready\" is not in the mix";
  EXPECT_EQ(off.peak, 0) << "sound is heard although both switches are off";
}
