// "Unfolding2": path meta-nodes. The nodes of the quotient graph with at most two edges form
// chains and rings; each chain is walked from one end and cut into runs whose non-reversible
// edges all point the same way along the walk (reversible edges fit either way); the longest run
// of the chains left becomes a path meta-node, again and again until no run of two nodes is left.
// Time O(k c^2) for k runs taken out of chains of at most c nodes.
#include <ombrix/ColorProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/MetaNode.h>

#include "Unfolding.h"

using namespace obx;

namespace {
const Color PLAIN_PATH_COLOR(255, 250, 110, 100);
const Color NESTING_PATH_COLOR(255, 255, 255, 0);

std::vector<Graph *> directSubGraphs(const Graph *g) {
  std::vector<Graph *> out;
  Graph *sg;
  forEach(sg, g->getDirectSubGraphs()) out.push_back(sg);
  return out;
}

/// The edge x -> y of the graph, else y -> x, else the invalid edge.
edge edgeBetween(const Graph *g, node x, node y) {
  const edge e = g->findEdge(x, y);
  return e.isValid() ? e : g->findEdge(y, x);
}
} // namespace

void Unfolding::computePaths() {
  Graph *quotient = quotientClone;
  Graph *clone = newCloneSubGraph(quotient, "unnamed");
  std::vector<node> branching;
  node n;
  forEach(n, clone->getAllNodes()) {
    if (clone->inOutDegree(n) > 2)
      branching.push_back(n);
  }
  for (node b : branching)
    clone->delNode(b);
  conComp(clone);
  std::vector<std::set<node>> paths;
  for (Graph *component : directSubGraphs(clone)) {
    if (component->nbNodes() == 1)
      continue;
    if (component->nbNodes() == 2) {
      std::set<node> pair;
      node v;
      forEach(v, component->getAllNodes()) pair.insert(v);
      paths.push_back(pair);
      continue;
    }
    getMaxIndependantPaths(component, paths);
  }
  GraphProperty *metaGraphs = quotient->getProperty<GraphProperty>("viewMetaGraph");
  ColorProperty *colors = quotient->getProperty<ColorProperty>("viewColor");
  for (const std::set<node> &path : paths) {
    bool plain = true;
    for (node v : path)
      if (metaGraphs->getNodeValue(v) != nullptr)
        plain = false;
    const node metaNode = createMetaNode(quotient, path);
    if (!metaNode.isValid())
      continue;
    colors->setNodeValue(metaNode, plain ? PLAIN_PATH_COLOR : NESTING_PATH_COLOR);
    if (Graph *inner = metaGraphs->getNodeValue(metaNode))
      computeEdgeSize(inner);
    for (node v : path)
      metaNodeOf.set(v.id, metaNode);
    isMetaNode.set(metaNode.id, true);
  }
  quotient->removeSubGraphTree(clone);
}

void Unfolding::getMaxIndependantPaths(Graph *g, std::vector<std::set<node>> &paths) {
  std::set<node> run = getMaxPath(g);
  while (run.size() >= 2) {
    paths.push_back(run);
    for (node v : run)
      g->delNode(v);
    if (g->nbNodes() < 2)
      break;
    run = getMaxPath(g);
  }
}

std::set<node> Unfolding::getMaxPath(Graph *g) {
  std::set<node> best;
  // The split of this call only: sub-graphs that g already had take no part, and the split is
  // removed before returning.
  const unsigned int before = g->numberOfSubGraphs();
  conComp(g);
  std::vector<Graph *> components = directSubGraphs(g);
  components.erase(components.begin(), components.begin() + before);
  for (Graph *component : components) {
    if (component->nbNodes() == 1)
      continue;
    if (component->nbNodes() == 2) {
      if (best.empty()) {
        node v;
        forEach(v, component->getAllNodes()) best.insert(v);
      }
      continue;
    }
    node end;
    node v;
    forEach(v, component->getAllNodes()) {
      if (component->inOutDegree(v) == 1)
        end = v;
    }
    if (!end.isValid())
      continue; // a ring
    std::vector<node> walk;
    getGraphNodes(end, walk, component);
    unsigned int c = 0;
    while (c + 1 < walk.size()) {
      std::set<node> run;
      c = getMaxPathFrom(c, walk, run, component);
      if (run.size() > best.size())
        best = run;
    }
  }
  for (Graph *component : components)
    g->removeSubGraphTree(component);
  return best;
}

void Unfolding::getGraphNodes(node a, std::vector<node> &walk, Graph *g) {
  MutableContainer<bool> visited;
  visited.setAll(false);
  walk.push_back(a);
  node current = a;
  while (current.isValid()) {
    visited.set(current.id, true);
    node next;
    node v;
    forEach(v, g->getAllNeighbours(current)) {
      if (!visited.get(v.id)) {
        walk.push_back(v);
        next = v;
      }
    }
    current = next;
  }
}

unsigned int Unfolding::getMaxPathFrom(unsigned int k, const std::vector<node> &walk, std::set<node> &run, Graph *g) {
  IntegerProperty *reversible = dynamic_cast<IntegerProperty *>(g->getProperty("reversible"));
  auto isReversible = [reversible](edge e) { return reversible != nullptr && reversible->getEdgeValue(e) == 1; };
  const unsigned int length = static_cast<unsigned int>(walk.size());
  if (k + 1 >= length)
    return length == 0 ? 0 : length - 1;
  const node u = walk[k], v = walk[k + 1];
  run.insert(u);
  run.insert(v);
  unsigned int next = k + 1;
  unsigned int i = k + 2;
  node last = v;
  enum Direction { OPEN, ALONG, AGAINST };
  const edge firstEdge = edgeBetween(g, u, v);
  // The direction the run follows; open while only reversible edges were met.
  Direction direction = OPEN;
  if (!isReversible(firstEdge))
    direction = g->getEdgeSource(firstEdge) == u ? ALONG : AGAINST;
  const bool startsReversible = direction == OPEN;
  while (i < length) {
    const node d = walk[i];
    const edge e = edgeBetween(g, last, d);
    bool take;
    if (isReversible(e)) {
      // A reversible stretch met once the direction is known: the next run starts there.
      if (direction != OPEN && next == k + 1)
        next = i - 1;
      take = true;
    } else {
      const Direction way = g->getEdgeSource(e) == last ? ALONG : AGAINST;
      if (direction == OPEN || direction == way) {
        direction = way;
        take = true;
      } else {
        if (!startsReversible && next == k + 1)
          next = i - 1;
        take = false;
      }
    }
    if (!take)
      break;
    run.insert(d);
    last = d;
    ++i;
  }
  return i >= length ? length - 1 : next;
}
