#pragma once
// The process's memory as the system counts it, for the --stats line.
//
// Depends on the system alone (Linux's /proc, glibc's malloc); backends
// desktop/process_memory.cpp and web/process_memory.cpp. Any thread. Must not allocate much: it
// is read at exit, after the run it measures.

namespace engine {

// The process's peak resident memory (VmHWM) in MB; 0 where the system does not tell.
double PeakResidentMb();
// Bytes malloc has handed out and not had back, every library's included, in MB (glibc only; 0
// elsewhere).
double HeapInUseMb();

}  // namespace engine
