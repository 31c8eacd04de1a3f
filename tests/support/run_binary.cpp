/*
 * Starts a program as a child process, waits for it to end and returns its exit code with all it
 * printed. RunTripile only puts the binary's path before the split arguments; RunProgram does the
 * work. Output goes through files in a temporary folder, which are read before that folder is
 * removed on return.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

static std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

static std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

RunResult RunTripile(const std::string& args, const std::string& env) {
  std::vector<std::string> argv{TRIPILE_BINARY};
  for (auto& a : Split(args)) argv.push_back(a);
  return RunProgram(argv, env);
}

RunResult RunProgram(std::vector<std::string> argv, const std::string& env) {
  TempDir io;
  const std::string outPath = io.path + "/out", errPath = io.path + "/err";
  std::vector<char*> cargv;
  cargv.reserve(argv.size());
  // These pointers reach into the strings of argv, as those in cenv do into envs, so neither
  // vector may change before the spawn. Both arrays end in a null pointer, as posix_spawn
  // requires.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  // The given variables replace inherited ones of the same name.
  const std::vector<std::string> given = Split(env);
  // Only the part before '=' is compared, so a given "A=2" drops an inherited "A=1".
  auto nameOf = [](const std::string& kv) { return kv.substr(0, kv.find('=')); };
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    const std::string kv(*e);
    if (std::none_of(given.begin(), given.end(),
                     [&](const std::string& g) { return nameOf(g) == nameOf(kv); }))
      envs.push_back(kv);
  }
  for (auto& kv : given) envs.push_back(kv);
  std::vector<char*> cenv;
  cenv.reserve(envs.size());
  for (auto& e : envs) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Standard input is empty, so a child that reads it gets end of file and does not wait. Files
  // take the output because a full pipe would block the child while waitpid waits for it.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  RunResult r;
  // If the program cannot be started, exitCode keeps its -1.
  if (posix_spawn(&pid, cargv[0], &fa, nullptr, cargv.data(), cenv.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports 128 plus its number, as shells do: signal 9 gives 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  return r;
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/tripile-e2e-XXXXXX";
  path = mkdtemp(tmpl);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void KeepFileIfAsked(const char* envVar, const std::string& path) {
  const char* keep = std::getenv(envVar);
  // A failed copy is ignored, so keeping a picture cannot fail a test.
  std::error_code ec;
  if (keep)
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing, ec);
}
