/*
 * Seeds the generator from processor time, or from the seed given to pinRandomSeed until
 * unpinRandomSeed clears it.
 */
#include <ctime>

#include <ombrix/Random.h>

namespace obx {

namespace {
bool seedPinned = false;
unsigned int pinnedSeed = 0;
} // namespace

void seedRandomFromClock() { seedRandom(seedPinned ? pinnedSeed : static_cast<unsigned int>(std::clock())); }

void pinRandomSeed(unsigned int seed) {
  seedPinned = true;
  pinnedSeed = seed;
}

void unpinRandomSeed() { seedPinned = false; }

} // namespace obx
