#pragma once
// Runs the tripile binary for end-to-end tests and collects its output.

#include <string>
#include <vector>

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// `args` is split on blanks (no quoting). `env` holds VAR=value words that are added to the
// inherited environment, replacing variables of the same name.
RunResult RunTripile(const std::string& args, const std::string& env = "");
// Any program, by its full path, with its arguments as given; `env` as above.
RunResult RunProgram(std::vector<std::string> argv, const std::string& env = "");

// A temporary folder removed at the end of the scope.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
};
// Copies a file a test wrote into its temporary folder to the file named by `envVar`, when it is
// set, so a picture can be looked at after the run.
void KeepFileIfAsked(const char* envVar, const std::string& path);
