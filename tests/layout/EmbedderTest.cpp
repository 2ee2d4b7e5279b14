// "Embedder (HDE)" and its engine: the principal axes of known matrices, the covariance of long
// distances, the pivots and distance rows, and the layout on small, split and long graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/ombrix.h>

#include "EmbedderBfs.h"
#include "EmbedderDijkstra.h"
#include "EmbedderEmbedGraph.h"
#include "EmbedderPowerIterationDense.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

/// A dense matrix with row pointers.
struct Matrix {
  explicit Matrix(const std::vector<std::vector<double>> &values) : data(values) {
    for (auto &row : data)
      rows.push_back(row.data());
  }
  std::vector<std::vector<double>> data;
  std::vector<double *> rows;
};

/// k arrays of n doubles holding a sentinel.
struct Vectors {
  Vectors(int k, int n, double fill = -777) : data(k, std::vector<double>(n, fill)) {
    for (auto &v : data)
      rows.push_back(v.data());
  }
  std::vector<std::vector<double>> data;
  std::vector<double *> rows;
};

void expectOrthonormal(const Vectors &eigs, int count, int n) {
  for (int a = 0; a < count; ++a)
    for (int b = a; b < count; ++b)
      EXPECT_NEAR(dot(eigs.rows[a], 0, n - 1, eigs.rows[b]), a == b ? 1.0 : 0.0, 1e-9) << a << ", " << b;
}

TEST(PrincipalAxes, KnownSymmetricMatrix) {
  // Eigenvalues 10, 2, 0.5 with vectors (1, 1, 0) / sqrt 2, (1, -1, 0) / sqrt 2, (0, 0, 1).
  Matrix C({{6, 4, 0}, {4, 6, 0}, {0, 0, 0.5}});
  Vectors eigs(3, 3);
  double values[3];
  seedRandom(1);
  power_iteration(C.rows.data(), 3, 3, eigs.rows.data(), values);
  // Iterations settle once two iterates agree to 0.999: values and vectors are good to a few 1e-3.
  EXPECT_NEAR(values[0], 10, 3e-3 * 10);
  EXPECT_NEAR(values[1], 2, 3e-3 * 2);
  EXPECT_NEAR(values[2], 0.5, 3e-3 * 0.5);
  expectOrthonormal(eigs, 3, 3);
  const double r = std::sqrt(0.5);
  const double expected[3][3] = {{r, r, 0}, {r, -r, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(std::fabs(dot(eigs.rows[k], 0, 2, expected[k])), 1, 3e-3) << k;
}

TEST(PrincipalAxes, ZeroMatrixGivesOrthonormalCompletionsAndZeroProjections) {
  Matrix C({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  Vectors eigs(4, 4);
  double values[4] = {9, 9, 9, 9};
  power_iteration(C.rows.data(), 4, 4, eigs.rows.data(), values);
  for (double v : values)
    EXPECT_EQ(v, 0);
  expectOrthonormal(eigs, 4, 4);

  // All-zero rows project to 0.
  std::vector<std::vector<int>> X(8, std::vector<int>(5, 0));
  std::vector<int *> rows;
  for (auto &row : X)
    rows.push_back(row.data());
  Vectors out(2, 5);
  PCA(rows.data(), 8, 5, out.rows.data(), 0, 1);
  for (int axis = 0; axis < 2; ++axis)
    for (double v : out.data[axis])
      EXPECT_EQ(v, 0);
}

TEST(PrincipalAxes, MoreVectorsThanTheOrderAreCutToIt) {
  Matrix C({{3, 0, 0}, {0, 2, 0}, {0, 0, 1}});
  Vectors eigs(6, 3);
  double values[6] = {-1, -1, -1, -1, -1, -1};
  power_iteration(C.rows.data(), 3, 6, eigs.rows.data(), values);
  EXPECT_GT(values[0], values[1]);
  EXPECT_GT(values[1], values[2]);
  expectOrthonormal(eigs, 3, 3);
  for (int k = 3; k < 6; ++k) {
    EXPECT_EQ(values[k], -1) << k;
    EXPECT_EQ(eigs.data[k], std::vector<double>(3, -777)) << k;
  }
}

TEST(PrincipalAxes, LongDistancesGiveTheExactCovariance) {
  // 50,000 squared exceeds 32 bits: the first axis must still be the one of the long row.
  std::vector<std::vector<int>> X = {{50000, -50000, 0, 0}, {0, 0, 3, -3}};
  std::vector<int *> rows = {X[0].data(), X[1].data()};
  Vectors out(2, 4);
  PCA(rows.data(), 2, 4, out.rows.data(), 0, 1);
  EXPECT_NEAR(std::fabs(out.data[0][0]), 50000, 1e-6);
  EXPECT_NEAR(out.data[0][1], -out.data[0][0], 1e-6);
  EXPECT_NEAR(out.data[0][2], 0, 1e-6);
  EXPECT_NEAR(std::fabs(out.data[1][2]), 3, 1e-6);
  EXPECT_NEAR(out.data[1][0], 0, 1e-6);

  // The allocating form gives the same axes.
  double **own = nullptr;
  PCA(rows.data(), 2, 4, own, 2);
  ASSERT_NE(own, nullptr);
  EXPECT_NEAR(std::fabs(own[0][0]), 50000, 1e-6);
  EXPECT_NEAR(std::fabs(own[1][3]), 3, 1e-6);
  delete[] own[0];
  delete[] own;
}

/// Adjacency records of an undirected edge list, as the layout builds them.
struct Records {
  Records(int n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
    std::vector<std::vector<int>> lists(n);
    for (int i = 0; i < n; ++i)
      lists[i].push_back(i);
    for (const auto &e : edges) {
      lists[e.first].push_back(static_cast<int>(e.second));
      lists[e.second].push_back(static_cast<int>(e.first));
    }
    for (const auto &l : lists) {
      graph.first.push_back(graph.entries.size());
      graph.entries.insert(graph.entries.end(), l.begin(), l.end());
    }
    graph.first.push_back(graph.entries.size());
    graph.weights.assign(graph.entries.size(), 1.0f);
  }
  EmbedderGraph graph;
};

TEST(EmbedderDistances, UnreachedNodesGoTenBeyondTheFarthest) {
  // A path 0-1-2 with a parallel edge, and apart the pair 3-4.
  Records r(5, {{0, 1}, {1, 2}, {1, 2}, {3, 4}});
  std::vector<int> q;
  int d[5];
  bfs(0, r.graph, d, q);
  EXPECT_EQ(std::vector<int>(d, d + 5), (std::vector<int>{0, 1, 2, 12, 12}));
  bfs(4, r.graph, d, q);
  EXPECT_EQ(std::vector<int>(d, d + 5), (std::vector<int>{11, 11, 11, 1, 0}));
  dijkstra(0, r.graph, d);
  EXPECT_EQ(std::vector<int>(d, d + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(d[3], INT_MAX);
}

/// The pivot of each row: the index at distance 0 (the first such).
std::vector<int> pivotsOf(int **rows, int n, int dim) {
  std::vector<int> pivots;
  for (int j = 0; j < dim; ++j)
    pivots.push_back(static_cast<int>(std::find(rows[j], rows[j] + n, 0) - rows[j]));
  return pivots;
}

int firstDraw(unsigned seed, int n) {
  seedRandom(seed);
  return randomDraw() % n;
}

TEST(EmbedderPivots, FarthestFirstLowestIndexOnTiesThenTheLastOneAgain) {
  // A star: centre 0, leaves 1..4.
  Records star(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    const int first = firstDraw(seed, 5);
    seedRandom(seed);
    int **rows = nullptr;
    embed_graph(star.graph, 50, rows);
    const std::vector<int> pivots = pivotsOf(rows, 5, 50);
    EXPECT_EQ(pivots[0], first);
    // From the centre every leaf is at 1: leaf 1; from a leaf the farthest are the other leaves.
    EXPECT_EQ(pivots[1], first == 1 ? 2 : 1) << "seed " << seed;
    // Once every node is a pivot, the last one is used again.
    std::vector<int> seen(pivots.begin(), pivots.begin() + 5);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4})) << "seed " << seed;
    for (int j = 5; j < 50; ++j)
      EXPECT_TRUE(std::equal(rows[j], rows[j] + 5, rows[4])) << "row " << j;
    releaseRows(rows);
    EXPECT_EQ(rows, nullptr);
  }
}

TEST(EmbedderPivots, TheSecondPivotLiesInTheOtherComponent) {
  Records r(7, {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}});
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    seedRandom(seed);
    int **rows = nullptr;
    embed_graph(r.graph, 50, rows);
    const std::vector<int> pivots = pivotsOf(rows, 7, 50);
    EXPECT_NE(pivots[0] < 4, pivots[1] < 4) << "seed " << seed;
    releaseRows(rows);
  }
}

TEST(EmbedderCentring, RowsLoseTheirMeanTruncatedTowardZero) {
  std::vector<int> a = {1, 2, 2}, b = {-1, -2, -2};
  int *rows[2] = {a.data(), b.data()};
  center_coordinate(rows, 3, 2);
  EXPECT_EQ(a, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(b, (std::vector<int>{0, -1, -1}));
}

bool embedder(Graph *g, LayoutProperty &result) {
  std::string message;
  return g->computeProperty("Embedder (HDE)", &result, message);
}

TEST(EmbedderLayout, OneNodeAtTheOriginAndBendsUntouched) {
  TestGraph one = makeGraph(1, {});
  LayoutProperty result(one.graph.get());
  result.setNodeValue(one.nodes[0], Coord(4, 5, 6));
  ASSERT_TRUE(embedder(one.graph.get(), result));
  EXPECT_EQ(result.getNodeValue(one.nodes[0]), Coord(0, 0, 0));

  TestGraph t = makeGraph(6, tiny::cycle(6));
  LayoutProperty drawn(t.graph.get());
  drawn.setEdgeValue(t.edges[2], {Coord(1, 2, 3)});
  seedRandom(3);
  ASSERT_TRUE(embedder(t.graph.get(), drawn));
  EXPECT_EQ(drawn.getEdgeValue(t.edges[2]), std::vector<Coord>{Coord(1, 2, 3)});
  for (node n : t.nodes)
    EXPECT_EQ(drawn.getNodeValue(n).getZ(), 0.f);
  // The hexagon is drawn as a ring: opposite nodes are farther apart than neighbours.
  for (int i = 0; i < 6; ++i) {
    const Coord p = drawn.getNodeValue(t.nodes[i]);
    EXPECT_GT(p.dist(drawn.getNodeValue(t.nodes[(i + 3) % 6])), p.dist(drawn.getNodeValue(t.nodes[(i + 1) % 6])));
  }
}

TEST(EmbedderLayout, LongPathIsDrawnFromEndToEnd) {
  const unsigned n = 100000;
  TestGraph t = makePath(n);
  LayoutProperty result(t.graph.get());
  seedRandom(9);
  ASSERT_TRUE(embedder(t.graph.get(), result));
  float lo = result.getNodeValue(t.nodes[0]).getX(), hi = lo;
  for (node v : t.nodes) {
    const Coord p = result.getNodeValue(v);
    ASSERT_TRUE(std::isfinite(p.getX()) && std::isfinite(p.getY()));
    lo = std::min(lo, p.getX());
    hi = std::max(hi, p.getX());
  }
  // The first axis runs along the path: its two ends lie near the extremes.
  const float ends[2] = {result.getNodeValue(t.nodes[0]).getX(), result.getNodeValue(t.nodes[n - 1]).getX()};
  EXPECT_GT(std::fabs(ends[0] - ends[1]), 0.9f * (hi - lo));
  EXPECT_GT(hi - lo, 0.f);
}

} // namespace
