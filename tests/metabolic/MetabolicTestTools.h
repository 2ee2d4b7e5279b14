#ifndef OBX_TESTS_METABOLIC_METABOLICTESTTOOLS_H
#define OBX_TESTS_METABOLIC_METABOLICTESTTOOLS_H
// Tiny metabolic networks shaped as the SBML reader shapes them: species and reaction nodes, an
// edge per species reference (reactant -> reaction -> product), "reaction" and "reversible",
// pathways as direct sub-graphs, and the two reaction maps.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>
#include <ombrix/MetaNode.h>
#include <ombrix/ReactionMap.h>

#include "IteratorTools.h"
#include "Unfolding.h"

struct Network {
  std::unique_ptr<obx::Graph> graph{obx::newGraph()};
  obx::ReactionMap reactants, products;
  std::map<std::string, obx::node> byName;
  obx::IntegerProperty *reaction = graph->getProperty<obx::IntegerProperty>("reaction");
  obx::IntegerProperty *reversible = graph->getProperty<obx::IntegerProperty>("reversible");

  obx::node species(const std::string &name) {
    auto it = byName.find(name);
    if (it != byName.end())
      return it->second;
    const obx::node n = graph->addNode();
    byName[name] = n;
    return n;
  }
  /// A reaction with its species references, made in the order given.
  obx::node reactionNode(const std::string &name, const std::vector<std::string> &in,
                         const std::vector<std::string> &out, bool isReversible = false) {
    const obx::node r = graph->addNode();
    byName[name] = r;
    reaction->setNodeValue(r, 1);
    if (isReversible)
      reversible->setNodeValue(r, 1);
    for (const std::string &s : in) {
      const obx::edge e = graph->addEdge(species(s), r);
      reversible->setEdgeValue(e, isReversible ? 1 : 0);
      reactants[r].insert(species(s));
    }
    for (const std::string &s : out) {
      const obx::edge e = graph->addEdge(r, species(s));
      reversible->setEdgeValue(e, isReversible ? 1 : 0);
      products[r].insert(species(s));
    }
    return r;
  }
  obx::node operator[](const std::string &name) const { return byName.at(name); }
  std::vector<obx::node> nodes(const std::vector<std::string> &names) const {
    std::vector<obx::node> out;
    for (const std::string &n : names)
      out.push_back(byName.at(n));
    return out;
  }
  /// A pathway: a direct sub-graph holding the nodes and every edge among them.
  obx::Graph *pathway(const std::string &name, const std::vector<std::string> &members) {
    std::set<obx::node> set;
    for (const std::string &m : members)
      set.insert(byName.at(m));
    return obx::inducedSubGraph(graph.get(), set, name);
  }
  std::string nameOf(obx::node n) const {
    for (const auto &entry : byName)
      if (entry.second == n)
        return entry.first;
    return "?";
  }
  std::vector<std::string> names(const std::vector<obx::node> &nodes) const {
    std::vector<std::string> out;
    for (obx::node n : nodes)
      out.push_back(nameOf(n));
    return out;
  }
  std::set<std::string> names(const std::set<obx::node> &nodes) const {
    std::set<std::string> out;
    for (obx::node n : nodes)
      out.insert(nameOf(n));
    return out;
  }
  /// A parameter set as the main window hands it over.
  obx::DataSet data(const std::string &pathways = "") const {
    obx::DataSet set;
    set.set("pathways", pathways);
    set.set("list_of_reactants", reactants);
    set.set("list_of_products", products);
    return set;
  }
};

/// An Unfolding instance on a network, its steps called one by one.
struct UnfoldingOn {
  obx::DataSet set;
  Unfolding unfolding;
  UnfoldingOn(Network &net, const std::string &pathways = "")
      : set(net.data(pathways)), unfolding(context(net.graph.get(), &set)) {
    unfolding.reactants = net.reactants;
    unfolding.products = net.products;
    unfolding.isMetaNode.setAll(false);
    unfolding.isCycle.setAll(false);
    unfolding.metaNodeOf.setAll(obx::node());
    unfolding.countedEdges.setAll(false);
  }
  static obx::ClusterContext context(obx::Graph *g, obx::DataSet *set) {
    obx::ClusterContext c;
    c.graph = g;
    c.pluginProgress = nullptr;
    c.dataSet = set;
    return c;
  }
  Unfolding *operator->() { return &unfolding; }
  /// The steps of a run up to the colours, taken by hand: the pathways named in chosen (in the
  /// order of the names) are chosen, the overlap graphs built and the free pathways coloured.
  void chooseAndColour(Network &net, const std::vector<std::string> &chosen,
                       obx::MutableContainer<obx::Graph *> &pathwayOf) {
    unfolding.isChosen.setAll(false);
    unfolding.touchesChosen.setAll(false);
    const std::vector<obx::Graph *> pathways = drain(net.graph->getDirectSubGraphs());
    for (const std::string &name : chosen)
      for (obx::Graph *p : pathways)
        if (p->getName() == name) {
          unfolding.chosenPathways.push_back(p);
          unfolding.isChosen.set(p->getId(), true);
        }
    pathwayOf.setAll(nullptr);
    unfolding.computeVisualizedPathways();
    unfolding.overlapGraph = unfolding.depGraph(pathwayOf);
    unfolding.unchosenOverlapGraph = unfolding.depGraphWithChoice(pathwayOf);
    unfolding.colorize(unfolding.unchosenOverlapGraph);
  }
};

struct Box {
  double x0, y0, x1, y1;
};

/// The first pair of overlapping boxes (interiors meeting), found through a grid of cells as
/// large as the largest box.
inline bool findOverlap(const std::vector<Box> &boxes, size_t &a, size_t &b) {
  double cell = 1;
  for (const Box &x : boxes)
    cell = std::max({cell, x.x1 - x.x0, x.y1 - x.y0});
  std::map<std::pair<long long, long long>, std::vector<size_t>> grid;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (long long cx = std::floor(boxes[i].x0 / cell); cx <= std::floor(boxes[i].x1 / cell); ++cx)
      for (long long cy = std::floor(boxes[i].y0 / cell); cy <= std::floor(boxes[i].y1 / cell); ++cy)
        grid[{cx, cy}].push_back(i);
  const double eps = 1e-3;
  for (const auto &c : grid)
    for (size_t i = 0; i < c.second.size(); ++i)
      for (size_t j = i + 1; j < c.second.size(); ++j) {
        const Box &p = boxes[c.second[i]], &q = boxes[c.second[j]];
        if (p.x0 < q.x1 - eps && q.x0 < p.x1 - eps && p.y0 < q.y1 - eps && q.y0 < p.y1 - eps) {
          a = c.second[i];
          b = c.second[j];
          return true;
        }
      }
  return false;
}

/// The boxes of the nodes at their positions.
inline std::vector<Box> boxesOf(const std::vector<obx::node> &nodes, const obx::LayoutProperty *layout,
                                const obx::SizeProperty *sizes) {
  std::vector<Box> out;
  for (obx::node n : nodes) {
    const obx::Coord c = layout->getNodeValue(n);
    const obx::Size s = sizes->getNodeValue(n);
    out.push_back({c.getX() - s.getW() / 2.0, c.getY() - s.getH() / 2.0, c.getX() + s.getW() / 2.0,
                   c.getY() + s.getH() / 2.0});
  }
  return out;
}

#endif
