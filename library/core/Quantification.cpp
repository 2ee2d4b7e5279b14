// Uniform quantification: the class of every value among k classes of (nearly) equal population.
//
// Only the values at the k - 1 class boundaries are needed, not the whole order: a run of equal
// values ending at rank r (r values at most equal to it) takes the class that r reaches, so a value
// is above class c exactly when it is at least the value of rank floor((c + 1) N / k) in the
// sorted order. Those values are found without sorting: one pass counts the numbers in buckets of
// equal width between the least and the greatest finite one (a bucket function that never
// decreases, so each bucket holds a range of ranks); a second gives every value of a bucket where
// no boundary rank falls that bucket's class, and sets the values of the other buckets aside; only
// those are sorted, bucket by bucket, and compared with the few boundary values of their own
// bucket. A full sort of 10^6 values (and then a selection of ranks, both with a mispredicted
// branch per comparison) took most of a quantified mapping's time. A skewed measure that fills one
// bucket costs that bucket's sort: no more than the full sort. The classes do not depend on the
// buckets, only the time does. Time O(N + k) plus the sorts of the buckets holding a boundary.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/Quantification.h>

namespace obx {

namespace {

/// How many of the values are numbers (not NaN), and the least and greatest finite ones
/// (infinity and minus infinity when there is none).
struct NumberSpan {
  size_t numbers = 0;
  double least = INFINITY, greatest = -INFINITY;
};

NumberSpan numberSpan(const std::vector<double> &values) {
  // Four running minima and maxima, so that neighbouring values need not wait for one another.
  constexpr size_t lanes = 4;
  double least[lanes], greatest[lanes];
  std::fill(least, least + lanes, INFINITY);
  std::fill(greatest, greatest + lanes, -INFINITY);
  size_t nans = 0;
  const size_t count = values.size();
  for (size_t i = 0; i < count; i += lanes)
    for (size_t j = 0; j < lanes && i + j < count; ++j) {
      const double v = values[i + j];
      nans += std::isnan(v) ? 1 : 0;
      // False for an infinity and for a NaN, which leave both as they are.
      const bool finite = std::fabs(v) < INFINITY;
      least[j] = finite && v < least[j] ? v : least[j];
      greatest[j] = finite && v > greatest[j] ? v : greatest[j];
    }
  NumberSpan span;
  span.numbers = count - nans;
  for (size_t j = 0; j < lanes; ++j) {
    span.least = std::min(span.least, least[j]);
    span.greatest = std::max(span.greatest, greatest[j]);
  }
  return span;
}

/// The class boundaries of count values among k classes. Boundary c (0 <= c < k - 1) is passed by
/// a run whose running total exceeds perClass (c + 1): by the values at least the one of rank
/// floor(perClass (c + 1)). Ranks at or beyond the numbers fall among the values not a number
/// (which count as one value after all others), or beyond every value.
struct Boundaries {
  std::vector<size_t> rank; ///< of the boundaries that fall among the numbers, ascending
  size_t belowCount = 0;    ///< boundaries whose rank is below count: the class of a NaN
};

Boundaries boundariesOf(size_t count, size_t numbers, unsigned int k) {
  Boundaries b;
  const double perClass = double(count) / double(k);
  for (unsigned int c = 0; c + 1 < k; ++c) {
    const double limit = std::floor(perClass * double(c + 1));
    if (!(limit < double(count)))
      break;
    ++b.belowCount;
    if (limit < double(numbers))
      b.rank.push_back(static_cast<size_t>(limit));
  }
  return b;
}

/// Buckets of equal width over the numbers: 0 for minus infinity, 1 .. B - 2 for the finite
/// numbers between the least and the greatest, B - 1 for infinity. A bucket never decreases with
/// the value, so a value of a lower bucket is below every value of a higher one. About two
/// numbers a bucket, so that few buckets hold a boundary, up to a number of buckets whose counts
/// stay in a fast cache.
class Buckets {
public:
  explicit Buckets(const NumberSpan &span)
      : count_(std::max<size_t>(16, std::min<size_t>(65536, span.numbers / 2))), halfLeast(span.least * 0.5) {
    // Halves, so that the width of -1e308 .. 1e308 is a number; a width too narrow to divide
    // by puts every finite number in one bucket.
    const double halfWidth = span.greatest * 0.5 - halfLeast;
    scale = halfWidth > 0 ? double(count_ - 2) / halfWidth : 0;
    if (!std::isfinite(scale))
      scale = 0;
  }
  size_t count() const { return count_; }
  /// The bucket of a number (not NaN).
  size_t of(double v) const {
    if (v == -INFINITY)
      return 0;
    if (v == INFINITY)
      return count_ - 1;
    return 1 + std::min(count_ - 3, static_cast<size_t>((v * 0.5 - halfLeast) * scale));
  }

private:
  size_t count_;
  double halfLeast, scale;
};

/// Where the numbers of each bucket start in the sorted order: bucket b holds the ranks
/// start[b] .. start[b + 1] - 1.
std::vector<uint32_t> bucketStarts(const std::vector<double> &values, const Buckets &buckets) {
  std::vector<uint32_t> start(buckets.count() + 1, 0);
  for (double v : values)
    if (!std::isnan(v))
      ++start[buckets.of(v) + 1];
  for (size_t b = 0; b < buckets.count(); ++b)
    start[b + 1] += start[b];
  return start;
}

/// For each bucket, the first boundary whose rank is not below the bucket's start: the class of
/// the bucket's least value but for the boundaries that fall inside the bucket, which are those
/// up to the next bucket's first. A bucket where none falls is pure: all its values take its
/// first boundary as their class.
std::vector<uint32_t> firstBoundaries(const std::vector<uint32_t> &start, const std::vector<size_t> &rank) {
  std::vector<uint32_t> first(start.size());
  size_t c = 0;
  for (size_t b = 0; b < start.size(); ++b) {
    while (c < rank.size() && rank[c] < start[b])
      ++c;
    first[b] = static_cast<uint32_t>(c);
  }
  return first;
}

/// A number of an impure bucket, with its position among the values.
struct AsideValue {
  double value;
  uint32_t at;
};

/// The number of the boundaries from c up to last whose values (ascending) are at most v.
size_t boundariesPassed(const std::vector<double> &threshold, size_t c, size_t last, double v) {
  while (c < last && threshold[c] <= v)
    ++c;
  return c;
}

/// The class of every value: a NaN takes the class past every boundary below the count; a number
/// its bucket's first boundary, plus the boundary values of its own bucket that are at most it.
/// The numbers of impure buckets are set aside in one pass and classed once their bucket's
/// boundary values are known from its sorted numbers.
template <class Class>
std::vector<Class> classesOf(const std::vector<double> &values, const Buckets &buckets,
                             const std::vector<uint32_t> &start, const std::vector<uint32_t> &first,
                             const Boundaries &boundaries) {
  const size_t bucketCount = buckets.count();
  const auto impure = [&](size_t b) { return first[b] != first[b + 1]; };
  std::vector<uint32_t> asideStart(bucketCount + 1, 0);
  for (size_t b = 0; b < bucketCount; ++b)
    asideStart[b + 1] = asideStart[b] + (impure(b) ? start[b + 1] - start[b] : 0);
  std::vector<AsideValue> aside(asideStart[bucketCount]);
  std::vector<uint32_t> fill(asideStart.begin(), asideStart.end() - 1);

  std::vector<Class> classOf;
  classOf.reserve(values.size());
  const Class nanClass = Class(boundaries.belowCount);
  for (size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    if (std::isnan(v)) {
      classOf.push_back(nanClass);
      continue;
    }
    const size_t b = buckets.of(v);
    if (impure(b))
      aside[fill[b]++] = AsideValue{v, static_cast<uint32_t>(i)};
    classOf.push_back(Class(first[b]));
  }

  const std::vector<size_t> &rank = boundaries.rank;
  std::vector<double> threshold(rank.size());
  for (size_t b = 0; b < bucketCount; ++b) {
    if (!impure(b))
      continue;
    const auto from = aside.begin() + asideStart[b], to = aside.begin() + asideStart[b + 1];
    std::sort(from, to, [](const AsideValue &x, const AsideValue &y) { return x.value < y.value; });
    for (size_t c = first[b]; c < first[b + 1]; ++c)
      threshold[c] = (from + (rank[c] - start[b]))->value;
    for (auto it = from; it != to; ++it)
      classOf[it->at] = Class(boundariesPassed(threshold, first[b], first[b + 1], it->value));
  }
  return classOf;
}

template <class Class> std::vector<Class> quantify(const std::vector<double> &values, unsigned int k) {
  const NumberSpan span = numberSpan(values);
  const Boundaries boundaries = boundariesOf(values.size(), span.numbers, k);
  const Buckets buckets(span);
  const std::vector<uint32_t> start = bucketStarts(values, buckets);
  const std::vector<uint32_t> first = firstBoundaries(start, boundaries.rank);
  return classesOf<Class>(values, buckets, start, first, boundaries);
}

} // namespace

std::vector<double> uniformQuantificationClasses(const std::vector<double> &values, unsigned int k) {
  if (k == 0)
    return values;
  return quantify<double>(values, k);
}

ClassNumbers uniformQuantificationClassNumbers(const std::vector<double> &values, unsigned int k) {
  ClassNumbers classes;
  classes.of = quantify<unsigned int>(values, std::max(k, 1u));
  if (!classes.of.empty()) {
    const auto range = std::minmax_element(classes.of.begin(), classes.of.end());
    classes.least = *range.first;
    classes.greatest = *range.second;
  }
  return classes;
}

MeasuredSide<node> measuredNodes(const Graph *graph, const DoubleProperty &measure) {
  MeasuredSide<node> side;
  side.elements.reserve(graph->nbNodes());
  side.values.reserve(graph->nbNodes());
  graph->forNodesInBlocks([&](const node *block, unsigned int count) {
    side.elements.insert(side.elements.end(), block, block + count);
    const size_t at = side.values.size();
    side.values.resize(at + count);
    measure.getNodeValues(block, side.values.data() + at, count);
  });
  return side;
}

MeasuredSide<edge> measuredEdges(const Graph *graph, const DoubleProperty &measure) {
  MeasuredSide<edge> side;
  side.elements.reserve(graph->nbEdges());
  side.values.reserve(graph->nbEdges());
  graph->forEdgeBlocks([&](const edge *block, const node *, const node *, unsigned int count) {
    side.elements.insert(side.elements.end(), block, block + count);
    const size_t at = side.values.size();
    side.values.resize(at + count);
    measure.getEdgeValues(block, side.values.data() + at, count);
  });
  return side;
}

void valueRange(const std::vector<double> &values, double &minimum, double &maximum) {
  double least = 0, greatest = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    least = i == 0 ? values[i] : std::min(least, values[i]);
    greatest = i == 0 ? values[i] : std::max(greatest, values[i]);
  }
  minimum = least;
  maximum = greatest;
}

} // namespace obx
