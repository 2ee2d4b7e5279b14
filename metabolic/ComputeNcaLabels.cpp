#include "ComputeNcaLabels.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/StringProperty.h>
#include <ombrix/TreeTest.h>

using namespace obx;

namespace {

const char *const localNames[] = {"size", "lsize", "isHeavy", "llabel", "hlabel"};

/// The value of a decimal text written by this plug-in (digits only).
unsigned long decimalValue(const std::string &text) {
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      break;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  return value;
}

} // namespace

ComputeNcaLabels::ComputeNcaLabels(const PropertyContext &context)
    : StringAlgorithm(context), tree(nullptr), size(nullptr), lsize(nullptr), isHeavy(nullptr), llabel(nullptr),
      hlabel(nullptr) {}

ComputeNcaLabels::~ComputeNcaLabels() {}

bool ComputeNcaLabels::check(std::string &message) {
  if (graph != nullptr && TreeTest::isTree(graph)) {
    message = "no error";
    return true;
  }
  message = "The graph must be a tree";
  return false;
}

bool ComputeNcaLabels::run() {
  // The core runs this only after check accepted the graph as a tree.
  if (graph == nullptr || result == nullptr || graph->nbNodes() == 0)
    return false;
  init();
  phase1(root);
  phase2(root);
  phase3(root);
  end();
  return true;
}

node ComputeNcaLabels::getRoot(Graph *g) {
  node n;
  forEach(n, g->getAllNodes()) {
    if (g->inDegree(n) == 0)
      return n;
  }
  return node();
}

node ComputeNcaLabels::getParent(node n) { return tree->getInNeighbour(n, 1); }

const ComputeNcaLabels::Walk &ComputeNcaLabels::walkFrom(node n) {
  if (walk.start == n && !walk.nodes.empty())
    return walk;
  walk = Walk();
  walk.start = n;
  // Depth-first pre-order on an explicit stack, children in edge order. A walk longer than the
  // graph has nodes means a cycle: it stops there.
  std::vector<node> stack{n};
  while (!stack.empty() && walk.nodes.size() <= tree->nbNodes()) {
    const node v = stack.back();
    stack.pop_back();
    walk.nodes.push_back(v);
    walk.first.push_back(walk.childEdges.size());
    edge e;
    forEach(e, tree->getOutgoingEdges(v)) walk.childEdges.push_back(e);
    for (size_t i = walk.childEdges.size(); i-- > walk.first.back();)
      stack.push_back(tree->getEdgeTarget(walk.childEdges[i]));
  }
  walk.first.push_back(walk.childEdges.size());
  return walk;
}

void ComputeNcaLabels::init() {
  tree = graph;
  walk = Walk();
  // Own properties of these names are the run's to overwrite; they are made anew so that one of
  // another class under the same name cannot stop the run.
  for (const char *name : localNames)
    tree->removeLocalProperty(name);
  size = tree->getLocalProperty<DoubleProperty>("size");
  size->setAllNodeValue(1.0);
  lsize = tree->getLocalProperty<DoubleProperty>("lsize");
  isHeavy = tree->getLocalProperty<BooleanProperty>("isHeavy");
  llabel = tree->getLocalProperty<StringProperty>("llabel");
  hlabel = tree->getLocalProperty<StringProperty>("hlabel");

  root = getRoot(tree);
  superRoot = tree->addNode();
  tree->addEdge(superRoot, root);
  headOf.clear();
  parentOf.clear();
  isHeavy->setAllNodeValue(false);
  isHeavy->setAllEdgeValue(false);
  llabel->setNodeValue(root, "");
  llabel->setNodeValue(superRoot, "");
  hlabel->setNodeValue(root, "1");
  result->setNodeValue(superRoot, "");
  result->setNodeValue(root, "1");
}

double ComputeNcaLabels::phase1(node n) {
  const Walk &w = walkFrom(n);
  // Backwards through the pre-order, every child comes before its parent.
  for (size_t i = w.nodes.size(); i-- > 0;) {
    const node v = w.nodes[i];
    double total = 1.0;
    double largest = 0.0;
    node heavyChild;
    edge heavyEdge;
    for (size_t k = w.first[i]; k < w.first[i + 1]; ++k) {
      const edge e = w.childEdges[k];
      const node c = tree->getEdgeTarget(e);
      const double s = size->getNodeValue(c);
      total += s;
      if (s > largest) { // of equal subtrees the first in edge order stays heavy
        largest = s;
        heavyChild = c;
        heavyEdge = e;
      }
    }
    size->setNodeValue(v, total);
    if (largest > 0.0) {
      lsize->setNodeValue(v, total - largest);
      isHeavy->setNodeValue(heavyChild, true);
      isHeavy->setEdgeValue(heavyEdge, true);
    }
  }
  return size->getNodeValue(n);
}

void ComputeNcaLabels::phase2(node n) {
  const Walk &w = walkFrom(n);
  unsigned int largestId = n.id;
  for (const node v : w.nodes)
    largestId = std::max(largestId, v.id);
  if (headOf.size() <= largestId) {
    headOf.resize(largestId + 1);
    parentOf.resize(largestId + 1);
  }
  if (!headOf[n.id].isValid()) {
    headOf[n.id] = n;
    parentOf[n.id] = getParent(n);
  }
  for (size_t i = 0; i < w.nodes.size(); ++i) {
    const node v = w.nodes[i];
    unsigned long k = 1; // light rank of the next light child
    for (size_t j = w.first[i]; j < w.first[i + 1]; ++j) {
      const node c = tree->getEdgeTarget(w.childEdges[j]);
      parentOf[c.id] = v;
      if (isHeavy->getNodeValue(c)) {
        headOf[c.id] = headOf[v.id];
        llabel->setNodeValue(c, "");
        hlabel->setNodeValue(c, std::to_string(decimalValue(hlabel->getNodeValue(v)) + 1));
      } else {
        headOf[c.id] = c;
        llabel->setNodeValue(c, std::to_string(k++));
        hlabel->setNodeValue(c, "1");
      }
    }
  }
}

void ComputeNcaLabels::phase3(node n) {
  // In pre-order, the node whose label a child extends (the parent of its path's head) is an
  // ancestor of the child, labelled before it.
  const Walk &w = walkFrom(n);
  for (size_t i = 0; i < w.nodes.size(); ++i) {
    for (size_t j = w.first[i]; j < w.first[i + 1]; ++j) {
      const node c = tree->getEdgeTarget(w.childEdges[j]);
      const node h = headOf[c.id];
      std::string label = result->getNodeValue(parentOf[h.id]);
      const std::string &light = llabel->getNodeValue(h);
      if (!light.empty()) {
        if (!label.empty())
          label += '.';
        label += light;
      }
      const std::string &heavy = hlabel->getNodeValue(c);
      if (!heavy.empty()) {
        if (!label.empty())
          label += '.';
        label += heavy;
      }
      result->setNodeValue(c, label);
    }
  }
}

void ComputeNcaLabels::end() {
  tree->delNodeEverywhere(superRoot);
  superRoot = node();
  if (!TreeTest::isTree(tree))
    std::cerr << "[PBM] the graph has been damaged during process and is no more a tree !" << std::endl;
  for (const char *name : localNames)
    tree->removeLocalProperty(name);
  walk = Walk();
  size = lsize = nullptr;
  isHeavy = nullptr;
  llabel = hlabel = nullptr;
}

STRINGPLUGINOFGROUP(ComputeNcaLabels, "NCA labels", "Dravon team", "07/04/2003", "Alpha", "2", "0", "Tree")
