#ifndef OBX_RANDOM_H
#define OBX_RANDOM_H
#include <cstdlib>

namespace obx {

/// Largest value of randomDraw().
constexpr int RANDOM_DRAW_MAX = 32767;

/// The system's one random draw: a value from 0 to 32767 taken from the C library generator
/// (glibc's rand() yields 31 bits; its upper 15 are used). Layouts and measures never seed it.
inline int randomDraw() { return std::rand() >> 16; }

/// Seeds the shared generator.
inline void seedRandom(unsigned int seed) { std::srand(seed); }

/// Seeds the shared generator from the processor clock, as the random graph generators do at each
/// run; while a seed is pinned, seeds it with the pinned seed instead, so that every run under the
/// pin draws the same values (tests and benchmarks pin one).
void seedRandomFromClock();
/// Pins the seed that seedRandomFromClock uses until unpinRandomSeed.
void pinRandomSeed(unsigned int seed);
void unpinRandomSeed();

} // namespace obx
#endif
