#pragma once
// The running process as the system describes it: where its executable is (an installed game
// finds its assets beside it) and its memory, for the --stats line.
//
// Depends on the system alone (Linux's /proc, glibc's malloc); backends desktop/process_info.cpp
// and web/process_info.cpp. Any thread. Must not allocate much: the memory is read at exit,
// after the run it measures.

#include <string>

namespace engine {

// The executable's absolute path; empty where the system does not tell (a page).
std::string ExecutablePath();
// The process's peak resident memory (VmHWM) in MB; 0 where the system does not tell.
double PeakResidentMb();
// Bytes malloc has handed out and not had back, every library's included, in MB (glibc only; 0
// elsewhere).
double HeapInUseMb();

}  // namespace engine
