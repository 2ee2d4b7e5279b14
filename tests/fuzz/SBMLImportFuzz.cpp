// libFuzzer target of the SBML reader: any bytes as a document. The reader must answer without
// a crash, a sanitizer report or a hang, and leave a consistent graph (the invariants shared with
// the mutation test). Built only by a clang build; tools/fuzz-sbml builds and runs it.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "SBMLTestTools.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  sbmltest::silenceLibxml();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The reader reads files only: one file per fuzzing process, rewritten for each input.
  static const std::string path = "/tmp/dravon_sbml_fuzz_" + std::to_string(getpid()) + ".xml";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  sbmltest::ImportResult result = sbmltest::importFile(path);
  const std::string breach = sbmltest::checkInvariants(result);
  if (!breach.empty()) {
    fprintf(stderr, "invariant broken: %s\n", breach.c_str());
    abort();
  }
  return 0;
}
