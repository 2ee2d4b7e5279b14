// Edge highlighting through the hierarchy of meta-levels: for every two listed nodes joined in the
// network, the edge at the level where they part (their nearest common ancestor in the hierarchy
// tree) between the two nodes or meta-nodes of that level that hold them is selected and widened.
// Also the stepping through the pathways of a picked node and the highlighting that follows a
// selection.
#include <QLineEdit>
#include <set>
#include <unordered_set>
#include <utility>

#include "Skarel.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

namespace {

const unsigned int noHighlight = static_cast<unsigned int>(-1);

/// The tree node standing for a drawing node, or the invalid node.
node treeNodeOf(const Skarel &w, node n) {
  const unsigned int t = w.invertMap.get(n.id);
  return t != noHighlight && w.hierarchy->hasNode(node(t)) ? node(t) : node();
}

/// The child of x on the way from x down to t; the invalid node when t is x or not below x.
node branchTowards(const Graph *tree, node x, node t) {
  for (unsigned int steps = 0; t.isValid() && steps <= tree->nbNodes(); ++steps) {
    const node parent = tree->getInNeighbour(t, 1);
    if (parent == x)
      return t;
    t = parent;
  }
  return node();
}

/// Highlights the edge at the level where u and v part, when there is one.
void highlightPair(Skarel &w, Graph *network, node u, node v) {
  const node a = treeNodeOf(w, u), b = treeNodeOf(w, v);
  if (!a.isValid() || !b.isValid())
    return;
  const std::string label = w.getNcaLabel(a, b);
  if (label.empty())
    return;
  const node x = w.getNodeFromLabel(label);
  if (!x.isValid() || !w.hierarchy->hasNode(x))
    return;
  Graph *level = nullptr;
  if (x == w.root) {
    level = w.quotient;
  } else {
    auto *metaGraphs = dynamic_cast<GraphProperty *>(network->getProperty("viewMetaGraph"));
    const unsigned int meta = w.map.get(x.id);
    if (metaGraphs == nullptr || meta == noHighlight)
      return;
    level = metaGraphs->getNodeValue(node(meta));
  }
  if (level == nullptr)
    return;
  // The children of x whose subtrees hold u and v.
  const node branchU = branchTowards(w.hierarchy, x, a), branchV = branchTowards(w.hierarchy, x, b);
  if (!branchU.isValid() || !branchV.isValid() || branchU == branchV)
    return;
  const node p(w.map.get(branchU.id)), q(w.map.get(branchV.id));
  edge e = level->findEdge(p, q);
  if (!e.isValid())
    e = level->findEdge(q, p);
  if (!e.isValid())
    return;
  level->getProperty<BooleanProperty>("viewSelection")->setEdgeValue(e, true);
  level->getProperty<SizeProperty>("viewSize")->setEdgeValue(e, Size(5, 5, 8));
}

} // namespace

void Skarel::edgesSel(const std::vector<node> &nodes) {
  if (nodes.size() < 2 || quotient == nullptr || hierarchy == nullptr)
    return;
  Graph *network = quotient->getRootGraph();
  // Every joined pair of listed nodes is reached from its ends' edges, so the work follows the
  // edges of the listed nodes instead of the number of pairs. A pair found again (from its other
  // end, through a parallel edge) writes nothing new and is passed over.
  const std::unordered_set<node> listed(nodes.begin(), nodes.end());
  std::unordered_set<node> walked;
  std::set<std::pair<unsigned int, unsigned int>> pairsDone;
  for (const node u : nodes) {
    if (!walked.insert(u).second)
      continue;
    edge e;
    forEach(e, network->getIncidentEdges(u)) {
      const node v = network->getOtherEnd(e, u);
      if (v == u || listed.count(v) == 0)
        continue; // a node with itself has no level where the two part
      if (!pairsDone.insert(std::minmax(u.id, v.id)).second)
        continue;
      highlightPair(*this, network, u, v);
    }
  }
}

void Skarel::getNodesToHighlight() {
  if (pathways.empty())
    return;
  if (currentPath >= pathways.size())
    currentPath = 0;
  Graph *pathway = pathways[currentPath];
  node_to_highlight.clear();
  std::string name;
  if (pathway != nullptr) {
    node n;
    forEach(n, pathway->getAllNodes()) node_to_highlight.push_back(n);
    pathway->getAttribute("name", name);
  }
  pathwayslineEdit->setText(QString::fromUtf8(name.data(), int(name.size())));
  ++currentPath;
}

void Skarel::updateEdgeSelection(Graph *g) {
  if (g == nullptr)
    return;
  auto *selection = dynamic_cast<BooleanProperty *>(g->getProperty("viewSelection"));
  if (selection == nullptr)
    return;
  std::vector<node> selected;
  node n;
  forEach(n, selection->getNodesEqualTo(true)) selected.push_back(n);
  edgesSel(selected);
}
