// End-to-end: the game's real mix, as SDL's disk driver writes it to a file (raw signed 16-bit
// stereo at 44100 Hz), with sound on and with both switches stored off.
//
// The run is windowed on SDL's offscreen video driver so that it runs on the real clock at
// 60 frames a second: the disk driver writes in real time, and a headless run would be over
// before it had written more than a buffer or two. Under AddressSanitizer the GL driver that a
// window loads (Mesa) leaves allocations behind when SDL unloads it at exit, so leak detection is
// off for these two runs only; the headless end-to-end runs keep it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/storage/prefs.h"
#include "support/run_binary.h"

namespace {

struct Mix {
  double seconds = 0;
  double rms = 0;  // full scale = 1
  int peak = 0;    // in 16-bit steps
};

Mix RunAndListen(const TempDir& d, const std::string& file) {
  auto r = RunTripile("--frames 90 --data-dir " + d.path,
                      "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk "
                      "SDL_DISKAUDIOFILE=" + file);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Audio: 44100 Hz stereo on the \"disk\" driver"), std::string::npos) << r.err;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t n = bytes.size() / 2;
  const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
  Mix m;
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
  TempDir d;
  const Mix on = RunAndListen(d, d.path + "/on.raw");
  EXPECT_GT(on.seconds, 0.5);
  EXPECT_GT(on.rms, 0.01) << "the music at boot is not in the mix";
  EXPECT_LT(on.peak, 32767) << "the mix clips";

  ASSERT_TRUE(engine::Prefs::Open(d.path + "/" + engine::Prefs::FileName));
  engine::Prefs::SetInt("SoundOn", 0);
  engine::Prefs::SetInt("MusicOn", 0);
  engine::Prefs::Close();
  const Mix off = RunAndListen(d, d.path + "/off.raw");
  EXPECT_GT(off.seconds, 0.5);
  EXPECT_EQ(off.peak, 0) << "sound is heard although both switches are off";
}
