#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <ombrix/PluginProgress.h>

#include "RectanglePacking.h"
#include "rectanglePackingFunctions.h"

using obx::Rectangle;

namespace {

typedef std::array<float, 4> Corners;

Rectangle<float> box(float width, float height) { return Rectangle<float>(5, 7, 5 + width, 7 + height); }

Corners corners(const Rectangle<float> &r) { return {r[0][0], r[0][1], r[1][0], r[1][1]}; }

std::vector<Corners> pack(std::vector<Rectangle<float>> boxes, const char *complexity,
                          obx::PluginProgress *progress = nullptr) {
  RectanglePackingLimitRectangles(boxes, complexity, progress);
  std::vector<Corners> out;
  for (const Rectangle<float> &r : boxes)
    out.push_back(corners(r));
  return out;
}

/// Records every progress call and answers `answer` from call number `from` on.
class RecordingProgress : public obx::PluginProgress {
public:
  explicit RecordingProgress(int from = 0, obx::ProgressState answer = obx::OBX_CONTINUE) : from(from), answer(answer) {}
  obx::ProgressState progress(int step, int max) override {
    calls.push_back({step, max});
    return static_cast<int>(calls.size()) >= from && from > 0 ? answer : obx::OBX_CONTINUE;
  }
  std::vector<std::array<int, 2>> calls;

private:
  int from;
  obx::ProgressState answer;
};

TEST(RectanglePacking, KnownArrangements) {
  struct Case {
    const char *name;
    const char *complexity;
    std::vector<Rectangle<float>> boxes;
    std::vector<Corners> expected;
  };
  const Case cases[] = {
      {"OneBoxGoesToTheOrigin", "n5", {box(3, 2)}, {{0, 0, 3, 2}}},
      // The first trial (new square first in both sequences) is never strictly beaten.
      {"TwoEqualSquares", "n5", {box(4, 4), box(4, 4)}, {{4, 0, 8, 4}, {0, 0, 4, 4}}},
      // Stacking the boxes gives 10 x 12, a ratio of 1.2 in single precision, which is above the
      // threshold of 1.2: the squarer side-by-side trial (12 x 11) is kept despite its longer
      // half-perimeter.
      {"RatioOfOnePointTwoIsNotSquareEnough", "n5", {box(2, 1), box(10, 11)}, {{10, 0, 12, 1}, {0, 0, 10, 11}}},
      // Yet the first trial of ratio at most 1.2f stays unless a square trial is shorter: here the
      // 12 x 10 trial comes before every square one, none shorter, though the trial of least lower
      // bound is square.
      {"FirstTrialOfRatioOnePointTwoBeatsLaterSquares", "n5", {box(1, 2), box(1, 1), box(10, 10)},
       {{11, 0, 12, 2}, {10, 0, 11, 1}, {0, 0, 10, 10}}},
      {"NoFirstPhaseStartsAColumn", "none", {box(2, 3), box(1, 1), box(4, 1)}, {{0, 0, 2, 3}, {2, 0, 3, 1}, {2, 1, 6, 2}}},
      {"WideBoxGetsARowOfItsOwn", "none", {box(1, 1), box(5, 1), box(2, 2)}, {{0, 0, 1, 1}, {0, 1, 5, 2}, {0, 2, 2, 4}}},
      // k = 1: the first box forms the block; a full column closes and a row starts on top.
      {"ColumnClosesThenRowStarts", "nlogn", {box(1, 1), box(5, 1), box(2, 2)}, {{0, 0, 1, 1}, {1, 0, 6, 1}, {0, 1, 2, 3}}},
      // Squares of side 2 next to a 4 x 2 block: the block closes its column and opens a row.
      {"RowsAndColumnsAlternateNearSquare", "", {box(2, 2), box(2, 2), box(2, 2), box(2, 2)},
       {{0, 0, 2, 2}, {0, 2, 2, 4}, {2, 0, 4, 2}, {2, 2, 4, 4}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pack(c.boxes, c.complexity), c.expected);
  }
}

TEST(RectanglePacking, EmptyVectorIsLeftAlone) {
  std::vector<Rectangle<float>> none;
  RecordingProgress progress;
  RectanglePackingLimitRectangles(none, "n5", &progress);
  EXPECT_TRUE(none.empty());
}

TEST(RectanglePacking, FirstPhaseSizeFollowsTheComplexityName) {
  const char *names[] = {"n5", "n4logn", "n4", "n3logn", "n3", "n2logn", "n2", "nlogn", "n", "N5", "n5 ", "auto"};
  struct Row {
    int n;
    std::vector<int> k;
  };
  const Row rows[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0}},
      {24, {24, 16, 12, 8, 6, 4, 3, 2, 1, 0, 0, 0}},
      {25, {25, 16, 13, 8, 6, 4, 3, 2, 1, 0, 0, 0}},
      {100, {100, 54, 39, 21, 15, 8, 6, 3, 2, 0, 0, 0}},
      {5000, {5000, 1397, 910, 254, 165, 46, 30, 8, 5, 0, 0, 0}},
  };
  for (const Row &row : rows)
    for (size_t i = 0; i < row.k.size(); ++i) {
      RectanglePacking packing(row.n);
      EXPECT_EQ(packing.calculOfNumberOptimalRepositionnedRectangles(names[i]), row.k[i])
          << "n = " << row.n << ", " << names[i];
    }
  RectanglePacking packing(10);
  EXPECT_EQ(packing.calculOfNumberOptimalRepositionnedRectangles(nullptr), 0);
}

TEST(RectanglePacking, AutomaticComplexityByCount) {
  const std::pair<size_t, std::string> table[] = {
      {0, "n5"},        {1, "n5"},        {24, "n5"},      {25, "n4logn"},  {49, "n4logn"}, {50, "n4"},
      {99, "n4"},       {100, "n3logn"},  {149, "n3logn"}, {150, "n3"},      {249, "n3"},     {250, "n2logn"},
      {499, "n2logn"},  {500, "n2"},      {999, "n2"},     {1000, "nlogn"},  {4999, "nlogn"}, {5000, "n"},
      {1000000, "n"}};
  for (const auto &row : table)
    EXPECT_EQ(automaticPackingComplexity(row.first), row.second) << row.first;
}

TEST(RectanglePacking, StopDuringFirstPhaseLeavesEveryBoxAsGiven) {
  const std::vector<Rectangle<float>> boxes = {box(1, 2), box(3, 1), box(2, 2), box(1, 1)};
  std::vector<Corners> given;
  for (const Rectangle<float> &r : boxes)
    given.push_back(corners(r));
  for (obx::ProgressState answer : {obx::OBX_STOP, obx::OBX_CANCEL})
    for (int from : {1, 2, 4}) {
      RecordingProgress progress(from, answer);
      EXPECT_EQ(pack(boxes, "n5", &progress), given) << "stopped at placement " << from;
      EXPECT_EQ(static_cast<int>(progress.calls.size()), from);
    }
}

TEST(RectanglePacking, ReportsEachPlacementThenTheEnd) {
  RecordingProgress progress;
  pack({box(1, 1), box(2, 1), box(1, 3), box(1, 1), box(1, 1)}, "n2", &progress); // k = 1
  EXPECT_EQ(progress.calls, (std::vector<std::array<int, 2>>{{1, 2}, {2, 2}}));
}

TEST(RectanglePacking, ZeroSizedBoxesArePlacedWithoutReadingUnsetPositions) {
  // Every trial of an arrangement of zero extent counts as square.
  const std::vector<Corners> placed = pack({box(0, 0), box(0, 0), box(0, 0)}, "n5");
  for (const Corners &c : placed)
    EXPECT_EQ(c, (Corners{0, 0, 0, 0}));
  // Boxes of zero height but some width: the block is infinitely long and still packed.
  const std::vector<Corners> flat = pack({box(2, 0), box(3, 0), box(1, 0)}, "n5");
  for (size_t i = 0; i < flat.size(); ++i) {
    EXPECT_TRUE(std::isfinite(flat[i][0]) && std::isfinite(flat[i][1]));
    EXPECT_EQ(flat[i][3] - flat[i][1], 0.f);
  }
  // Sizes that are no numbers give no number a chance, but nothing breaks.
  const std::vector<Corners> odd = pack({box(NAN, 1), box(1, INFINITY), box(1, 1)}, "n5");
  EXPECT_EQ(odd.size(), 3u);
}

/// Seeded box sets of one shape family; sizes come from a family that favours ties, zeros or
/// extreme aspect ratios where the search must still pick the same first trial among equals.
std::vector<Rectangle<float>> seededBoxes(int family, unsigned seed, int n) {
  std::mt19937 draw(seed * 1000003u + static_cast<unsigned>(n));
  std::uniform_real_distribution<float> real(5.f, 100.f);
  std::uniform_int_distribution<int> small(0, 4);
  std::uniform_real_distribution<float> thin(0.001f, 1.f);
  std::vector<Rectangle<float>> boxes;
  for (int i = 0; i < n; ++i) {
    float w = 0, h = 0;
    switch (family) {
    case 0: // like components
      w = real(draw), h = real(draw);
      break;
    case 1: // many ties
      w = float(small(draw) + 1), h = float(small(draw) + 1);
      break;
    case 2: // all equal
      w = h = 3.f;
      break;
    case 3: // zero sides
      w = float(small(draw)), h = float(small(draw));
      break;
    case 4: // needles, alternately lying and standing
      w = real(draw) * 50.f, h = thin(draw);
      if (i % 2)
        std::swap(w, h);
      break;
    default: // all one needle: no trial is ever square enough
      w = 1e6f, h = 1.f;
      break;
    }
    boxes.push_back(box(w, h));
  }
  return boxes;
}

/// FNV-1a over the bits of every corner of every packing of the family, for each count.
uint64_t placementHash(int family, unsigned seed, const std::vector<int> &counts) {
  uint64_t hash = 1469598103934665603ull;
  for (int n : counts) {
    std::vector<Rectangle<float>> boxes = seededBoxes(family, seed, n);
    RectanglePackingLimitRectangles(boxes, automaticPackingComplexity(boxes.size()), nullptr);
    for (const Rectangle<float> &r : boxes)
      for (float c : {r[0][0], r[0][1], r[1][0], r[1][1]}) {
        uint32_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        for (int b = 0; b < 4; ++b) {
          hash ^= (bits >> (8 * b)) & 0xffu;
          hash *= 1099511628211ull;
        }
      }
  }
  return hash;
}

std::vector<int> pinnedCounts() {
  std::vector<int> counts;
  for (int n = 1; n <= 200; n += n < 30 ? 1 : n < 100 ? 3 : 11)
    counts.push_back(n);
  return counts;
}

// Placements pinned bit for bit across seeds, counts (every complexity the automatic choice
// picks up to 200 boxes) and size families: a faster search must keep every chosen trial,
// including the earliest one among equals.
TEST(RectanglePacking, SeededPlacementsArePinned) {
  struct Row {
    int family;
    unsigned seed;
    uint64_t hash;
  };
  const Row rows[] = {
      {0, 1u, 0x319edbb653d7771bull}, {0, 2u, 0x3026de92215f841eull}, {0, 3u, 0xd49d6174336e3e0aull},
      {1, 1u, 0x5f89fa21007966b8ull}, {1, 2u, 0x415b67825960b3e3ull}, {1, 3u, 0x658185d071792ab1ull},
      {2, 1u, 0x45f475e32ee1e8c6ull}, {3, 1u, 0xa6efc8e7b29b190eull}, {3, 2u, 0xfc3c3765803ccb23ull},
      {3, 3u, 0x16fa9eab65be98c9ull}, {4, 1u, 0xc31eced6ad1f269aull}, {4, 2u, 0x0df0cf3660e837eaull},
      {4, 3u, 0x3258ee37c751897dull}, {5, 1u, 0xaeebb20e2bf1c355ull},
  };
  const std::vector<int> counts = pinnedCounts();
  for (const Row &row : rows)
    EXPECT_EQ(placementHash(row.family, row.seed, counts), row.hash)
        << "family " << row.family << ", seed " << row.seed;
}

// Driven box by box with no room made beforehand, the engine grows its storage at every
// placement (carrying the placed boxes over) and must place them as the sized run does.
TEST(RectanglePacking, UnsizedEngineGrowsToTheSamePlacements) {
  for (int family : {0, 3}) {
    std::vector<Rectangle<float>> sized = seededBoxes(family, 5u, 30), grown = sized;
    RectanglePackingLimitRectangles(sized, "n5", nullptr);
    RectanglePacking packing(static_cast<int>(grown.size()));
    for (auto it = grown.begin(); it != grown.end(); ++it)
      packing.optimalPositionOfNewRectangle(it);
    packing.allocateCoordinates();
    for (size_t i = 0; i < sized.size(); ++i)
      EXPECT_EQ(corners(grown[i]), corners(sized[i])) << "family " << family << ", box " << i;
  }
}

bool overlap(const Corners &a, const Corners &b) {
  const float eps = 1e-3f;
  return a[0] < b[2] - eps && b[0] < a[2] - eps && a[1] < b[3] - eps && b[1] < a[3] - eps;
}

// Degenerate sizes at the largest first phase of each automatic complexity (24, 49 and 99
// boxes): many equal trials, zero extents, extents that are never square, and sizes too large
// to add as floats; every box keeps its size and no two overlap.
TEST(RectanglePacking, DegenerateSizesAtTheLargestFirstPhasesStayValid) {
  for (int family : {2, 3, 4, 5, 6})
    for (int n : {24, 49, 99}) {
      SCOPED_TRACE("family " + std::to_string(family) + ", " + std::to_string(n) + " boxes");
      std::vector<Rectangle<float>> boxes = family == 6 ? std::vector<Rectangle<float>>(n, box(1e37f, 2e36f))
                                                        : seededBoxes(family, 9u, n);
      const std::vector<Corners> placed = pack(boxes, automaticPackingComplexity(boxes.size()));
      for (int i = 0; i < n; ++i) {
        const float width = corners(boxes[i])[2] - corners(boxes[i])[0];
        const float height = corners(boxes[i])[3] - corners(boxes[i])[1];
        ASSERT_TRUE(std::isfinite(placed[i][2]) && std::isfinite(placed[i][3]));
        // Far from the origin a float corner is only as fine as its magnitude allows.
        EXPECT_NEAR(placed[i][2] - placed[i][0], width, 1e-6f * placed[i][2] + 1e-3f * width + 1e-4f);
        EXPECT_NEAR(placed[i][3] - placed[i][1], height, 1e-6f * placed[i][3] + 1e-3f * height + 1e-4f);
        for (int j = 0; j < i; ++j)
          ASSERT_FALSE(overlap(placed[i], placed[j])) << "boxes " << j << " and " << i;
      }
    }
}

TEST(RectanglePacking, RandomBoxSetsNeverOverlapAndKeepTheirSizes) {
  std::mt19937 draw(20240601);
  const char *complexities[] = {"n5", "n4logn", "n4", "n3logn", "n3", "n2logn", "n2", "nlogn", "n", "none"};
  std::uniform_int_distribution<int> count(1, 40), pick(0, 9);
  std::uniform_real_distribution<float> side(0.5f, 60.f);
  for (int set = 0; set < 200; ++set) {
    std::vector<Rectangle<float>> boxes;
    const int n = count(draw);
    for (int i = 0; i < n; ++i)
      boxes.push_back(box(side(draw), side(draw)));
    const char *complexity = complexities[pick(draw)];
    const std::vector<Corners> placed = pack(boxes, complexity);
    SCOPED_TRACE("set " + std::to_string(set) + ", " + complexity);
    for (int i = 0; i < n; ++i) {
      const Corners given = corners(boxes[i]);
      EXPECT_NEAR(placed[i][2] - placed[i][0], given[2] - given[0], 1e-3f * (given[2] - given[0]) + 1e-4f);
      EXPECT_NEAR(placed[i][3] - placed[i][1], given[3] - given[1], 1e-3f * (given[3] - given[1]) + 1e-4f);
      EXPECT_GE(placed[i][0], 0.f);
      EXPECT_GE(placed[i][1], 0.f);
      for (int j = 0; j < i; ++j)
        ASSERT_FALSE(overlap(placed[i], placed[j])) << "boxes " << j << " and " << i;
    }
  }
}

} // namespace
