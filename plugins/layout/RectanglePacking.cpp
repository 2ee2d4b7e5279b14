#include "RectanglePacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Number.h"
#include "rectanglePackingFunctions.h"

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#define PACKING_SSE2 1
#if defined(__x86_64__)
// Eight slots at a time where the processor has AVX (checked when the program starts).
#include <immintrin.h>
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
/// Beyond this many placed entries the rounding margins of the bounds would not hold.
const int boundedSearchLimit = 8192;
const float infinity = std::numeric_limits<float>::infinity();

#ifdef PACKING_AVX
const bool withAvx = __builtin_cpu_supports("avx");
#else
const bool withAvx = false;
#endif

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
/// earlier trial, and a ratio that is no number beats nothing.
bool beatsBest(float ratio, float halfPerimeter, const Number &bestRatio, const Number &bestHalfPerimeter) {
  if (static_cast<double>(ratio) <= squareEnough)
    return bestRatio > static_cast<float>(squareEnough) || bestHalfPerimeter > halfPerimeter;
  if (static_cast<double>(ratio) > squareEnough)
    return bestRatio > ratio;
  return false;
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

bool surelyLongTrial(const TrialBounds &b) {
  return b.lowWidth > surelyLong * b.highHeight || b.lowHeight > surelyLong * b.highWidth;
}
} // namespace

RectanglePacking::RectanglePacking(int numberOfRectangles)
    : numberOfPlacedRectangles(0), numberOfRectangles(std::max(numberOfRectangles, 0)), bestFirstSequencePosition(0),
      bestSecondSequencePosition(0), newRectangleWidth(0), newRectangleHeight(0), newRectangleBestX(0),
      newRectangleBestY(0), bestBoundingBoxWidth(0), bestBoundingBoxHeight(0), placedLengthTotal(0),
      placedLengthsUsable(true), committedWidth(0), committedHeight(0), scratchEntries(0) {}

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
  const size_t n = static_cast<size_t>(std::max(count, 0));
  for (std::vector<float> *v : {&xs, &ys, &widths, &heights})
    v->reserve(n);
  seconds.reserve(n);
  rectangles.reserve(n);
  // The last placement has n - 1 entries.
  if (n > 0)
    growScratch(n - 1);
}

void RectanglePacking::growScratch(size_t p) {
  // Sized for every count of entries up to p, so that a first phase sized once never grows it.
  if (scratchEntries != 0 && p <= scratchEntries - 1)
    return;
  scratchEntries = p + 1;
  const size_t padded = paddedLength(p + 1);
  const size_t kept = std::min(p, keptRowsLimit - 1), keptSize = (kept + 1) * paddedLength(kept + 1);
  const auto atLeast = [](auto &v, size_t size) {
    if (v.size() < size)
      v.resize(size);
  };
  for (std::vector<float> *v : {&bestXs, &bestYs, &farRight, &farTop, &chainRight, &chainUp, &movedFar})
    atLeast(*v, p);
  atLeast(movedSeconds, p);
  for (std::vector<float> *v : {&suffix, &prefix, &reachLeft, &reachBelow, &squareLeast, &squareHighs, &rowLeast})
    atLeast(*v, padded);
  for (std::vector<float> *v : {&lowHalfPerimeters, &rightChains, &upChains})
    atLeast(*v, std::max(keptSize, padded));
  if (p >= keptRowsLimit) {
    atLeast(maskedRight, p);
    atLeast(maskedUp, p);
  }
}

void RectanglePacking::optimalPositionOfNewRectangle(RectangleIterator rectangle) {
  newRectangleWidth = packedRectangleWidth(*rectangle);
  newRectangleHeight = packedRectangleHeight(*rectangle);
  growScratch(static_cast<size_t>(numberOfPlacedRectangles));
  if (sizesAllowBoundedSearch())
    boundedSearch();
  else
    plainSearch();
  commit(rectangle);
}

void RectanglePacking::commit(RectangleIterator rectangle) {
  const size_t at = static_cast<size_t>(bestFirstSequencePosition - 1);
  for (int &second : seconds)
    if (second >= bestSecondSequencePosition)
      ++second;
  for (size_t e = at; e < xs.size(); ++e) {
    xs[e] = bestXs[e];
    ys[e] = bestYs[e];
  }
  const auto offset = static_cast<std::ptrdiff_t>(at);
  xs.insert(xs.begin() + offset, newRectangleBestX);
  ys.insert(ys.begin() + offset, newRectangleBestY);
  widths.insert(widths.begin() + offset, newRectangleWidth);
  heights.insert(heights.begin() + offset, newRectangleHeight);
  seconds.insert(seconds.begin() + offset, bestSecondSequencePosition);
  rectangles.insert(rectangles.begin() + offset, rectangle);
  ++numberOfPlacedRectangles;
  placedLengthTotal += static_cast<double>(newRectangleWidth) + static_cast<double>(newRectangleHeight);
  placedLengthsUsable = placedLengthsUsable && std::isfinite(newRectangleWidth) && newRectangleWidth >= 0.f &&
                        std::isfinite(newRectangleHeight) && newRectangleHeight >= 0.f;
  // Every far side of the new arrangement is within the extent of the committed trial.
  committedWidth = bestBoundingBoxWidth;
  committedHeight = bestBoundingBoxHeight;
}

void RectanglePacking::allocateCoordinates() {
  for (size_t e = 0; e < xs.size(); ++e)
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
  const size_t p = xs.size(), first = static_cast<size_t>(firstPosition - 1);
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
  const size_t p = xs.size();
  trialXs.resize(p);
  trialYs.resize(p);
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
  const std::vector<float> &starts = Right ? xs : ys;
  const std::vector<float> &lengths = Right ? widths : heights;
  float extent = std::max(Right ? committedWidth : committedHeight, reach);
  size_t moved = 0;
  const size_t p = xs.size();
  for (size_t e = first; e < p; ++e) {
    const int second = seconds[e];
    if (Right ? second <= static_cast<int>(slot) : second > static_cast<int>(slot)) {
      if (corners != nullptr)
        corners[e] = starts[e];
      continue;
    }
    float at = std::max(starts[e], reach);
    for (size_t m = 0; m < moved; ++m)
      if (Right ? movedSeconds[m] < second : movedSeconds[m] > second)
        at = std::max(at, movedFar[m]);
    if (at > starts[e]) {
      const float far = at + lengths[e];
      movedSeconds[moved] = second;
      movedFar[moved++] = far;
      extent = std::max(extent, far);
      if (corners == nullptr && extent + otherSide >= limit)
        return extent;
    }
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
#ifdef PACKING_AVX
// Row operations eight slots at a time (rows padded to eight slots); see raisedRows and lowerRow.

__attribute__((target("avx"))) void raisedRowsAvx(const float *lowFrom, float *low, float lowLength,
                                                  const float *highFrom, float *high, float highLength, size_t padded,
                                                  size_t split) {
  const __m256 at = _mm256_set1_ps(static_cast<float>(split)), eight = _mm256_set1_ps(8.f);
  const __m256 lows = _mm256_set1_ps(lowLength), highs = _mm256_set1_ps(highLength);
  __m256 slot = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  for (size_t q = 0; q < padded; q += 8) {
    const __m256 before = _mm256_cmp_ps(slot, at, _CMP_LT_OQ);
    _mm256_storeu_ps(low + q, _mm256_max_ps(_mm256_loadu_ps(lowFrom + q), _mm256_and_ps(before, lows)));
    _mm256_storeu_ps(high + q, _mm256_max_ps(_mm256_loadu_ps(highFrom + q), _mm256_andnot_ps(before, highs)));
    slot = _mm256_add_ps(slot, eight);
  }
}

/// lowerRow without the square trials.
__attribute__((target("avx"))) float lowerRowAvx(const Margins &margins, float *left, float *below, size_t split,
                                                 float farRight, float farTop, const float *right, const float *up,
                                                 float *low, size_t padded) {
  const __m256 committedWidth = _mm256_set1_ps(margins.committedWidth),
               committedHeight = _mm256_set1_ps(margins.committedHeight);
  const __m256 newWidth = _mm256_set1_ps(margins.newWidth), newHeight = _mm256_set1_ps(margins.newHeight);
  const __m256 shrink = _mm256_set1_ps(margins.shrink);
  const __m256 enteringRight = _mm256_set1_ps(farRight), enteringTop = _mm256_set1_ps(farTop);
  const __m256 at = _mm256_set1_ps(static_cast<float>(split)), eight = _mm256_set1_ps(8.f);
  __m256 slot = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  __m256 least = _mm256_set1_ps(infinity);
  for (size_t q = 0; q < padded; q += 8) {
    const __m256 before = _mm256_cmp_ps(slot, at, _CMP_LT_OQ);
    slot = _mm256_add_ps(slot, eight);
    const __m256 leftReach = _mm256_max_ps(_mm256_loadu_ps(left + q), _mm256_andnot_ps(before, enteringRight));
    const __m256 belowReach = _mm256_max_ps(_mm256_loadu_ps(below + q), _mm256_and_ps(before, enteringTop));
    _mm256_storeu_ps(left + q, leftReach);
    _mm256_storeu_ps(below + q, belowReach);
    const __m256 toRight = _mm256_add_ps(leftReach, newWidth), toTop = _mm256_add_ps(belowReach, newHeight);
    const __m256 width = _mm256_max_ps(toRight, committedWidth), height = _mm256_max_ps(toTop, committedHeight);
    const __m256 pushRight = _mm256_add_ps(toRight, _mm256_loadu_ps(right + q));
    const __m256 pushUp = _mm256_add_ps(toTop, _mm256_loadu_ps(up + q));
    const __m256 lowSum = _mm256_add_ps(_mm256_max_ps(_mm256_mul_ps(pushRight, shrink), width),
                                        _mm256_max_ps(_mm256_mul_ps(pushUp, shrink), height));
    _mm256_storeu_ps(low + q, lowSum);
    least = _mm256_min_ps(least, lowSum);
  }
  __m128 half = _mm_min_ps(_mm256_castps256_ps128(least), _mm256_extractf128_ps(least, 1));
  half = _mm_min_ps(half, _mm_movehl_ps(half, half));
  half = _mm_min_ss(half, _mm_shuffle_ps(half, half, 1));
  return _mm_cvtss_f32(half);
}
#endif

// Row operations over padded rows, four slots at a time with SSE2 where the compiler offers it,
// plain loops elsewhere. Maxima and minima of lengths that are never NaN are exact either way.

/// One more entry in a pair of padded rows split at a slot: low[q] = max(lowFrom[q], lowLength)
/// for the slots before split, high[q] = max(highFrom[q], highLength) for the others.
void raisedRows(const float *lowFrom, float *low, float lowLength, const float *highFrom, float *high, float highLength,
                size_t padded, size_t split) {
#ifdef PACKING_AVX
  if (withAvx) {
    raisedRowsAvx(lowFrom, low, lowLength, highFrom, high, highLength, padded, split);
    return;
  }
#endif
#ifdef PACKING_SSE2
  const __m128i at = _mm_set1_epi32(static_cast<int>(split)), four = _mm_set1_epi32(4);
  const __m128 lows = _mm_set1_ps(lowLength), highs = _mm_set1_ps(highLength);
  __m128i slot = _mm_setr_epi32(0, 1, 2, 3);
  for (size_t q = 0; q < padded; q += 4) {
    const __m128 before = _mm_castsi128_ps(_mm_cmplt_epi32(slot, at));
    _mm_storeu_ps(low + q, _mm_max_ps(_mm_loadu_ps(lowFrom + q), _mm_and_ps(before, lows)));
    _mm_storeu_ps(high + q, _mm_max_ps(_mm_loadu_ps(highFrom + q), _mm_andnot_ps(before, highs)));
    slot = _mm_add_epi32(slot, four);
  }
#else
  for (size_t q = 0; q < padded; ++q) {
    low[q] = std::max(lowFrom[q], q < split ? lowLength : 0.f);
    high[q] = std::max(highFrom[q], q < split ? 0.f : highLength);
  }
#endif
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

/// One row of bounds. First one more entry joins the reach of the earlier entries:
/// left[q] = max(left[q], farRight) for the slots from split on (the entry is left of the new
/// rectangle there), below[q] = max(below[q], farTop) before split. Then the lower
/// half-perimeters of the row's trials; answers the least. With squares, also upper ones of the
/// trials surely square (infinity for the others), whose least per slot goes to squareLeast.
/// The bounds of Margins::bounds, the upper ones a little looser (a chain of zero length is
/// stretched too).
template <bool squares>
float lowerRow(const Margins &margins, float *left, float *below, size_t split, float farRight, float farTop,
               const float *right, const float *up, float *low, float *squareHigh, float *squareLeast, size_t padded) {
#ifdef PACKING_AVX
  if (!squares && withAvx)
    return lowerRowAvx(margins, left, below, split, farRight, farTop, right, up, low, padded);
#endif
#ifdef PACKING_SSE2
  const __m128 committedWidth = _mm_set1_ps(margins.committedWidth),
               committedHeight = _mm_set1_ps(margins.committedHeight);
  const __m128 newWidth = _mm_set1_ps(margins.newWidth), newHeight = _mm_set1_ps(margins.newHeight);
  const __m128 shrink = _mm_set1_ps(margins.shrink), stretch = _mm_set1_ps(margins.stretch);
  const __m128 square = _mm_set1_ps(surelySquare), infinite = _mm_set1_ps(infinity), zero = _mm_setzero_ps();
  const __m128 enteringRight = _mm_set1_ps(farRight), enteringTop = _mm_set1_ps(farTop);
  const __m128i at = _mm_set1_epi32(static_cast<int>(split)), four = _mm_set1_epi32(4);
  __m128i slot = _mm_setr_epi32(0, 1, 2, 3);
  __m128 least = infinite;
  for (size_t q = 0; q < padded; q += 4) {
    const __m128 before = _mm_castsi128_ps(_mm_cmplt_epi32(slot, at));
    slot = _mm_add_epi32(slot, four);
    const __m128 leftReach = _mm_max_ps(_mm_loadu_ps(left + q), _mm_andnot_ps(before, enteringRight));
    const __m128 belowReach = _mm_max_ps(_mm_loadu_ps(below + q), _mm_and_ps(before, enteringTop));
    _mm_storeu_ps(left + q, leftReach);
    _mm_storeu_ps(below + q, belowReach);
    const __m128 toRight = _mm_add_ps(leftReach, newWidth), toTop = _mm_add_ps(belowReach, newHeight);
    const __m128 width = _mm_max_ps(toRight, committedWidth), height = _mm_max_ps(toTop, committedHeight);
    const __m128 pushRight = _mm_add_ps(toRight, _mm_loadu_ps(right + q));
    const __m128 pushUp = _mm_add_ps(toTop, _mm_loadu_ps(up + q));
    const __m128 lowWidth = _mm_max_ps(_mm_mul_ps(pushRight, shrink), width);
    const __m128 lowHeight = _mm_max_ps(_mm_mul_ps(pushUp, shrink), height);
    const __m128 lowSum = _mm_add_ps(lowWidth, lowHeight);
    _mm_storeu_ps(low + q, lowSum);
    least = _mm_min_ps(least, lowSum);
    if (squares) {
      const __m128 highWidth = _mm_max_ps(_mm_mul_ps(pushRight, stretch), width);
      const __m128 highHeight = _mm_max_ps(_mm_mul_ps(pushUp, stretch), height);
      // A float difference has the sign of the exact one: above 0 when either side is too long.
      const __m128 excess = _mm_max_ps(_mm_sub_ps(highWidth, _mm_mul_ps(square, lowHeight)),
                                       _mm_sub_ps(highHeight, _mm_mul_ps(square, lowWidth)));
      const __m128 high =
          _mm_max_ps(_mm_add_ps(highWidth, highHeight), _mm_and_ps(_mm_cmpgt_ps(excess, zero), infinite));
      _mm_storeu_ps(squareHigh + q, high);
      _mm_storeu_ps(squareLeast + q, _mm_min_ps(_mm_loadu_ps(squareLeast + q), high));
    }
  }
  least = _mm_min_ps(least, _mm_movehl_ps(least, least));
  least = _mm_min_ss(least, _mm_shuffle_ps(least, least, 1));
  return _mm_cvtss_f32(least);
#else
  float least = infinity;
  for (size_t q = 0; q < padded; ++q) {
    if (q < split)
      below[q] = std::max(below[q], farTop);
    else
      left[q] = std::max(left[q], farRight);
    const float toRight = left[q] + margins.newWidth, toTop = below[q] + margins.newHeight;
    const float width = std::max(margins.committedWidth, toRight), height = std::max(margins.committedHeight, toTop);
    const float pushRight = toRight + right[q], pushUp = toTop + up[q];
    const float lowWidth = std::max(width, pushRight * margins.shrink);
    const float lowHeight = std::max(height, pushUp * margins.shrink);
    low[q] = lowWidth + lowHeight;
    least = std::min(least, low[q]);
    if (squares) {
      const float highWidth = std::max(width, pushRight * margins.stretch);
      const float highHeight = std::max(height, pushUp * margins.stretch);
      const bool sure = highWidth <= surelySquare * lowHeight && highHeight <= surelySquare * lowWidth;
      squareHigh[q] = sure ? highWidth + highHeight : infinity;
      squareLeast[q] = std::min(squareLeast[q], squareHigh[q]);
    }
  }
  return least;
#endif
}
} // namespace

void RectanglePacking::chainRows(size_t i, const float *&right, const float *&up) {
  const size_t p = xs.size();
  // Chains of the entries from i on, by second position, then their running maxima.
  std::fill_n(maskedRight.data(), p, 0.f);
  std::fill_n(maskedUp.data(), p, 0.f);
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
  right = suffix.data();
  up = prefix.data();
}

void RectanglePacking::longestChains() {
  const size_t p = xs.size(), padded = paddedLength(p + 1);
  for (size_t e = 0; e < p; ++e) {
    farRight[e] = xs[e] + widths[e];
    farTop[e] = ys[e] + heights[e];
  }
  // Longest chains, in float sums: from each entry, along later entries in the first sequence,
  // each left of (below) the next; and per first position i, the longest that starts at an
  // entry from i on and lies right of (above) the new rectangle at each slot. Slot q stands
  // for second position q + 1: an entry of second position s is right of it when s > q.
  const bool keptRows = p < keptRowsLimit;
  if (keptRows) {
    std::fill_n(rightChains.data() + p * padded, padded, 0.f);
    std::fill_n(upChains.data() + p * padded, padded, 0.f);
  } else {
    std::fill_n(suffix.data(), padded, 0.f);
    std::fill_n(prefix.data(), padded, 0.f);
  }
  for (size_t e = p; e-- > 0;) {
    const size_t second = static_cast<size_t>(seconds[e]);
    float *right = keptRows ? rightChains.data() + e * padded : suffix.data();
    float *up = keptRows ? upChains.data() + e * padded : prefix.data();
    const float *nextRight = keptRows ? right + padded : right, *nextUp = keptRows ? up + padded : up;
    const float toRight = widths[e] + nextRight[second], toTop = heights[e] + nextUp[second - 1];
    chainRight[e] = toRight;
    chainUp[e] = toTop;
    raisedRows(nextRight, right, toRight, nextUp, up, toTop, padded, second);
  }
}

inline void RectanglePacking::chainRowsAt(size_t i, const float *&right, const float *&up) {
  const size_t p = xs.size(), padded = paddedLength(p + 1);
  if (p < keptRowsLimit) {
    right = rightChains.data() + i * padded;
    up = upChains.data() + i * padded;
  } else
    chainRows(i, right, up);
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
  const size_t slots = xs.size() + 1, padded = paddedLength(slots);
  std::fill_n(reachLeft.data(), slots, 0.f);
  std::fill_n(reachLeft.data() + slots, padded - slots, infinity);
  std::fill_n(reachBelow.data(), padded, 0.f);
}

void RectanglePacking::placeBest(size_t bestI, size_t bestQ) {
  bestFirstSequencePosition = static_cast<int>(bestI) + 1;
  bestSecondSequencePosition = static_cast<int>(bestQ) + 1;
  float newX, newY;
  reachOf(bestI, bestQ, newX, newY);
  newRectangleBestX = newX;
  newRectangleBestY = newY;
  bestBoundingBoxWidth = pushedWidth(bestI, bestQ, newX + newRectangleWidth, 0, infinity, bestXs.data());
  bestBoundingBoxHeight = pushedHeight(bestI, bestQ, newY + newRectangleHeight, 0, infinity, bestYs.data());
}

void RectanglePacking::boundedSearch() {
  longestChains();
  const size_t p = xs.size();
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
  bestTrial(margins, square, bestI, bestQ);
  // The chosen trial once more, writing the corners.
  placeBest(bestI, bestQ);
}

// The reach of the entries before the new rectangle (left of it up to its slot, below it after)
// grows by one entry per first position. Slots past the last are infinitely far, so that no
// bound of theirs counts.
inline float RectanglePacking::sweepRow(const packing::Margins &margins, size_t i, float *low, bool squares) {
  const size_t padded = paddedLength(xs.size() + 1);
  float *leftReach = reachLeft.data(), *belowReach = reachBelow.data();
  const float *right, *up;
  chainRowsAt(i, right, up);
  const size_t split = i > 0 ? static_cast<size_t>(seconds[i - 1]) : 0;
  const float entering[2] = {i > 0 ? farRight[i - 1] : 0.f, i > 0 ? farTop[i - 1] : 0.f};
  return squares ? lowerRow<true>(margins, leftReach, belowReach, split, entering[0], entering[1], right, up, low,
                                  squareHighs.data(), squareLeast.data(), padded)
                 : lowerRow<false>(margins, leftReach, belowReach, split, entering[0], entering[1], right, up, low,
                                   squareHighs.data(), squareLeast.data(), padded);
}

RectanglePacking::SquareCut RectanglePacking::squareCut(const packing::Margins &margins) {
  const size_t p = xs.size(), slots = p + 1, padded = paddedLength(slots);
  const bool keptRows = p < keptRowsLimit;
  // First sweep: the lower half-perimeter of every trial and the least of each row.
  startReach();
  for (size_t i = 0; i <= p; ++i)
    rowLeast[i] = sweepRow(margins, i, lowHalfPerimeters.data() + (keptRows ? i * padded : 0), false);
  // A cut for the second sweep: the half-perimeter of a square trial. Most often the trial of
  // least lower bound is square, and it is evaluated; otherwise a sweep again takes the least
  // upper half-perimeter of the trials surely square.
  float bound = infinity;
  bool someSquare = false;
  // That trial's extent, kept for when the second sweep comes to it.
  size_t knownRow = slots, knownSlot = 0;
  float knownWidth = 0, knownHeight = 0;
  if (keptRows) {
    size_t row = 0;
    for (size_t i = 1; i <= p; ++i)
      if (rowLeast[i] < rowLeast[row])
        row = i;
    const float *low = lowHalfPerimeters.data() + row * padded;
    size_t slot = 0;
    while (slot + 1 < slots && low[slot] != rowLeast[row])
      ++slot;
    float left, below;
    reachOf(row, slot, left, below);
    const float width = pushedWidth(row, slot, left + newRectangleWidth, 0, infinity, nullptr);
    const float height = pushedHeight(row, slot, below + newRectangleHeight, 0, infinity, nullptr);
    knownRow = row;
    knownSlot = slot;
    knownWidth = width;
    knownHeight = height;
    if (static_cast<double>(largerOverSmaller(width, height)) <= squareEnough) {
      bound = width + height;
      someSquare = true;
    }
  }
  if (!someSquare) {
    std::fill_n(squareLeast.data(), padded, infinity);
    startReach();
    for (size_t i = 0; i <= p; ++i) {
      sweepRow(margins, i, lowHalfPerimeters.data() + (keptRows ? i * padded : 0), true);
      if (!someSquare)
        for (size_t q = 0; q < slots; ++q)
          if (squareHighs[q] != infinity) {
            someSquare = true;
            break;
          }
    }
    for (size_t q = 0; q < slots; ++q)
      bound = std::min(bound, squareLeast[q]);
  }
  return {bound, someSquare, knownRow, knownSlot, knownWidth, knownHeight};
}

void RectanglePacking::bestTrial(const packing::Margins &givenMargins, const SquareCut &givenSquare, size_t &bestI,
                                 size_t &bestQ) {
  // Local copies: the loop's stores into the scratch rows cannot then be taken to change them.
  const Margins margins = givenMargins;
  const SquareCut square = givenSquare;
  const size_t p = xs.size(), slots = p + 1, padded = paddedLength(slots);
  const bool keptRows = p < keptRowsLimit;
  float *leftReach = reachLeft.data(), *belowReach = reachBelow.data();
  // The second sweep grows the reach again, row by row, while it looks at every trial (and
  // always when the rows are not kept, as it computes them again); then it takes the reach of the
  // few trials it looks at from the entries.
  startReach();

  // Second sweep, in loop order. Until a trial of ratio at most 1.2f turns up, the earliest of
  // least ratio is kept (only needed when no trial is known to be square); from that trial on,
  // only square trials of least half-perimeter count: those of lower half-perimeter under cut.
  bool seeking = true, haveBest = false;
  float bestHalfPerimeter = infinity, bestRatio = infinity;
  // A trial of half-perimeter above the bound, or not below the best, cannot win.
  const float aboveBound = std::nextafter(square.bound, infinity);
  float cut = aboveBound;
  bestI = bestQ = 0;
  for (size_t i = 0; i <= p; ++i) {
    const float *low = lowHalfPerimeters.data() + (keptRows ? i * padded : 0);
    const bool grown = !keptRows || seeking;
    if (!keptRows)
      sweepRow(margins, i, lowHalfPerimeters.data(), false);
    else if (seeking && i > 0)
      raisedRows(belowReach, belowReach, farTop[i - 1], leftReach, leftReach, farRight[i - 1], padded,
                 static_cast<size_t>(seconds[i - 1]));
    if (keptRows && !seeking && !(rowLeast[i] < cut))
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
      float left = leftReach[q], below = belowReach[q];
      if (!grown)
        reachOf(i, q, left, below);
      const TrialBounds b = margins.bounds(left, below, right[q], up[q]);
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
      }
    }
  }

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
