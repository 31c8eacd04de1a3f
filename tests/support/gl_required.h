#pragma once
// The rule for tests that need a real GL context (Mesa's offscreen driver, which
// scripts/install-deps.sh installs): without one they fail, so a machine that cannot draw does not
// pass them silently. TRIPILE_SKIP_GL_TESTS=1 in the environment skips them instead.
//
//   REQUIRE_GL(platform->Init() && platform->hasGL());
//
// Use it in SetUp or a test body (it returns from the enclosing function). For a run of the
// binary that draws: REQUIRE_GL(!RunFoundNoGL(run)).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/run_binary.h"

inline bool SkipGlTestsAsked() {
  const char* v = std::getenv("TRIPILE_SKIP_GL_TESTS");
  return v && std::strcmp(v, "1") == 0;
}

// A run of the game that has to draw (a window, or a screenshot) and finds no GL context says so
// and exits.
inline bool RunFoundNoGL(const RunResult& r) {
  return r.exitCode != 0 && r.err.find("] Cannot open a ") != std::string::npos;
}

#define REQUIRE_GL(hasGl)                                                                        \
  do {                                                                                           \
    if (!(hasGl)) {                                                                              \
      if (SkipGlTestsAsked())                                                                    \
        GTEST_SKIP() << "no GL context; skipped as TRIPILE_SKIP_GL_TESTS=1 asks";                \
      FAIL()                                                                                     \
          << "no GL context on this machine (set TRIPILE_SKIP_GL_TESTS=1 to skip the GL tests)"; \
    }                                                                                            \
  } while (0)
