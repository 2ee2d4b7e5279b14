// "Unfolding2": which pathways are drawn as meta-nodes. The named pathways are kept unless they
// overlap an earlier named one; the overlap graph has a node per pathway (in sub-graph order) and
// an edge per pair sharing a node; the pathways free of the choice are coloured greedily, highest
// overlap degree first, so that no two of one class share a node; the class whose pathways hold
// the most nodes is the main colour, which the chosen pathways join. Time O(p^2 s) for p pathways
// of at most s nodes.
#include <algorithm>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

#include "Unfolding.h"

using namespace obx;

namespace {
/// Whether two pathways share a node: the first node of a that b holds.
bool share(const Graph *a, const Graph *b) {
  node n;
  forEach(n, a->getAllNodes()) {
    if (b->hasNode(n))
      return true;
  }
  return false;
}

std::vector<Graph *> pathwaysOf(const Graph *g) {
  std::vector<Graph *> out;
  Graph *sg;
  forEach(sg, g->getDirectSubGraphs()) out.push_back(sg);
  return out;
}
} // namespace

bool Unfolding::CompNodes::operator()(node a, node b) const { return g->inOutDegree(a) > g->inOutDegree(b); }

void Unfolding::computeVisualizedPathways() {
  for (size_t i = 0; i + 1 < chosenPathways.size(); ++i) {
    if (!isChosen.get(chosenPathways[i]->getId()))
      continue;
    for (size_t j = i + 1; j < chosenPathways.size(); ++j)
      if (isChosen.get(chosenPathways[j]->getId()) && share(chosenPathways[i], chosenPathways[j]))
        isChosen.set(chosenPathways[j]->getId(), false);
  }
}

Graph *Unfolding::depGraph(MutableContainer<Graph *> &pathwayOf) {
  Graph *g = newGraph();
  const std::vector<Graph *> pathways = pathwaysOf(graph);
  std::vector<node> nodes;
  for (Graph *p : pathways) {
    const node n = g->addNode();
    pathwayOf.set(n.id, p);
    nodes.push_back(n);
  }
  for (size_t i = 0; i < pathways.size(); ++i)
    for (size_t j = i + 1; j < pathways.size(); ++j)
      if (share(pathways[i], pathways[j]))
        g->addEdge(nodes[i], nodes[j]);
  return g;
}

Graph *Unfolding::depGraphWithChoice(MutableContainer<Graph *> &pathwayOf) {
  Graph *g = newGraph();
  const std::vector<Graph *> pathways = pathwaysOf(graph);
  std::vector<node> nodes;
  for (Graph *p : pathways) {
    const node n = g->addNode();
    pathwayOf.set(n.id, p);
    nodes.push_back(n);
  }
  for (size_t i = 0; i < pathways.size(); ++i)
    for (size_t j = i + 1; j < pathways.size(); ++j) {
      if (!share(pathways[i], pathways[j]))
        continue;
      g->addEdge(nodes[i], nodes[j]);
      if (isChosen.get(pathways[i]->getId()))
        touchesChosen.set(pathways[j]->getId(), true);
      else if (isChosen.get(pathways[j]->getId()))
        touchesChosen.set(pathways[i]->getId(), true);
    }
  for (size_t i = 0; i < pathways.size(); ++i)
    if (isChosen.get(pathways[i]->getId()) || touchesChosen.get(pathways[i]->getId()))
      g->delNode(nodes[i]);
  return g;
}

void Unfolding::colorize(Graph *g) {
  std::vector<node> sorted;
  node n;
  forEach(n, g->getAllNodes()) sorted.push_back(n);
  std::stable_sort(sorted.begin(), sorted.end(), CompNodes{g});
  pathwayColor.setAll(-1);
  int color = 0;
  size_t colored = 0;
  while (colored < sorted.size()) {
    for (node v : sorted) {
      if (pathwayColor.get(v.id) != -1)
        continue;
      bool free = true;
      node w;
      forEach(w, g->getAllNeighbours(v)) {
        if (pathwayColor.get(w.id) == color) {
          free = false;
          break;
        }
      }
      if (free) {
        pathwayColor.set(v.id, color);
        ++colored;
      }
    }
    ++color;
  }
}

int Unfolding::computeMainColor(MutableContainer<Graph *> &pathwayOf) {
  std::map<int, long long> total;
  long long best = -1;
  int mainColor = -1;
  int largest = -1;
  node n;
  forEach(n, overlapGraph->getAllNodes()) {
    const int color = pathwayColor.get(n.id);
    if (color == -1)
      continue;
    largest = std::max(largest, color);
    const Graph *pathway = pathwayOf.get(n.id);
    total[color] += pathway == nullptr ? 0 : pathway->nbNodes();
    if (total[color] > best) {
      best = total[color];
      mainColor = color;
    }
  }
  // When every pathway is chosen or touches a chosen one, no class exists: the chosen pathways
  // take one of their own, so that the pathways touching them stay out of any pathway meta-node.
  bool anyChosen = false;
  for (Graph *pathway : chosenPathways)
    anyChosen = anyChosen || isChosen.get(pathway->getId());
  if (mainColor == -1 && anyChosen)
    mainColor = largest + 1;
  forEach(n, overlapGraph->getAllNodes()) {
    const Graph *pathway = pathwayOf.get(n.id);
    if (pathway != nullptr && isChosen.get(pathway->getId()))
      pathwayColor.set(n.id, mainColor);
  }
  return mainColor;
}
