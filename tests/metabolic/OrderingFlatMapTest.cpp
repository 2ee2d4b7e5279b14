// The ordering's own copy of a planar map against the core's map over a clone of the same
// graph: through seeded runs of splits and merges, both must show the same faces, walks, faces
// around each node and rotations, and refuse the same changes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PlanarConMap.h>

#include "IteratorTools.h"
#include "OrderingFlatMap.h"
#include "PlanarFamilies.h"

using namespace obx;
using namespace planar;

namespace {

std::vector<unsigned> faceIds(const std::vector<Face> &faces) {
  std::vector<unsigned> out;
  for (Face f : faces)
    out.push_back(f.id);
  return out;
}

/// The far ends around v, in rotation order: the two maps add their splits' edges to the same
/// root, so the same edge has different ids in them.
template <class Map> std::vector<unsigned> farEndsAround(Map &map, const std::vector<edge> &rotation, node v) {
  std::vector<unsigned> out;
  for (edge e : rotation)
    out.push_back(map.placedOtherEnd(e, v).id);
  return out;
}

/// The copy's dart walks against the core map's edge by edge queries, from each edge around v:
/// the rotation after the edge (far end and the face along the edge from it, e's own last), and
/// a few steps of the walk leaving each node by the edge before the one it came in by.
void expectSameDartWalks(PlanarConMap &core, ordering::FlatMap &flat, node v) {
  const std::vector<edge> coreRotation = drain(core.getIncidentEdges(v)), flatRotation = flat.getIncidentEdges(v);
  ASSERT_EQ(coreRotation.size(), flatRotation.size());
  for (size_t i = 0; i < coreRotation.size(); ++i) {
    std::vector<unsigned> coreSteps, flatSteps;
    edge ce = coreRotation[i], fe = flatRotation[i];
    for (size_t k = 0; k < coreRotation.size(); ++k) {
      ce = core.succCycleEdge(ce, v);
      const node u = core.placedOtherEnd(ce, v);
      coreSteps.insert(coreSteps.end(), {u.id, core.faceAlong(ce, u).id});
    }
    flat.forRotationAfter(flatRotation[i], v, [&](edge e, node u, Face h) {
      fe = flat.succCycleEdge(fe, v);
      EXPECT_EQ(e, fe);
      flatSteps.insert(flatSteps.end(), {u.id, h.id});
      return true;
    });
    ASSERT_EQ(coreSteps, flatSteps) << "rotation after edge " << i << " of " << v.id;
    // The walk by the edge before, 6 steps (a face of the map is walked backwards): the copy's
    // single steps reach the same nodes as the core's queries.
    std::vector<unsigned> coreWalk, flatSingleSteps;
    node p = v;
    ce = coreRotation[i];
    for (unsigned k = 0; k < 6; ++k) {
      ce = core.predCycleEdge(ce, p);
      p = core.placedOtherEnd(ce, p);
      coreWalk.push_back(p.id);
    }
    fe = flatRotation[i];
    p = v;
    for (unsigned k = 0; k < 6; ++k) {
      flat.predStep(fe, p);
      flatSingleSteps.push_back(p.id);
    }
    ASSERT_EQ(coreWalk, flatSingleSteps) << "single steps from edge " << i << " of " << v.id;
  }
}

void expectSameMaps(PlanarConMap &core, ordering::FlatMap &flat, const std::vector<node> &nodes) {
  // The whole-graph tests, first found while copying, then read from the changed rotations.
  ASSERT_EQ(flat.biconnected(), BiconnectedTest::isBiconnected(core.getGraph()));
  ASSERT_EQ(flat.hasParallelEdges(), core.hasParallelEdges());
  const std::vector<Face> faces = drain(core.getFaces());
  ASSERT_EQ(faceIds(faces), faceIds(flat.getFaces()));
  ASSERT_EQ(core.nbFaces(), flat.nbFaces());
  std::vector<node> a, b;
  std::vector<unsigned> across;
  for (Face f : faces) {
    core.faceNodes(f, a);
    flat.faceNodes(f, b);
    ASSERT_EQ(a, b) << "walk of face " << f.id;
    ASSERT_EQ(core.nbFacesNodes(f), flat.nbFacesNodes(f)) << "face " << f.id;
    // The faces across the walk, step by step: along the step's edge from its far end.
    const std::vector<edge> steps = drain(core.getFaceEdges(f));
    across.clear();
    flat.forFacesAcross(f, [&](unsigned id) { across.push_back(id); });
    ASSERT_EQ(across.size(), steps.size()) << "face " << f.id;
    for (size_t i = 0; i < steps.size(); ++i)
      ASSERT_EQ(Face(across[i]), core.faceAlong(steps[i], a[(i + 1) % a.size()])) << "face " << f.id << ", step " << i;
    // The walk's edges, the step from each node of the walk to the next.
    std::vector<unsigned> farEnds, nextNodes;
    size_t step = 0;
    flat.forFaceEdges(f, [&](edge e) {
      farEnds.push_back(flat.placedOtherEnd(e, b[step]).id);
      nextNodes.push_back(b[(step + 1) % b.size()].id);
      ++step;
    });
    ASSERT_EQ(farEnds, nextNodes) << "steps of face " << f.id;
    // The walk's nodes with the faces around each, dart by dart from the node's first edge.
    std::vector<std::pair<unsigned, unsigned>> corners, flatCorners;
    for (node x : a)
      for (edge e : drain(core.getIncidentEdges(x)))
        corners.emplace_back(x.id, core.faceAlong(e, x).id);
    flat.forFaceNodesFacesAround(f, [&](node x, Face g) { flatCorners.emplace_back(x.id, g.id); });
    ASSERT_EQ(corners, flatCorners) << "corners of face " << f.id;
  }
  // The placed edges among the graph's (as many as the core's clone holds), whose ids run past
  // the copy's table once the core's splits have added edges of their own.
  const std::vector<edge> edges = drain(flat.graph->getAllEdges());
  std::vector<edge> placed, flatPlaced;
  for (edge e : edges)
    if (flat.hasEdge(e))
      placed.push_back(e);
  ASSERT_EQ(placed.size(), core.getGraph()->nbEdges());
  flat.appendPlaced(edges.data(), static_cast<unsigned>(edges.size()), flatPlaced);
  ASSERT_EQ(placed, flatPlaced);
  std::vector<Face> around, flatAround;
  ordering::FaceList list;
  for (node v : nodes) {
    core.facesAdj(v, around);
    flat.facesAdj(v, flatAround);
    flat.facesAdj(v, list);
    ASSERT_EQ(faceIds(around), faceIds(flatAround)) << "faces around " << v.id;
    std::vector<Face> listed;
    for (Face g : list)
      listed.push_back(g);
    ASSERT_EQ(faceIds(around), faceIds(listed)) << "short list around " << v.id;
    ASSERT_EQ(farEndsAround(core, drain(core.getIncidentEdges(v)), v), farEndsAround(flat, flat.getIncidentEdges(v), v))
        << "rotation of " << v.id;
    ASSERT_NO_FATAL_FAILURE(expectSameDartWalks(core, flat, v));
  }
}

/// Runs op on both maps: both must refuse it or neither, and answer the same.
template <class Op> bool onBothMaps(Op op, unsigned &refused) {
  bool coreRefused = false, flatRefused = false;
  unsigned coreAnswer = 0, flatAnswer = 0;
  try {
    coreAnswer = op(true);
  } catch (const ImpossibleOperation &) {
    coreRefused = true;
  }
  try {
    flatAnswer = op(false);
  } catch (const ImpossibleOperation &) {
    flatRefused = true;
  }
  EXPECT_EQ(coreRefused, flatRefused);
  EXPECT_EQ(coreAnswer, flatAnswer);
  refused += coreRefused;
  return !coreRefused;
}

struct MapCase {
  std::string name;
  unsigned n;
  Edges edges;
};

// The copy's own whole-graph tests against the graph's and the core map's answers, on graphs
// that pass and fail each of them in the ways they can: a cut node, a pendant edge, two pieces,
// a node off every edge; two edges joining the same nodes or a loop, around a node of a few
// edges and around a hub of more than the few compared in place.
TEST(OrderingFlatMap, CopyTellsBiconnectivityAndParallelEdges) {
  const auto with = [](Edges edges, std::initializer_list<std::pair<unsigned, unsigned>> more) {
    edges.insert(edges.end(), more);
    return edges;
  };
  const std::vector<MapCase> cases{
      {"K4", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
      {"cycle 6", 6, cycle(6)},
      {"wheel 24", 25, wheel(24)},
      {"two triangles at one node", 5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}},
      {"cycle and a pendant edge", 5, with(cycle(4), {{3, 4}})},
      {"two cycles", 8, with(cycle(4), {{4, 5}, {5, 6}, {6, 7}, {7, 4}})},
      {"cycle and a lone node", 5, cycle(4)},
      {"path", 4, {{0, 1}, {1, 2}, {2, 3}}},
      {"cycle with a doubled edge", 5, with(cycle(5), {{1, 0}})},
      {"cycle with a loop", 5, with(cycle(5), {{2, 2}})},
      {"wheel 24 with a doubled spoke", 25, with(wheel(24), {{24, 7}})},
      {"wheel 24 with a loop at the hub", 25, with(wheel(24), {{24, 24}})},
  };
  for (const MapCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Graph> root(build(c.n, c.edges));
    PlanarConMap given(root.get());
    given.fixEmbedding();
    ordering::FlatMap flat(&given);
    EXPECT_EQ(flat.biconnected(), BiconnectedTest::isBiconnected(root.get()));
    EXPECT_EQ(flat.hasParallelEdges(), given.hasParallelEdges());
  }
  // A split beside an edge doubles it, a merge across the new edge takes it away again: the
  // answer found while copying is not kept past a change.
  std::vector<node> v;
  std::unique_ptr<Graph> root(build(5, cycle(5), &v));
  PlanarConMap given(root.get());
  given.fixEmbedding();
  ordering::FlatMap flat(&given);
  ASSERT_FALSE(flat.hasParallelEdges());
  const Face f = flat.getFaces().front(), g = flat.splitFace(f, v[0], v[1], v[2]);
  EXPECT_TRUE(flat.hasParallelEdges());
  EXPECT_TRUE(flat.biconnected());
  flat.mergeFaces(f, g);
  EXPECT_FALSE(flat.hasParallelEdges());
}

TEST(OrderingFlatMap, AnswersAsTheCoreMapThroughSplitsAndMerges) {
  std::mt19937 gen(3);
  unsigned spNodes;
  const Edges sp = seriesParallel(30, gen, spNodes);
  const std::vector<MapCase> families{{"wheel 12", 13, wheel(12)},
                                     {"cycle 9", 9, cycle(9)},
                                     {"grid 5", 25, grid(5, false)},
                                     {"triangulated grid 5", 25, grid(5, true)},
                                     {"stacked triangulation 40", 40, randomMaximalPlanar(40, gen)},
                                     {"series-parallel 30", spNodes, sp}};
  unsigned merged = 0, mergesRefused = 0, splits = 0, splitsRefused = 0;
  for (const MapCase &family : families)
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(family.name + ", seed " + std::to_string(seed));
      std::vector<node> nodes;
      std::unique_ptr<Graph> root(build(family.n, family.edges, &nodes));
      PlanarConMap given(root.get());
      given.fixEmbedding();
      ordering::FlatMap flat(&given);
      PlanarConMap core(newCloneSubGraph(root.get(), "unnamed"), &given);
      ASSERT_NO_FATAL_FAILURE(expectSameMaps(core, flat, nodes));
      std::mt19937 rng(seed);
      for (unsigned step = 0; step < 40; ++step) {
        const std::vector<Face> faces = drain(core.getFaces());
        const Face f = faces[rng() % faces.size()];
        const unsigned kind = rng() % 10;
        if (kind < 4) {
          // Across one of a node's edges: mostly accepted, refused where it would cut the map.
          const node v = nodes[rng() % nodes.size()];
          const std::vector<edge> coreRotation = drain(core.getIncidentEdges(v));
          if (coreRotation.empty())
            continue;
          const size_t i = rng() % coreRotation.size();
          const edge ce = coreRotation[i], fe = flat.getIncidentEdges(v)[i];
          const Face left = core.faceAlong(ce, v), right = core.faceAlong(ce, core.placedOtherEnd(ce, v));
          ASSERT_EQ(left, flat.faceAlong(fe, v));
          ASSERT_EQ(right, flat.faceAlong(fe, flat.placedOtherEnd(fe, v)));
          merged += onBothMaps(
              [&](bool onCore) {
                onCore ? core.mergeFaces(left, right) : flat.mergeFaces(left, right);
                return 0u;
              },
              mergesRefused);
        } else if (kind < 5) {
          // Any two faces, the same face twice among them: mostly refused.
          const Face g = faces[rng() % faces.size()];
          merged += onBothMaps(
              [&](bool onCore) {
                onCore ? core.mergeFaces(f, g) : flat.mergeFaces(f, g);
                return 0u;
              },
              mergesRefused);
        } else {
          // Two nodes of f, the node to keep on f or (now and then) anywhere.
          const std::vector<node> walk = drain(core.getFaceNodes(f));
          if (walk.empty())
            continue; // the last face of a map without edges
          const node v = walk[rng() % walk.size()], w = walk[rng() % walk.size()];
          const node keep = rng() % 6 == 0 ? nodes[rng() % nodes.size()] : walk[rng() % walk.size()];
          splits += onBothMaps(
              [&](bool onCore) { return onCore ? core.splitFace(f, v, w, keep).id : flat.splitFace(f, v, w, keep).id; },
              splitsRefused);
        }
        ASSERT_NO_FATAL_FAILURE(expectSameMaps(core, flat, nodes)) << "after step " << step;
      }
    }
  // Every path of the changes was taken.
  EXPECT_GT(merged, 50u);
  EXPECT_GT(mergesRefused, 20u);
  EXPECT_GT(splits, 50u);
  EXPECT_GT(splitsRefused, 5u);
}

} // namespace
