// Prints everything the constrained canonical ordering hands back, over seeded inputs, so that
// a change of its code meant to keep its answers can be checked by comparing two runs' output
// byte for byte (`cmp`). Not a benchmark: it times nothing.
//
// Usage: bench_orderingdump [small [big]]
//   small  seeded inputs (default 10000): each of the planar families in turn (cycles, wheels,
//          stacked wheels, grids with and without diagonals, stacked triangulations, sparse
//          planar graphs, series-parallel graphs, and triangulations with doubled edges), of 4 to
//          about 60 nodes, each run with random constraints and again with none
//   big    0 or 1 (default 1): also the benchmark's inputs of 10^4 and 10^5 nodes, each node
//          constrained with its neighbours
// Per run: the failure flag, the sets, the added edges, the lines written to the standard error
// stream, the edges of the clone sub-graph left, and the faces of the given map afterwards.
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/PlanarConMap.h>

#include "ConstraintOrdering.h"
#include "IteratorTools.h"
#include "PlanarFamilies.h"

using namespace obx;

namespace {

using planar::Edges;

struct Input {
  std::string name;
  unsigned n;
  Edges edges;
};

Input seededInput(unsigned seed) {
  std::mt19937 rng(seed);
  const unsigned size = 4 + rng() % 57;
  unsigned k = 2;
  while ((k + 1) * (k + 1) <= size)
    ++k;
  switch (seed % 9) {
  case 0:
    return {"cycle", size, planar::cycle(size)};
  case 1:
    return {"wheel", size + 1, planar::wheel(size)};
  case 2:
    return {"stacked wheel", 4 + size % 12 + size, planar::stackedWheel(3 + size % 12, size, rng)};
  case 3:
    return {"grid", k * k, planar::grid(k, false)};
  case 4:
    return {"triangulated grid", k * k, planar::grid(k, true)};
  case 5:
    return {"stacked triangulation", size, planar::randomMaximalPlanar(size, rng)};
  case 6: {
    Edges sparse;
    for (auto &e : planar::randomMaximalPlanar(size, rng))
      if (rng() % 3 != 0)
        sparse.push_back(e);
    return {"sparse planar", size, sparse};
  }
  case 7: {
    unsigned nodes;
    Edges edges = planar::seriesParallel(size, rng, nodes);
    return {"series-parallel", nodes, edges};
  }
  default: {
    Edges edges = planar::randomMaximalPlanar(size, rng);
    edges.push_back(edges[rng() % edges.size()]); // beside the first: a face of two edges
    return {"doubled triangulation", size, edges};
  }
  }
}

/// Each node with some of its neighbours, a few with nodes outside the map, some with no entry.
ConstraintOrdering::Constraints randomConstraints(Graph *g, std::mt19937 &rng) {
  ConstraintOrdering::Constraints c;
  for (node v : drain(g->getAllNodes())) {
    if (rng() % 4 == 0)
      continue;
    std::set<node> &s = c[v];
    for (edge e : drain(g->getIncidentEdges(v)))
      if (rng() % 2 == 0)
        s.insert(g->getOtherEnd(e, v));
    if (rng() % 8 == 0)
      s.insert(node(100000 + rng() % 100));
  }
  return c;
}

ConstraintOrdering::Constraints neighboursConstrained(Graph *g) {
  ConstraintOrdering::Constraints c;
  for (node v : drain(g->getAllNodes())) {
    std::set<node> &s = c[v];
    for (edge e : drain(g->getIncidentEdges(v)))
      s.insert(g->getOtherEnd(e, v));
  }
  return c;
}

enum class Constrained { NONE, RANDOM, NEIGHBOURS };

void run(const Input &in, unsigned seed, Constrained kind, bool fixFirst, std::ostream &out) {
  std::unique_ptr<Graph> root(planar::build(in.n, in.edges));
  const std::unique_ptr<PlanarConMap> madeMap = planar::biconnectedMap(root.get());
  PlanarConMap &map = *madeMap;
  Graph *component = map.getGraph();
  std::mt19937 rng(seed);
  const ConstraintOrdering::Constraints constraints = kind == Constrained::RANDOM ? randomConstraints(component, rng)
                                                      : kind == Constrained::NEIGHBOURS
                                                          ? neighboursConstrained(component)
                                                          : ConstraintOrdering::Constraints();
  if (fixFirst)
    map.fixEmbedding();
  out << "== " << in.name << " seed " << seed << " nodes " << in.n << " constraints " << static_cast<int>(kind)
      << " fixed " << fixFirst << '\n';
  std::ostringstream diagnostics;
  std::streambuf *const saved = std::cerr.rdbuf(diagnostics.rdbuf());
  std::unique_ptr<ConstraintOrdering> order(new ConstraintOrdering(&map, constraints, nullptr, 50, 850, 1000));
  std::cerr.rdbuf(saved);
  out << "failed " << order->failed() << '\n';
  for (const auto &set : order->computeConstraintCanonicalOrdering(nullptr, 900, 50, 1000)) {
    out << "set";
    for (node v : set)
      out << ' ' << v.id;
    out << '\n';
  }
  out << "added";
  for (edge e : order->addedEdges)
    out << ' ' << e.id << ':' << component->getEdgeSource(e).id << '-' << component->getEdgeTarget(e).id;
  out << '\n' << diagnostics.str();
  order.reset();
  for (Graph *clone : drain(component->getDirectSubGraphs())) {
    out << "clone " << clone->getName() << " nodes " << clone->nbNodes() << " edges";
    for (edge e : drain(clone->getAllEdges()))
      out << ' ' << e.id;
    out << '\n';
  }
  for (Face f : drain(map.getFaces())) {
    out << "face " << f.id << ':';
    for (node v : drain(map.getFaceNodes(f)))
      out << ' ' << v.id;
    out << '\n';
  }
}

// The benchmark's inputs, seeded as it seeds them.
enum Kind { MAXIMAL = 0, TRIANGULATED_GRID = 1, GRID = 2, SERIES_PARALLEL = 3, WHEEL = 4 };

Input benchmarkInput(Kind kind, unsigned n) {
  unsigned k = 1;
  while (k * k < n)
    ++k;
  if (kind == MAXIMAL) {
    std::mt19937 rng(77 + n);
    return {"benchmark maximal", n, planar::randomMaximalPlanar(n, rng)};
  }
  if (kind == SERIES_PARALLEL) {
    std::mt19937 rng(99 + n);
    unsigned nodes;
    Edges edges = planar::seriesParallel(n, rng, nodes);
    return {"benchmark series-parallel", n, edges};
  }
  if (kind == WHEEL)
    return {"benchmark wheel", n + 1, planar::wheel(n)};
  return {kind == GRID ? "benchmark grid" : "benchmark triangulated grid", k * k, planar::grid(k, kind == TRIANGULATED_GRID)};
}

} // namespace

int main(int argc, char **argv) {
  const unsigned small = argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 10000;
  const bool big = argc > 2 ? std::stoul(argv[2]) != 0 : true;
  std::ios::sync_with_stdio(false);
  for (unsigned seed = 0; seed < small; ++seed) {
    const Input in = seededInput(seed);
    run(in, seed, Constrained::RANDOM, seed % 2 == 0, std::cout);
    run(in, seed, Constrained::NONE, seed % 2 == 1, std::cout);
  }
  if (big)
    for (unsigned n : {10000u, 100000u})
      for (Kind kind : {MAXIMAL, TRIANGULATED_GRID, GRID, SERIES_PARALLEL, WHEEL})
        run(benchmarkInput(kind, n), n, Constrained::NEIGHBOURS, true, std::cout);
  std::cout.flush();
  return 0;
}
