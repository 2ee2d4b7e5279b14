#include "RectanglePacking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "Number.h"
#include "rectanglePackingFunctions.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#define PACKING_SSE2 1
#if defined(__x86_64__)
// Eight slots at a time where the processor has AVX (checked when the program starts).
#define PACKING_AVX 1
#endif
#endif

namespace {
/// Up to this ratio of its longer side to its shorter, an arrangement counts as square.
const double squareEnough = 1.2;
/// Ratio of the block beyond which the second phase keeps growing the shorter side.
const float rowColumnBalance = 1.1f;
/// Up to this many placed entries, the chain rows and lower bounds of every first position are
/// kept at once (three floats per trial); beyond, each row is computed when it is needed.
const size_t keptRowsLimit = 1024;
/// Under this many placed entries the first sweep takes the upper bounds of the trials surely
/// square as well: its rows are short, and the trial of least lower bound is often not square,
/// which would call for a sweep again.
const size_t squaresWithFirstSweep = 8;
/// Up to this many placed entries, every trial is evaluated (with the sizes of the bounded search):
/// the rows of bounds cost more than the few trials.
const int exhaustiveUpTo = 3;
/// Beyond this many placed entries the rounding margins of the bounds would not hold.
const int boundedSearchLimit = 8192;
const float infinity = std::numeric_limits<float>::infinity();

#ifdef PACKING_AVX
const bool withAvx = __builtin_cpu_supports("avx");
#else
const bool withAvx = false;
#endif

/// Alignment of the block of entries and rows: whole blocks of eight slots.
const size_t blockAlignment = 8 * sizeof(float);
size_t paddedLength8(size_t slots) { return (slots + 7) & ~static_cast<size_t>(7); }

/// Rows of slots are padded to whole blocks of four slots, or of eight with AVX.
size_t paddedLength(size_t slots) {
  const size_t block = withAvx ? 8 : 4;
  return (slots + block - 1) & ~(block - 1);
}

float largerOverSmaller(float a, float b) {
  const float larger = std::max(a, b), smaller = std::min(a, b);
  if (smaller == 0.f)
    return larger == 0.f ? 1.f : std::numeric_limits<float>::infinity();
  return larger / smaller;
}

/// Whether a trial replaces the best one so far: a trial square enough beats a best that is not
/// or one of larger half-perimeter, a longer trial only a still longer best; ties keep the
/// earlier trial, and a ratio that is no number beats nothing. The best is a Number, or a float
/// once there is one.
template <class Best>
bool beatsBest(float ratio, float halfPerimeter, const Best &bestRatio, const Best &bestHalfPerimeter) {
  if (static_cast<double>(ratio) <= squareEnough)
    return bestRatio > static_cast<float>(squareEnough) || bestHalfPerimeter > halfPerimeter;
  if (static_cast<double>(ratio) > squareEnough)
    return bestRatio > ratio;
  return false;
}

/// Pushes an entry starting at start, of the given length along the side: the trial reaches
/// `reach` there, and the entries moved before it in the first sequence (their second positions
/// and far sides) push it too, to the right those before it in the second sequence, up those
/// after it. A moved entry joins them and stretches extent. Answers where the entry starts.
template <bool Right>
inline float pushEntry(float start, float length, float reach, int second, int *movedSeconds, float *movedFar,
                       size_t &moved, float &extent) {
  float at = std::max(start, reach);
  for (size_t m = 0; m < moved; ++m)
    if (Right ? movedSeconds[m] < second : movedSeconds[m] > second)
      at = std::max(at, movedFar[m]);
  if (at > start) {
    const float far = at + length;
    movedSeconds[moved] = second;
    movedFar[moved++] = far;
    extent = std::max(extent, far);
  }
  return at;
}
} // namespace

namespace packing {
/// Bounds on the extent of one trial, from the reach of the earlier entries (left and below
/// the new rectangle) and the longest chains it pushes.
struct TrialBounds {
  float right, top, lowWidth, lowHeight, highWidth, highHeight;
};

struct Margins {
  float committedWidth, committedHeight, newWidth, newHeight, shrink, stretch;

  TrialBounds bounds(float left, float below, float chainRight, float chainUp) const {
    TrialBounds b;
    b.right = left + newWidth;
    b.top = below + newHeight;
    const float width = std::max(committedWidth, b.right), height = std::max(committedHeight, b.top);
    const float pushRight = b.right + chainRight, pushUp = b.top + chainUp;
    b.lowWidth = std::max(width, pushRight * shrink);
    b.lowHeight = std::max(height, pushUp * shrink);
    // Chains of zero length push nothing past the new rectangle.
    b.highWidth = chainRight > 0 ? std::max(width, pushRight * stretch) : width;
    b.highHeight = chainUp > 0 ? std::max(height, pushUp * stretch) : height;
    return b;
  }
};
} // namespace packing

namespace {
using packing::Margins;
using packing::TrialBounds;

/// 1.2 and 1.2f with room for the rounding of a float product and quotient: a trial within
/// surelySquare on both sides has a float ratio of at most 1.2, one beyond surelyLong above 1.2f.
const float surelySquare = static_cast<float>(squareEnough * (1 - 0x1p-18));
const float surelyLong = static_cast<float>(static_cast<double>(static_cast<float>(squareEnough)) * (1 + 0x1p-18));

bool surelySquareTrial(const TrialBounds &b) {
  return b.highWidth <= surelySquare * b.lowHeight && b.highHeight <= surelySquare * b.lowWidth;
}

/// Whether a trial's float ratio is surely at least ratio (sides above 0): its bounds give a
/// real ratio of at least ratio with room for the float rounding of the quotient.
bool ratioAtLeast(const TrialBounds &b, double ratio) {
  const double low = 1 - 0x1p-22;
  return static_cast<double>(b.lowWidth) * low >= ratio * static_cast<double>(b.highHeight) ||
         static_cast<double>(b.lowHeight) * low >= ratio * static_cast<double>(b.highWidth);
}

/// The next float up from a length (not negative, maybe infinite): std::nextafter toward
/// infinity, without the library call.
float justAbove(float length) {
  if (length == 0.f)
    return std::numeric_limits<float>::denorm_min();
  if (length == infinity)
    return length;
  std::uint32_t bits;
  std::memcpy(&bits, &length, sizeof bits);
  ++bits;
  std::memcpy(&length, &bits, sizeof bits);
  return length;
}

bool surelyLongTrial(const TrialBounds &b) {
  return b.lowWidth > surelyLong * b.highHeight || b.lowHeight > surelyLong * b.highWidth;
}
} // namespace

RectanglePacking::RectanglePacking(int numberOfRectangles)
    : numberOfPlacedRectangles(0), numberOfRectangles(std::max(numberOfRectangles, 0)), bestFirstSequencePosition(0),
      bestSecondSequencePosition(0), newRectangleWidth(0), newRectangleHeight(0), newRectangleBestX(0),
      newRectangleBestY(0), bestBoundingBoxWidth(0), bestBoundingBoxHeight(0), placedLengthTotal(0),
      placedLengthsUsable(true), committedWidth(0), committedHeight(0), scratchEntries(0), rowLength(0) {}

int RectanglePacking::calculOfNumberOptimalRepositionnedRectangles(const char *complexity) {
  const double n = numberOfRectangles;
  if (complexity == nullptr || numberOfRectangles <= 0)
    return 0;
  double k;
  if (std::strcmp(complexity, "n5") == 0)
    k = n;
  else if (std::strcmp(complexity, "n4logn") == 0)
    k = std::pow(n * n * n * n * std::log(n), 0.2);
  else if (std::strcmp(complexity, "n4") == 0)
    k = std::pow(n, 0.8);
  else if (std::strcmp(complexity, "n3logn") == 0)
    k = std::pow(n * n * n * std::log(n), 0.2);
  else if (std::strcmp(complexity, "n3") == 0)
    k = std::pow(n, 0.6);
  else if (std::strcmp(complexity, "n2logn") == 0)
    k = std::pow(n * n * std::log(n), 0.2);
  else if (std::strcmp(complexity, "n2") == 0)
    k = std::pow(n, 0.4);
  else if (std::strcmp(complexity, "nlogn") == 0)
    k = std::pow(n * std::log(n), 0.2);
  else if (std::strcmp(complexity, "n") == 0)
    k = std::pow(n, 0.2);
  else
    return 0;
  k = std::floor(k);
  if (!(k >= 1.))
    return 0;
  return k >= n ? numberOfRectangles : static_cast<int>(k);
}

void RectanglePacking::reserve(int count) {
  // The last placement has count - 1 entries.
  if (count > 0)
    growScratch(static_cast<size_t>(count - 1));
}

void RectanglePacking::growScratch(size_t p) {
  // Sized for every count of entries up to p, so that a first phase sized once never grows it.
  if (scratchEntries != 0 && p <= scratchEntries - 1)
    return;
  const size_t capacity = p + 1, placedNow = placed();
  // Rows of entries, of slots, and of trials (a row per first position while they are kept),
  // each padded so that every row starts on a whole block of slots.
  const size_t entries = paddedLength(p), slots = paddedLength(p + 1);
  const size_t kept = std::min(p, keptRowsLimit - 1), trials = std::max((kept + 1) * paddedLength(kept + 1), slots);
  const size_t masked = p >= keptRowsLimit ? entries : 0;
  // The entries (rectangles first, for their alignment), then the rows on whole blocks of
  // eight slots from a block aligned to them.
  const size_t pointers = capacity * sizeof(obx::Rectangle<float> *) / sizeof(float);
  const size_t entryLengths = paddedLength8(pointers + 5 * capacity + entries);
  const size_t lengths = entryLengths + 9 * entries + 6 * slots + 5 * trials + 2 * masked;
  // Aligned by hand: the aligned forms of new cost more than the whole packing of a few boxes.
  std::unique_ptr<void, FreeBlock> grown(::operator new((lengths + 8) * sizeof(float)));
  void *aligned = grown.get();
  size_t room = (lengths + 8) * sizeof(float);
  std::align(blockAlignment, lengths * sizeof(float), aligned, room);
  obx::Rectangle<float> **newRectangles = static_cast<obx::Rectangle<float> **>(aligned);
  float *const start = static_cast<float *>(aligned);
  float *next = start + pointers;
  const auto take = [&next](size_t length) {
    float *row = next;
    next += length;
    return row;
  };
  float *const newXs = take(capacity), *const newYs = take(capacity);
  float *const newWidths = take(capacity), *const newHeights = take(capacity);
  int *newSeconds = reinterpret_cast<int *>(next);
  next += capacity;
  movedSeconds = reinterpret_cast<int *>(next);
  next += entries;
  if (placedNow > 0) {
    std::copy_n(rectangles, placedNow, newRectangles);
    std::copy_n(xs, placedNow, newXs);
    std::copy_n(ys, placedNow, newYs);
    std::copy_n(widths, placedNow, newWidths);
    std::copy_n(heights, placedNow, newHeights);
    std::copy_n(seconds, placedNow, newSeconds);
  }
  next = start + entryLengths;
  rectangles = newRectangles;
  xs = newXs;
  ys = newYs;
  widths = newWidths;
  heights = newHeights;
  seconds = newSeconds;
  block = std::move(grown);
  scratchEntries = capacity;
  bestXs = take(entries);
  bestYs = take(entries);
  trialXs = take(entries);
  trialYs = take(entries);
  farRight = take(entries);
  farTop = take(entries);
  chainRight = take(entries);
  chainUp = take(entries);
  movedFar = take(entries);
  suffix = take(slots);
  prefix = take(slots);
  squareLeast = take(slots);
  rowLeast = take(slots);
  lowHalfPerimeters = take(trials);
  rightChains = take(trials);
  upChains = take(trials);
  reachLeft = take(slots + trials);
  reachBelow = take(slots + trials);
  maskedRight = take(masked);
  maskedUp = take(masked);
}

void RectanglePacking::optimalPositionOfNewRectangle(RectangleIterator rectangle) {
  newRectangleWidth = packedRectangleWidth(*rectangle);
  newRectangleHeight = packedRectangleHeight(*rectangle);
  growScratch(static_cast<size_t>(numberOfPlacedRectangles));
  if (!sizesAllowBoundedSearch())
    plainSearch();
  else if (numberOfPlacedRectangles <= exhaustiveUpTo)
    exhaustiveSearch();
  else
    boundedSearch();
  commit(rectangle);
}

void RectanglePacking::commit(RectangleIterator rectangle) {
  const size_t at = static_cast<size_t>(bestFirstSequencePosition - 1), p = placed();
  const int second = bestSecondSequencePosition;
  for (size_t e = 0; e < at; ++e)
    seconds[e] += seconds[e] >= second ? 1 : 0;
  // The entries from at on move one place up, with their corners in the chosen trial (one loop:
  // the rows are short, and calls to move them cost more than moving them).
  for (size_t e = p; e-- > at;) {
    xs[e + 1] = bestXs[e];
    ys[e + 1] = bestYs[e];
    widths[e + 1] = widths[e];
    heights[e + 1] = heights[e];
    seconds[e + 1] = seconds[e] + (seconds[e] >= second ? 1 : 0);
    rectangles[e + 1] = rectangles[e];
  }
  xs[at] = newRectangleBestX;
  ys[at] = newRectangleBestY;
  widths[at] = newRectangleWidth;
  heights[at] = newRectangleHeight;
  seconds[at] = bestSecondSequencePosition;
  rectangles[at] = &*rectangle;
  ++numberOfPlacedRectangles;
  placedLengthTotal += static_cast<double>(newRectangleWidth) + static_cast<double>(newRectangleHeight);
  placedLengthsUsable = placedLengthsUsable && std::isfinite(newRectangleWidth) && newRectangleWidth >= 0.f &&
                        std::isfinite(newRectangleHeight) && newRectangleHeight >= 0.f;
  // Every far side of the new arrangement is within the extent of the committed trial.
  committedWidth = bestBoundingBoxWidth;
  committedHeight = bestBoundingBoxHeight;
}

void RectanglePacking::allocateCoordinates() {
  for (size_t e = 0; e < placed(); ++e)
    setPackedRectangle(*rectangles[e], xs[e], ys[e], xs[e] + widths[e], ys[e] + heights[e]);
}

bool RectanglePacking::sizesAllowBoundedSearch() const {
  // Finite lengths that are not negative, and few enough that no float sum of them overflows
  // and that rounding stays within the margins of the bounds.
  const auto usable = [](float length) { return std::isfinite(length) && length >= 0.f; };
  if (numberOfPlacedRectangles >= boundedSearchLimit || !usable(newRectangleWidth) || !usable(newRectangleHeight) ||
      !placedLengthsUsable)
    return false;
  const double total =
      placedLengthTotal + static_cast<double>(newRectangleWidth) + static_cast<double>(newRectangleHeight);
  return total < static_cast<double>(std::numeric_limits<float>::max()) / 4;
}

// The plain search: every trial in full, in the order of the operations that define the
// arrangement (any size goes, so no shortcut that rounding or odd values could break).

void RectanglePacking::plainTrial(int firstPosition, int secondPosition, float &newX, float &newY, float &width,
                                  float &height) {
  const size_t p = placed(), first = static_cast<size_t>(firstPosition - 1);
  newX = newY = width = height = 0;
  for (size_t e = 0; e < first && e < p; ++e) {
    if (seconds[e] < secondPosition)
      newX = std::max(newX, xs[e] + widths[e]);
    else
      newY = std::max(newY, ys[e] + heights[e]);
    width = std::max(width, xs[e] + widths[e]);
    height = std::max(height, ys[e] + heights[e]);
  }
  width = std::max(width, newX + newRectangleWidth);
  height = std::max(height, newY + newRectangleHeight);
  for (size_t c = first; c < p; ++c) {
    trialXs[c] = xs[c];
    trialYs[c] = ys[c];
    if (seconds[c] >= secondPosition)
      trialXs[c] = std::max(trialXs[c], newX + newRectangleWidth);
    else
      trialYs[c] = std::max(trialYs[c], newY + newRectangleHeight);
    for (size_t f = first; f < c; ++f) {
      if (seconds[f] < seconds[c])
        trialXs[c] = std::max(trialXs[c], trialXs[f] + widths[f]);
      else
        trialYs[c] = std::max(trialYs[c], trialYs[f] + heights[f]);
    }
    width = std::max(width, trialXs[c] + widths[c]);
    height = std::max(height, trialYs[c] + heights[c]);
  }
}

void RectanglePacking::plainSearch() {
  const size_t p = placed();
  Number bestRatio, bestHalfPerimeter;
  bestFirstSequencePosition = bestSecondSequencePosition = 0;
  const int candidates = numberOfPlacedRectangles + 1;
  for (int i = 1; i <= candidates; ++i)
    for (int j = 1; j <= candidates; ++j) {
      float newX, newY, width, height;
      plainTrial(i, j, newX, newY, width, height);
      const float ratio = largerOverSmaller(width, height);
      const float halfPerimeter = width + height;
      // Some trial must be kept, even when no ratio is a number (sizes that are not finite).
      if (beatsBest(ratio, halfPerimeter, bestRatio, bestHalfPerimeter) || bestFirstSequencePosition == 0) {
        bestFirstSequencePosition = i;
        bestSecondSequencePosition = j;
        bestRatio.value = ratio;
        bestHalfPerimeter.value = halfPerimeter;
        bestBoundingBoxWidth = width;
        bestBoundingBoxHeight = height;
        newRectangleBestX = newX;
        newRectangleBestY = newY;
        for (size_t c = static_cast<size_t>(i - 1); c < p; ++c) {
          bestXs[c] = trialXs[c];
          bestYs[c] = trialYs[c];
        }
      }
    }
}

// The bounded search. With finite sizes that are not negative, the committed arrangement
// already satisfies every relation between placed entries, so in a trial only the entries that
// the new rectangle pushes, directly or through other pushed entries, move: right for those
// after it in both sequences, up for those after it in the first only. Maxima are exact, so
// following them alone gives the corners of the full evaluation bit for bit.

template <bool Right>
float RectanglePacking::pushedAlong(size_t first, size_t slot, float reach, float otherSide, float limit,
                                    float *corners) {
  // Right: entries after the slot in the second sequence are pushed, and a moved entry pushes
  // the later ones that follow it there; up: those at or before the slot, pushed by the moved
  // entries that follow them.
  const float *starts = Right ? xs : ys;
  const float *lengths = Right ? widths : heights;
  float extent = std::max(Right ? committedWidth : committedHeight, reach);
  size_t moved = 0;
  const size_t p = placed();
  for (size_t e = first; e < p; ++e) {
    const int second = seconds[e];
    if (Right ? second <= static_cast<int>(slot) : second > static_cast<int>(slot)) {
      if (corners != nullptr)
        corners[e] = starts[e];
      continue;
    }
    const float at = pushEntry<Right>(starts[e], lengths[e], reach, second, movedSeconds, movedFar, moved, extent);
    if (at > starts[e] && corners == nullptr && extent + otherSide >= limit)
      return extent;
    if (corners != nullptr)
      corners[e] = at;
  }
  return extent;
}

float RectanglePacking::pushedWidth(size_t first, size_t slot, float right, float otherSide, float limit,
                                    float *corners) {
  return pushedAlong<true>(first, slot, right, otherSide, limit, corners);
}

float RectanglePacking::pushedHeight(size_t first, size_t slot, float top, float otherSide, float limit,
                                     float *corners) {
  return pushedAlong<false>(first, slot, top, otherSide, limit, corners);
}

namespace {
// Row operations over padded rows, written once over GCC's vector extensions: Lanes slots at a
// time, eight in code compiled for AVX where the processor has it, four (SSE2 on x86) elsewhere,
// and one where the compiler has no vector extensions. a > b ? a : b is the processor's maximum
// (b when equal), a < b ? a : b its minimum; maxima and minima of lengths that are never NaN are
// exact, so every width gives the same bounds. Slot numbers are floats, exact below 2^24.
#ifdef __GNUC__
#define PACKING_ROWS inline __attribute__((always_inline))
const int defaultLanes = 4;
template <int Lanes> struct LanesOf {
  typedef float Floats __attribute__((vector_size(Lanes * sizeof(float))));
  typedef float Unaligned __attribute__((vector_size(Lanes * sizeof(float)), aligned(alignof(float)), may_alias));
};
#else
#define PACKING_ROWS inline
const int defaultLanes = 1;
template <int Lanes> struct LanesOf {
  typedef float Floats;
  typedef float Unaligned;
};
#endif

// Eight-lane vectors pass only between functions inlined into AVX code, so no call crosses an
// ABI (the compiler warns at the end of the file, so the warning stays off to the end).
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
const float slotNumbers[8] = {0, 1, 2, 3, 4, 5, 6, 7};

template <int Lanes> struct RowOps {
  typedef typename LanesOf<Lanes>::Floats Floats;
  static PACKING_ROWS Floats load(const float *at) {
    return *reinterpret_cast<const typename LanesOf<Lanes>::Unaligned *>(at);
  }
  static PACKING_ROWS void store(float *at, const Floats &value) {
    *reinterpret_cast<typename LanesOf<Lanes>::Unaligned *>(at) = value;
  }
  /// value in every lane (through memory: the compiler makes it one broadcast at any width).
  static PACKING_ROWS Floats all(float value) {
    float lanes[Lanes];
    for (int k = 0; k < Lanes; ++k)
      lanes[k] = value;
    return load(lanes);
  }
  static PACKING_ROWS Floats larger(const Floats &a, const Floats &b) { return a > b ? a : b; }
  static PACKING_ROWS Floats smaller(const Floats &a, const Floats &b) { return a < b ? a : b; }
  /// The least lane, halving the vector.
  static PACKING_ROWS float least(const Floats &v) {
    if constexpr (Lanes == 1) {
      return v[0];
    } else {
      typename LanesOf<Lanes / 2>::Floats low, high;
      std::memcpy(&low, &v, sizeof low);
      std::memcpy(&high, reinterpret_cast<const char *>(&v) + sizeof low, sizeof high);
      return RowOps<Lanes / 2>::least(RowOps<Lanes / 2>::smaller(low, high));
    }
  }
};
#ifndef __GNUC__
// One lane: a float is its own lane.
template <> PACKING_ROWS float RowOps<1>::all(float value) { return value; }
template <> PACKING_ROWS float RowOps<1>::least(const float &v) { return v; }
#endif

/// One more entry in a pair of padded rows split at a slot: low[q] = max(lowFrom[q], lowLength)
/// for the slots before split, high[q] = max(highFrom[q], highLength) for the others.
template <int Lanes>
PACKING_ROWS void raisedRowsWith(const float *lowFrom, float *low, float lowLength, const float *highFrom, float *high,
                                 float highLength, size_t padded, size_t split) {
  typedef RowOps<Lanes> V;
  const typename V::Floats at = V::all(static_cast<float>(split)), step = V::all(static_cast<float>(Lanes));
  const typename V::Floats lows = V::all(lowLength), highs = V::all(highLength), zero = V::all(0.f);
  typename V::Floats slot = V::load(slotNumbers);
  for (size_t q = 0; q < padded; q += Lanes) {
    const auto before = slot < at;
    V::store(low + q, V::larger(V::load(lowFrom + q), before ? lows : zero));
    V::store(high + q, V::larger(V::load(highFrom + q), before ? zero : highs));
    slot += step;
  }
}

/// The chain rows of every entry, from the last back (see RectanglePacking::longestChains).
/// Row e starts at e * stride; a stride of 0 keeps one running pair of rows.
struct ChainSweep {
  const float *widths, *heights;
  const int *seconds;
  float *rightChains, *upChains, *chainRight, *chainUp;
  size_t entries, stride, padded;
};

template <int Lanes> PACKING_ROWS void sweepChainsWith(const ChainSweep &c) {
  for (size_t e = c.entries; e-- > 0;) {
    const size_t second = static_cast<size_t>(c.seconds[e]);
    float *right = c.rightChains + e * c.stride, *up = c.upChains + e * c.stride;
    const float *nextRight = right + c.stride, *nextUp = up + c.stride;
    float rightOfNext, upOfNext;
    if (c.stride != 0 && e + 1 < c.entries) {
      // The same slots of the row after, raised by entry e + 1 as raisedRowsWith does: reading
      // the row just stored would wait for the stores to reach the cache.
      const float *afterRight = nextRight + c.stride, *afterUp = nextUp + c.stride;
      const size_t split = static_cast<size_t>(c.seconds[e + 1]);
      const float nextToRight = second < split ? c.chainRight[e + 1] : 0.f;
      const float nextToTop = second - 1 < split ? 0.f : c.chainUp[e + 1];
      rightOfNext = afterRight[second] > nextToRight ? afterRight[second] : nextToRight;
      upOfNext = afterUp[second - 1] > nextToTop ? afterUp[second - 1] : nextToTop;
    } else {
      rightOfNext = nextRight[second];
      upOfNext = nextUp[second - 1];
    }
    const float toRight = c.widths[e] + rightOfNext, toTop = c.heights[e] + upOfNext;
    c.chainRight[e] = toRight;
    c.chainUp[e] = toTop;
    raisedRowsWith<Lanes>(nextRight, right, toRight, nextUp, up, toTop, c.padded, second);
  }
}

/// Rows of bounds for first positions [from, to) (see RectanglePacking::sweepRows). Row i of
/// chains and of lower half-perimeters starts at i * stride, its reach at (i + 1) * stride after
/// the reach before the first row; a stride of 0 is one running row.
struct BoundSweep {
  Margins margins;
  const int *seconds;
  const float *farRight, *farTop, *rightChains, *upChains;
  float *low, *left, *below, *squareLeast, *rowLeast;
  size_t stride, padded;
};

/// Per row, first one more entry joins the reach of the earlier entries: left[q] =
/// max(left[q], farRight) for the slots from split on (the entry is left of the new rectangle
/// there), below[q] = max(below[q], farTop) before split. Then the lower half-perimeters of the
/// row's trials, and their least. With squares, also upper ones of the trials surely square
/// (infinity for the others), whose least per slot goes to squareLeast. The bounds of
/// Margins::bounds, the upper ones a little looser (a chain of zero length is stretched too).
template <int Lanes, bool squares> PACKING_ROWS void sweepBoundsWith(const BoundSweep &s, size_t from, size_t to) {
  typedef RowOps<Lanes> V;
  typedef typename V::Floats Floats;
  const Margins &m = s.margins;
  const Floats committedWidth = V::all(m.committedWidth), committedHeight = V::all(m.committedHeight);
  const Floats newWidth = V::all(m.newWidth), newHeight = V::all(m.newHeight);
  const Floats shrink = V::all(m.shrink), stretch = V::all(m.stretch);
  const Floats square = V::all(surelySquare), infinite = V::all(infinity), zero = V::all(0.f);
  const Floats step = V::all(static_cast<float>(Lanes)), firstSlots = V::load(slotNumbers);
  for (size_t i = from; i < to; ++i) {
    const float *right = s.rightChains + i * s.stride, *up = s.upChains + i * s.stride;
    float *low = s.low + i * s.stride;
    const float *leftBefore = s.left + i * s.stride, *belowBefore = s.below + i * s.stride;
    float *left = s.left + (i + 1) * s.stride, *below = s.below + (i + 1) * s.stride;
    const Floats at = V::all(i > 0 ? static_cast<float>(s.seconds[i - 1]) : 0.f);
    const Floats enteringRight = V::all(i > 0 ? s.farRight[i - 1] : 0.f);
    const Floats enteringTop = V::all(i > 0 ? s.farTop[i - 1] : 0.f);
    Floats slot = firstSlots, least = infinite;
    for (size_t q = 0; q < s.padded; q += Lanes) {
      const auto before = slot < at;
      slot += step;
      const Floats leftReach = V::larger(V::load(leftBefore + q), before ? zero : enteringRight);
      const Floats belowReach = V::larger(V::load(belowBefore + q), before ? enteringTop : zero);
      V::store(left + q, leftReach);
      V::store(below + q, belowReach);
      const Floats toRight = leftReach + newWidth, toTop = belowReach + newHeight;
      const Floats width = V::larger(toRight, committedWidth), height = V::larger(toTop, committedHeight);
      const Floats pushRight = toRight + V::load(right + q), pushUp = toTop + V::load(up + q);
      const Floats lowWidth = V::larger(pushRight * shrink, width), lowHeight = V::larger(pushUp * shrink, height);
      const Floats lowSum = lowWidth + lowHeight;
      V::store(low + q, lowSum);
      least = V::smaller(least, lowSum);
      if (squares) {
        const Floats highWidth = V::larger(pushRight * stretch, width);
        const Floats highHeight = V::larger(pushUp * stretch, height);
        // A float difference has the sign of the exact one: above 0 when either side is too long.
        const Floats excess = V::larger(highWidth - square * lowHeight, highHeight - square * lowWidth);
        const Floats high = V::larger(highWidth + highHeight, excess > zero ? infinite : zero);
        V::store(s.squareLeast + q, V::smaller(V::load(s.squareLeast + q), high));
      }
    }
    s.rowLeast[i] = V::least(least);
  }
}

#ifdef PACKING_AVX
__attribute__((target("avx"))) void sweepChainsAvx(const ChainSweep &c) { sweepChainsWith<8>(c); }
template <bool squares>
__attribute__((target("avx"))) void sweepBoundsAvx(const BoundSweep &s, size_t from, size_t to) {
  sweepBoundsWith<8, squares>(s, from, to);
}
#endif

// The row operations at the widest the processor offers.

void sweepChains(const ChainSweep &c) {
#ifdef PACKING_AVX
  if (withAvx)
    return sweepChainsAvx(c);
#endif
  sweepChainsWith<defaultLanes>(c);
}

template <bool squares> void sweepBounds(const BoundSweep &s, size_t from, size_t to) {
#ifdef PACKING_AVX
  if (withAvx)
    return sweepBoundsAvx<squares>(s, from, to);
#endif
  sweepBoundsWith<defaultLanes, squares>(s, from, to);
}

/// The first slot from q on whose value in a padded row is under cut; padded when none is.
size_t nextUnder(const float *row, size_t q, size_t padded, float cut) {
#ifdef PACKING_SSE2
  const __m128 under = _mm_set1_ps(cut);
  size_t block = q & ~static_cast<size_t>(3);
  unsigned mask =
      static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(row + block), under))) & (~0u << (q - block));
  while (mask == 0) {
    block += 4;
    if (block >= padded)
      return padded;
    mask = static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(row + block), under)));
  }
  return block + static_cast<size_t>(__builtin_ctz(mask));
#else
  while (q < padded && !(row[q] < cut))
    ++q;
  return q;
#endif
}
} // namespace

void RectanglePacking::chainRows(size_t i, const float *&right, const float *&up) {
  const size_t p = placed();
  // Chains of the entries from i on, by second position, then their running maxima.
  std::fill_n(maskedRight, p, 0.f);
  std::fill_n(maskedUp, p, 0.f);
  for (size_t e = i; e < p; ++e) {
    maskedRight[static_cast<size_t>(seconds[e] - 1)] = chainRight[e];
    maskedUp[static_cast<size_t>(seconds[e] - 1)] = chainUp[e];
  }
  suffix[p] = 0;
  for (size_t q = p; q-- > 0;)
    suffix[q] = std::max(suffix[q + 1], maskedRight[q]);
  prefix[0] = 0;
  for (size_t q = 0; q < p; ++q)
    prefix[q + 1] = std::max(prefix[q], maskedUp[q]);
  right = suffix;
  up = prefix;
}

void RectanglePacking::longestChains() {
  const size_t p = placed(), padded = rowLength;
  for (size_t e = 0; e < p; ++e) {
    farRight[e] = xs[e] + widths[e];
    farTop[e] = ys[e] + heights[e];
  }
  // Longest chains, in float sums: from each entry, along later entries in the first sequence,
  // each left of (below) the next; and per first position i, the longest that starts at an
  // entry from i on and lies right of (above) the new rectangle at each slot. Slot q stands
  // for second position q + 1: an entry of second position s is right of it when s > q.
  const bool keptRows = p < keptRowsLimit;
  const size_t stride = keptRows ? padded : 0;
  float *right = keptRows ? rightChains : suffix, *up = keptRows ? upChains : prefix;
  std::fill_n(right + p * stride, padded, 0.f);
  std::fill_n(up + p * stride, padded, 0.f);
  sweepChains({widths, heights, seconds, right, up, chainRight, chainUp, p, stride, padded});
}

inline void RectanglePacking::chainRowsAt(size_t i, const float *&right, const float *&up) {
  const size_t p = placed(), padded = rowLength;
  if (p < keptRowsLimit) {
    right = rightChains + i * padded;
    up = upChains + i * padded;
  } else
    chainRows(i, right, up);
}

inline void RectanglePacking::keptReachOf(size_t i, size_t q, float &left, float &below) const {
  const size_t p = placed();
  if (p > 0 && p < keptRowsLimit) {
    // The first sweep keeps it: the row after the one before the first.
    left = reachLeft[(i + 1) * rowLength + q];
    below = reachBelow[(i + 1) * rowLength + q];
  } else
    reachOf(i, q, left, below);
}

inline void RectanglePacking::reachOf(size_t i, size_t q, float &left, float &below) const {
  left = below = 0;
  for (size_t e = 0; e < i; ++e)
    if (seconds[e] <= static_cast<int>(q))
      left = std::max(left, farRight[e]);
    else
      below = std::max(below, farTop[e]);
}

void RectanglePacking::startReach() {
  const size_t slots = placed() + 1, padded = rowLength;
  std::fill_n(reachLeft, slots, 0.f);
  std::fill_n(reachLeft + slots, padded - slots, infinity);
  std::fill_n(reachBelow, padded, 0.f);
}

void RectanglePacking::placeBest(size_t bestI, size_t bestQ, const SquareCut &square) {
  float newX, newY;
  keptReachOf(bestI, bestQ, newX, newY);
  if (bestI == square.knownRow && bestQ == square.knownSlot) {
    // Its corners were written when it was evaluated for the cut.
    noteBest(bestI, bestQ, newX, newY, square.knownWidth, square.knownHeight);
    return;
  }
  placeTrial(bestI, bestQ, newX, newY);
}

void RectanglePacking::placeTrial(size_t i, size_t q, float left, float below) {
  const float width = pushedWidth(i, q, left + newRectangleWidth, 0, infinity, bestXs);
  const float height = pushedHeight(i, q, below + newRectangleHeight, 0, infinity, bestYs);
  noteBest(i, q, left, below, width, height);
}

void RectanglePacking::noteBest(size_t i, size_t q, float left, float below, float width, float height) {
  bestFirstSequencePosition = static_cast<int>(i) + 1;
  bestSecondSequencePosition = static_cast<int>(q) + 1;
  newRectangleBestX = left;
  newRectangleBestY = below;
  bestBoundingBoxWidth = width;
  bestBoundingBoxHeight = height;
}

void RectanglePacking::exhaustiveSearch() {
  // Every trial in loop order, as the plain search takes them, each evaluated by following the
  // entries it pushes; once the best has a ratio of at most 1.2f only a square trial of smaller
  // half-perimeter can replace it, so the others are given up as soon as they reach that.
  const size_t p = placed();
  for (size_t e = 0; e < p; ++e) {
    farRight[e] = xs[e] + widths[e];
    farTop[e] = ys[e] + heights[e];
  }
  bool haveBest = false;
  float bestRatio = 0, bestHalfPerimeter = 0, bestLeft = 0, bestBelow = 0;
  size_t bestI = 0, bestQ = 0;
  // The entries moved right and up by the trial at hand: second position and far side.
  int rightSeconds[exhaustiveUpTo], upSeconds[exhaustiveUpTo];
  float rightFar[exhaustiveUpTo], upFar[exhaustiveUpTo];
  // The reach of the entries before the first position at each slot, grown one entry a row.
  std::fill_n(reachLeft, p + 1, 0.f);
  std::fill_n(reachBelow, p + 1, 0.f);
  for (size_t i = 0; i <= p; ++i) {
    for (size_t q = 0; i > 0 && q <= p; ++q) {
      if (seconds[i - 1] <= static_cast<int>(q))
        reachLeft[q] = std::max(reachLeft[q], farRight[i - 1]);
      else
        reachBelow[q] = std::max(reachBelow[q], farTop[i - 1]);
    }
    for (size_t q = 0; q <= p; ++q) {
      const float left = reachLeft[q], below = reachBelow[q];
      const float right = left + newRectangleWidth, top = below + newRectangleHeight;
      const float limit = haveBest && bestRatio <= static_cast<float>(squareEnough) ? bestHalfPerimeter : infinity;
      // Both sides in one pass (as pushedWidth and pushedHeight take them), given up once they
      // reach the limit.
      float width = std::max(committedWidth, right), height = std::max(committedHeight, top);
      size_t movedRight = 0, movedUp = 0;
      for (size_t e = i; e < p && width + height < limit; ++e) {
        const int second = seconds[e];
        if (second > static_cast<int>(q))
          pushEntry<true>(xs[e], widths[e], right, second, rightSeconds, rightFar, movedRight, width);
        else
          pushEntry<false>(ys[e], heights[e], top, second, upSeconds, upFar, movedUp, height);
      }
      const float halfPerimeter = width + height;
      if (halfPerimeter >= limit)
        continue;
      const float ratio = largerOverSmaller(width, height);
      if (!haveBest || beatsBest(ratio, halfPerimeter, bestRatio, bestHalfPerimeter)) {
        haveBest = true;
        bestRatio = ratio;
        bestHalfPerimeter = halfPerimeter;
        bestI = i;
        bestQ = q;
        bestLeft = left;
        bestBelow = below;
      }
    }
  }
  placeTrial(bestI, bestQ, bestLeft, bestBelow);
}

void RectanglePacking::boundedSearch() {
  const size_t p = placed();
  if (p == 0) {
    // The one trial is the choice.
    placeBest(0, 0, SquareCut{infinity, false, 1, 0, 0, 0, false});
    return;
  }
  rowLength = paddedLength(p + 1);
  longestChains();
  // A float chain of k sums stays within (1 +- 2^-24)^k of the real one, and so does a pushed
  // side: the margins cover both, the sums and products of the bounds, with room to spare.
  Margins margins;
  margins.committedWidth = committedWidth;
  margins.committedHeight = committedHeight;
  margins.newWidth = newRectangleWidth;
  margins.newHeight = newRectangleHeight;
  margins.shrink = static_cast<float>(1 - static_cast<double>(2 * p + 16) * 0x1p-24);
  margins.stretch = static_cast<float>(1 + static_cast<double>(4 * p + 32) * 0x1p-24);

  const SquareCut square = squareCut(margins);
  size_t bestI, bestQ;
  if (!square.knownSquare || !bestTrial(margins, square, true, bestI, bestQ))
    bestTrial(margins, square, false, bestI, bestQ);
  // The chosen trial once more, writing the corners (unless they are written).
  placeBest(bestI, bestQ, square);
}

// The reach of the entries before the new rectangle (left of it up to its slot, below it after)
// grows by one entry per first position. Slots past the last are infinitely far, so that no
// bound of theirs counts.
void RectanglePacking::sweepRows(const packing::Margins &margins, size_t from, size_t to, bool squares) {
  const bool keptRows = placed() < keptRowsLimit;
  BoundSweep s{margins,    seconds, farRight,    farTop,   rightChains, upChains, lowHalfPerimeters,
               reachLeft,  reachBelow,     squareLeast, rowLeast, keptRows ? rowLength : 0, rowLength};
  if (keptRows) {
    squares ? sweepBounds<true>(s, from, to) : sweepBounds<false>(s, from, to);
    return;
  }
  for (size_t i = from; i < to; ++i) {
    chainRows(i, s.rightChains, s.upChains);
    squares ? sweepBounds<true>(s, i, i + 1) : sweepBounds<false>(s, i, i + 1);
  }
}

RectanglePacking::SquareCut RectanglePacking::squareCut(const packing::Margins &margins) {
  const size_t p = placed(), slots = p + 1, padded = rowLength;
  const bool keptRows = p < keptRowsLimit;
  // First sweep: the lower half-perimeter of every trial and the least of each row (with few
  // entries, the upper bounds of the trials surely square as well).
  const bool squaresFirst = p < squaresWithFirstSweep;
  if (squaresFirst)
    std::fill_n(squareLeast, padded, infinity);
  startReach();
  sweepRows(margins, 0, p + 1, squaresFirst);
  // A cut for the second sweep: the half-perimeter of a square trial. Most often the trial of
  // least lower bound is square, and it is evaluated; otherwise the least upper half-perimeter
  // of the trials surely square, from the first sweep or a sweep again.
  float bound = infinity;
  bool someSquare = false;
  // That trial's extent, kept for when the second sweep comes to it.
  size_t knownRow = slots, knownSlot = 0;
  float knownWidth = 0, knownHeight = 0;
  bool knownSquare = false;
  if (keptRows) {
    size_t row = 0;
    for (size_t i = 1; i <= p; ++i)
      if (rowLeast[i] < rowLeast[row])
        row = i;
    const float *low = lowHalfPerimeters + row * padded;
    size_t slot = 0;
    while (slot + 1 < slots && low[slot] != rowLeast[row])
      ++slot;
    float left, below;
    keptReachOf(row, slot, left, below);
    // With its corners: most often it is the one chosen.
    const float width = pushedWidth(row, slot, left + newRectangleWidth, 0, infinity, bestXs);
    const float height = pushedHeight(row, slot, below + newRectangleHeight, 0, infinity, bestYs);
    knownRow = row;
    knownSlot = slot;
    knownWidth = width;
    knownHeight = height;
    if (static_cast<double>(largerOverSmaller(width, height)) <= squareEnough) {
      bound = width + height;
      someSquare = true;
      knownSquare = true;
    }
  }
  if (!someSquare) {
    if (!squaresFirst) {
      std::fill_n(squareLeast, padded, infinity);
      startReach();
      sweepRows(margins, 0, p + 1, true);
    }
    // Some trial is surely square where the least of its slot is finite.
    for (size_t q = 0; q < slots; ++q) {
      someSquare = someSquare || squareLeast[q] != infinity;
      bound = std::min(bound, squareLeast[q]);
    }
  }
  return {bound, someSquare, knownRow, knownSlot, knownWidth, knownHeight, knownSquare};
}

bool RectanglePacking::bestTrial(const packing::Margins &givenMargins, const SquareCut &givenSquare, bool fromKnown,
                                 size_t &bestI, size_t &bestQ) {
  // Local copies: the loop's stores into the scratch rows cannot then be taken to change them.
  const Margins margins = givenMargins;
  const SquareCut square = givenSquare;
  const size_t p = placed(), slots = p + 1, padded = rowLength;
  const bool keptRows = p < keptRowsLimit;
  // The reach of every trial is in the rows of the first sweep, or, when the rows are not kept,
  // grows again as they are computed again.
  if (!keptRows)
    startReach();

  // Second sweep, in loop order. Until a trial of ratio at most 1.2f turns up, the earliest of
  // least ratio is kept (only needed when no trial is known to be square); from that trial on,
  // only square trials of least half-perimeter count: those of lower half-perimeter under cut.
  //
  // From the known trial, when it is square: the choice is the earliest square trial of least
  // half-perimeter, unless a trial of ratio exactly 1.2f comes first among those of ratio at
  // most 1.2f and is no longer than every square one after it. Such a trial can only matter
  // when it is no longer than the known one, and so evaluated here: when one turns up, the
  // answer is false and the sweep is to be made in full. Otherwise the first trial of ratio at
  // most 1.2f, known or not, is square, and no trial the cut passes over could replace the
  // least: the search starts from the known trial, without seeking.
  bool seeking = !fromKnown, haveBest = fromKnown;
  float bestHalfPerimeter = infinity, bestRatio = infinity;
  // A trial of half-perimeter above the bound, or not below the best, cannot win.
  const float aboveBound = justAbove(square.bound);
  float cut = aboveBound;
  bestI = fromKnown ? square.knownRow : 0;
  bestQ = fromKnown ? square.knownSlot : 0;
  for (size_t i = 0; i <= p; ++i) {
    const float *low = lowHalfPerimeters + (keptRows ? i * padded : 0);
    const float *leftReach = reachLeft + (keptRows ? (i + 1) * padded : 0);
    const float *belowReach = reachBelow + (keptRows ? (i + 1) * padded : 0);
    if (!keptRows)
      sweepRows(margins, i, i + 1, false);
    else if (!seeking && !(rowLeast[i] < cut))
      continue;
    const float *right, *up;
    chainRowsAt(i, right, up);
    for (size_t q = 0; q < slots; ++q) {
      if (!seeking) {
        // Straight to the next trial under the cut.
        q = nextUnder(low, q, padded, cut);
        if (q >= slots)
          break;
      }
      const TrialBounds b = margins.bounds(leftReach[q], belowReach[q], right[q], up[q]);
      if (seeking) {
        if (surelySquareTrial(b)) {
          // The first square trial: the long ones before it no longer count.
          seeking = haveBest = false;
          if (!(low[q] < cut))
            continue;
        } else if (surelyLongTrial(b) &&
                   (square.someSquare || (haveBest && std::isfinite(bestRatio) && b.highWidth > 0 && b.highHeight > 0 &&
                                   ratioAtLeast(b, static_cast<double>(bestRatio)))))
          continue; // it cannot count, or its float ratio is at least the best one
      }
      if (!seeking && surelyLongTrial(b))
        continue;
      const float limit = seeking ? infinity : cut;
      float width, height;
      if (i == square.knownRow && q == square.knownSlot) {
        width = square.knownWidth;
        height = square.knownHeight;
      } else {
        width = std::max(committedWidth, b.right);
        if (b.highWidth > width)
          width = pushedWidth(i, q, b.right, b.lowHeight, limit, nullptr);
        if (width + b.lowHeight >= limit)
          continue;
        height = std::max(committedHeight, b.top);
        if (b.highHeight > height)
          height = pushedHeight(i, q, b.top, width, limit, nullptr);
      }
      const float halfPerimeter = width + height;
      if (halfPerimeter >= limit)
        continue;
      const float ratio = largerOverSmaller(width, height);
      if (seeking) {
        if (ratio <= static_cast<float>(squareEnough)) {
          // The first trial of ratio at most 1.2f: it stays unless a square trial beats it.
          seeking = false;
          haveBest = true;
          bestHalfPerimeter = halfPerimeter;
          cut = std::min(aboveBound, bestHalfPerimeter);
          bestI = i;
          bestQ = q;
        } else if (!haveBest || bestRatio > ratio) {
          haveBest = true;
          bestRatio = ratio;
          bestI = i;
          bestQ = q;
        }
        continue;
      }
      if (static_cast<double>(ratio) <= squareEnough) {
        // Under the cut, so below the best.
        haveBest = true;
        bestHalfPerimeter = halfPerimeter;
        cut = std::min(aboveBound, bestHalfPerimeter);
        bestI = i;
        bestQ = q;
      } else if (fromKnown && ratio <= static_cast<float>(squareEnough))
        return false;
    }
  }
  return true;
}

// Second phase. W and H are bestBoundingBoxWidth and bestBoundingBoxHeight.

void RectanglePacking::lineOrColumnToStart(bool &line, bool &column) const {
  column = bestBoundingBoxHeight >= bestBoundingBoxWidth;
  line = !column;
}

void RectanglePacking::chooseAfterLine(bool &line, bool &column) const {
  line = largerOverSmaller(bestBoundingBoxWidth, bestBoundingBoxHeight) > rowColumnBalance &&
         bestBoundingBoxWidth > bestBoundingBoxHeight;
  column = !line;
}

void RectanglePacking::chooseAfterColumn(bool &line, bool &column) const {
  column = largerOverSmaller(bestBoundingBoxWidth, bestBoundingBoxHeight) > rowColumnBalance &&
           bestBoundingBoxHeight > bestBoundingBoxWidth;
  line = !column;
}

void RectanglePacking::endOfLine(float &runningWidth, float &runningHeight, bool &line, bool &column) {
  bestBoundingBoxHeight += runningHeight;
  runningWidth = runningHeight = 0;
  chooseAfterLine(line, column);
}

void RectanglePacking::endOfColumn(float &runningWidth, float &runningHeight, bool &line, bool &column) {
  bestBoundingBoxWidth += runningWidth;
  runningWidth = runningHeight = 0;
  chooseAfterColumn(line, column);
}

void RectanglePacking::continueLine(RectangleIterator rectangle, float &runningWidth, float &runningHeight, bool &line,
                                    bool &column) {
  const float w = packedRectangleWidth(*rectangle), h = packedRectangleHeight(*rectangle);
  if (runningWidth == 0 && w > bestBoundingBoxWidth) {
    setPackedRectangle(*rectangle, 0, bestBoundingBoxHeight, w, bestBoundingBoxHeight + h);
    bestBoundingBoxWidth = w;
    bestBoundingBoxHeight += h;
    chooseAfterLine(line, column);
  } else {
    setPackedRectangle(*rectangle, runningWidth, bestBoundingBoxHeight, runningWidth + w, bestBoundingBoxHeight + h);
    runningWidth += w;
    runningHeight = std::max(runningHeight, h);
  }
}

void RectanglePacking::continueColumn(RectangleIterator rectangle, float &runningWidth, float &runningHeight,
                                      bool &line, bool &column) {
  const float w = packedRectangleWidth(*rectangle), h = packedRectangleHeight(*rectangle);
  if (runningHeight == 0 && h > bestBoundingBoxHeight) {
    setPackedRectangle(*rectangle, bestBoundingBoxWidth, 0, bestBoundingBoxWidth + w, h);
    bestBoundingBoxHeight = h;
    bestBoundingBoxWidth += w;
    chooseAfterColumn(line, column);
  } else {
    setPackedRectangle(*rectangle, bestBoundingBoxWidth, runningHeight, bestBoundingBoxWidth + w, runningHeight + h);
    runningHeight += h;
    runningWidth = std::max(runningWidth, w);
  }
}

void RectanglePacking::defaultPositionRestOfRectangles(RectangleIterator first, RectangleIterator last) {
  float runningWidth = 0, runningHeight = 0;
  bool line, column;
  lineOrColumnToStart(line, column);
  for (RectangleIterator it = first; it != last; ++it) {
    const float w = packedRectangleWidth(*it), h = packedRectangleHeight(*it);
    if (line && runningWidth > 0 && runningWidth + w > bestBoundingBoxWidth)
      endOfLine(runningWidth, runningHeight, line, column);
    if (column && runningHeight > 0 && runningHeight + h > bestBoundingBoxHeight)
      endOfColumn(runningWidth, runningHeight, line, column);
    if (line)
      continueLine(it, runningWidth, runningHeight, line, column);
    else
      continueColumn(it, runningWidth, runningHeight, line, column);
  }
}
