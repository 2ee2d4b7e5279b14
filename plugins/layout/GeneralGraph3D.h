#ifndef OBX_PLUGINS_LAYOUT_GENERALGRAPH3D_H
#define OBX_PLUGINS_LAYOUT_GENERALGRAPH3D_H
// "Hierarchical Graph 3D": a directed graph drawn as a cone tree of its acyclic, proper spanning
// structure (see GeneralGraph3D.cpp). The structural steps are static so that they can be run on
// any graph.
#include <list>
#include <map>
#include <set>
#include <string>

#include <ombrix/AcyclicTest.h>
#include <ombrix/Edge.h>
#include <ombrix/Node.h>
#include <ombrix/PropertyAlgorithm.h>

class GeneralGraph3D : public obx::LayoutAlgorithm {
public:
  explicit GeneralGraph3D(const obx::PropertyContext &context);
  ~GeneralGraph3D() override {}

  /// Refuses a graph whose chains would not fit in memory in either layering.
  bool check(std::string &error) override;
  bool run() override;

  /// Makes g acyclic: when it has a cycle, every edge that "SpanningDag" leaves unselected is
  /// reversed (and put in `reversed`) or, for a loop on v, replaced by two ghost nodes g1, g2 and
  /// the edges v->g1, g1->g2, v->g2 (the record goes to `loops`; the loop edge leaves g only).
  static void makeAcyclic(obx::Graph *g, std::set<obx::edge> &reversed, std::list<obx::SelfLoops> &loops);
  /// Adds a node s and an edge s->n to every other node n of g without incoming edge; answers s.
  static obx::node makeSimpleSource(obx::Graph *g);
  /// Splits every edge u->v of g that spans d > 1 levels ("DagLevel") into a chain of d - 1 new
  /// nodes (appended to `chain`); maps the edge to the first edge of its chain and takes it out of g.
  static void makeProperDag(obx::Graph *g, std::list<obx::node> &chain, std::map<obx::edge, obx::edge> &splitEdges);
  /// Keeps only the last incoming edge of every node of g (in getIncomingEdges order): the others
  /// leave g. The root is not used.
  static void DagLevelSpanningTree(obx::Graph *g, obx::node root);
};

#endif
