#ifndef OBX_RANDOM_H
#define OBX_RANDOM_H
#include <cstdlib>

namespace obx {

/// Largest value of randomDraw().
constexpr int RANDOM_DRAW_MAX = 32767;

/// The system's one random draw: a value from 0 to 32767 taken from the C library generator
/// (glibc's rand() yields 31 bits; its upper 15 are used). Layouts and measures never seed it.
inline int randomDraw() { return std::rand() >> 16; }

/// Seeds the shared generator (the random graph generators do it at each run; tests pin it).
inline void seedRandom(unsigned int seed) { std::srand(seed); }

} // namespace obx
#endif
