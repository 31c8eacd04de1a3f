// The command line: the input is the arguments, separated by NUL bytes.
#include <vector>

#include "app/command_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  std::vector<std::string> words{"tripile"};
  std::string word;
  // The list stops at 64 words, the program name included, and the rest of the input is dropped.
  // The bytes "a", NUL, NUL, "b" give the arguments "a", "" and "b".
  for (size_t i = 0; i < size && words.size() < 64; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<const char*> argv;
  // These pointers borrow the strings' buffers, so words must stay unchanged until parsing ends.
  for (auto& w : words) argv.push_back(w.c_str());
  CommandLineOptions options;
  (void)ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
  return 0;
}
