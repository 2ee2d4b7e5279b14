#include "ComputeNcaLabels.h"

#include <algorithm>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/StringProperty.h>

using namespace obx;

namespace {

const char *const localNames[] = {"size", "lsize", "isHeavy", "llabel", "hlabel"};

} // namespace

ComputeNcaLabels::ComputeNcaLabels(const PropertyContext &context)
    : StringAlgorithm(context), tree(nullptr), size(nullptr), lsize(nullptr), isHeavy(nullptr), llabel(nullptr),
      hlabel(nullptr) {}

ComputeNcaLabels::~ComputeNcaLabels() {}

bool ComputeNcaLabels::check(std::string &message) {
  if (graph != nullptr && isRootedTree()) {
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

bool ComputeNcaLabels::isRootedTree() {
  // What the core's tree test accepts, read off the walk that the run then uses: n - 1 edges,
  // and the walk from the first node without an incoming edge meets every node once. (With
  // n - 1 edges that is every node but the root entered by exactly one edge, all reached.)
  tree = graph;
  const unsigned n = tree->nbNodes();
  if (n == 0 || tree->nbEdges() != n - 1)
    return false;
  const node start = getRoot(tree);
  if (!start.isValid())
    return false;
  walkStart = node();
  walkFrom(start);
  if (places.size() != n)
    return false;
  std::vector<bool> met;
  for (const Place &v : places) {
    if (met.size() <= v.n.id)
      met.resize(std::max<size_t>(v.n.id + 1, 2 * met.size()), false);
    if (met[v.n.id])
      return false;
    met[v.n.id] = true;
  }
  return true;
}

void ComputeNcaLabels::walkFrom(node n) {
  if (walkStart == n && !places.empty())
    return;
  walkStart = n;
  places.clear();
  const unsigned nodes = tree->nbNodes();
  places.reserve(nodes);
  // Depth-first pre-order on an explicit stack of (node, parent position), children in edge
  // order. A walk longer than the graph has nodes means a cycle: it stops there. Leaves and
  // nodes of one child are read without an iterator (most nodes of a tree are one or the other).
  std::vector<std::pair<node, unsigned>> stack{{n, NONE}};
  std::vector<node> children;
  while (!stack.empty() && places.size() <= nodes) {
    const auto top = stack.back();
    stack.pop_back();
    const unsigned position = static_cast<unsigned>(places.size());
    places.emplace_back();
    places.back().n = top.first;
    places.back().parent = top.second;
    const unsigned degree = tree->outDegree(top.first);
    if (degree == 1) {
      stack.emplace_back(tree->getOutNeighbour(top.first, 1), position);
    } else if (degree > 1) {
      children.clear();
      node c;
      forEach(c, tree->getOutNeighbours(top.first)) children.push_back(c);
      for (size_t i = children.size(); i-- > 0;)
        stack.emplace_back(children[i], position);
    }
  }
}

void ComputeNcaLabels::init() {
  tree = graph;
  text.clear();
  // Own properties of these names are the run's to overwrite; they are made anew so that one of
  // another class under the same name cannot stop the run. The passes keep their values in
  // their own tables, and the labels are written once, in id order: writing values node by node
  // in walk order made the properties' tables switch form and grow piece by piece, and took most
  // of a run.
  for (const char *name : localNames)
    tree->removeLocalProperty(name);
  size = tree->getLocalProperty<DoubleProperty>("size");
  size->setAllNodeValue(1.0);
  lsize = tree->getLocalProperty<DoubleProperty>("lsize");
  isHeavy = tree->getLocalProperty<BooleanProperty>("isHeavy");
  llabel = tree->getLocalProperty<StringProperty>("llabel");
  hlabel = tree->getLocalProperty<StringProperty>("hlabel");
  isHeavy->setAllNodeValue(false);
  isHeavy->setAllEdgeValue(false);
  root = getRoot(tree); // the walk that check made from it is kept
}

double ComputeNcaLabels::phase1(node n) {
  walkFrom(n);
  // Backwards through the pre-order, every child comes before its parent, and the children of
  // one node come last to first: of equal subtrees the one met last, the first in edge order,
  // is heavy.
  for (size_t i = places.size(); i-- > 1;) {
    const Place &child = places[i];
    Place &parent = places[child.parent];
    parent.size += child.size;
    if (parent.heavyChild == NONE || child.size >= places[parent.heavyChild].size)
      parent.heavyChild = static_cast<unsigned>(i);
  }
  return places.empty() ? 0.0 : places[0].size;
}

void ComputeNcaLabels::phase2(node n) {
  walkFrom(n);
  if (places.empty())
    return;
  places[0].head = 0;
  places[0].heavyPosition = 1;
  for (size_t i = 1; i < places.size(); ++i) {
    Place &child = places[i];
    Place &parent = places[child.parent];
    if (parent.heavyChild == i) {
      child.head = parent.head;
      child.lightRank = 0;
      child.heavyPosition = parent.heavyPosition + 1;
    } else {
      child.head = static_cast<unsigned>(i);
      child.lightRank = ++parent.lightChildren;
      child.heavyPosition = 1;
    }
  }
}

namespace {

unsigned decimalDigits(unsigned value) {
  unsigned digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

/// Writes value in decimal so that its last digit lands just before end; answers where it starts.
char *writeDecimalBefore(char *end, unsigned value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

} // namespace

void ComputeNcaLabels::phase3(node n) {
  walkFrom(n);
  if (places.empty())
    return;
  // In pre-order, the node whose label a child extends (the parent of its path's head) is an
  // ancestor of the child, labelled before it; the start's path extends the empty text. The
  // lengths come first, so that the text is made once at its full size and each label is
  // written straight into it.
  size_t total = 0;
  for (Place &v : places) {
    const Place &head = places[v.head];
    unsigned length = head.parent != NONE ? places[head.parent].labelLength : 0;
    if (head.lightRank != 0)
      length += (length != 0) + decimalDigits(head.lightRank);
    length += (length != 0) + decimalDigits(v.heavyPosition);
    v.labelStart = total;
    v.labelLength = length;
    total += length;
  }
  text.assign(total, '\0');
  char *const base = &text[0];
  for (const Place &v : places) {
    const Place &head = places[v.head];
    char *const label = base + v.labelStart;
    char *at = writeDecimalBefore(label + v.labelLength, v.heavyPosition);
    if (at != label) {
      *--at = '.';
      if (head.lightRank != 0) {
        at = writeDecimalBefore(at, head.lightRank);
        if (at != label)
          *--at = '.';
      }
      if (at != label) {
        const Place &prefix = places[head.parent];
        std::copy(base + prefix.labelStart, base + prefix.labelStart + prefix.labelLength, label);
      }
    }
  }
  // In id order, so that the result's table grows at its end only, into room made beforehand;
  // each label is made once and moved in. Where each label lies is first copied into a table by
  // id, so that the writes read one table front to back.
  unsigned smallestId = NONE, largestId = 0;
  for (const Place &v : places) {
    smallestId = std::min(smallestId, v.n.id);
    largestId = std::max(largestId, v.n.id);
  }
  std::vector<std::pair<size_t, unsigned>> labelOf(size_t(largestId - smallestId) + 1, {0, NONE});
  for (const Place &v : places)
    labelOf[v.n.id - smallestId] = {v.labelStart, v.labelLength};
  result->reserveNodeValues(node(smallestId), node(largestId));
  for (size_t k = 0; k < labelOf.size(); ++k)
    if (labelOf[k].second != NONE)
      result->setNodeValue(node(smallestId + static_cast<unsigned>(k)),
                           std::string(base + labelOf[k].first, labelOf[k].second));
}

void ComputeNcaLabels::end() {
  for (const char *name : localNames)
    tree->removeLocalProperty(name);
  walkStart = node();
  places = std::vector<Place>();
  text = std::string();
  size = lsize = nullptr;
  isHeavy = nullptr;
  llabel = hlabel = nullptr;
}

STRINGPLUGINOFGROUP(ComputeNcaLabels, "NCA labels", "Dravon team", "07/04/2003", "Alpha", "2", "0", "Tree")
