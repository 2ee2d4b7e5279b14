#ifndef OBX_BENCH_QUICK_H
#define OBX_BENCH_QUICK_H
// bench/run --quick exports OBX_BENCH_QUICK=1. The quick run leaves out the cases whose names hold
// 10^5 elements or more; the benchmarks whose sizes are not in their names (a fixed graph, copies
// of a file, megabytes) ask quickRun() and take a size under that, and the ones that time
// themselves for seconds take a shorter time. The full run's sizes and times stay as they are.
#include <cstdlib>
#include <cstring>

namespace bench {

inline bool quickRun() {
  const char *quick = std::getenv("OBX_BENCH_QUICK");
  return quick != nullptr && *quick != '\0' && std::strcmp(quick, "0") != 0;
}

} // namespace bench
#endif
