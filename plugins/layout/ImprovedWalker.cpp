// "ImprovedWalker": a tidy drawing of a rooted tree (Walker, 1990) in the linear-time form of
// Buchheim, Juenger and Leipert (2002): a first walk places every subtree relative to its parent,
// pushing each subtree right of its left siblings' until no two nodes of one level are closer
// than 1 between their boxes (threads follow the contours, the push is spread evenly over the
// subtrees in between, shifts are applied lazily); a second walk adds up the offsets. Nodes may
// have any size: neighbours stand 1 + half of each width apart, and each depth is a band as tall
// as its tallest node, bands 1 apart. Every parent is centred over its first and last child; the
// root's children are centred under it, so x may be negative.
//
// Parameters: "Orientation" (the depth grows towards -y, +y, -x or +x; "up to down" without an
// entry) and "Orthogonal" (false: bends are left as they are; true: every edge between ends of
// different oriented x gets two bends midway between the bands). Sizes come from the "viewSize"
// the graph sees.
//
// Time O(n); every walk is iterative.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>

#include "DatasetTools.h"
#include "EdgeTools.h"
#include "OrientableLayout.h"
#include "OrientableSizeProxy.h"
#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

// The children of one node of a listed tree by position, first to last or last to first.
class ImprovedWalkerIterator : public Iterator<node> {
public:
  // Positions count from 1; end is not visited.
  ImprovedWalkerIterator(const RootedTree &tree, int father, int current, int end, bool reversed)
      : tree(tree), father(father), current(current), end(end), reversed(reversed) {}
  bool hasNext() override { return current != end; }
  node next() override {
    node n = tree.nodes[tree.firstChild(father) + current - 1];
    current += reversed ? -1 : 1;
    return n;
  }

private:
  const RootedTree &tree;
  int father;
  int current;
  int end;
  bool reversed;
};

class ImprovedWalker : public LayoutAlgorithm {
public:
  static constexpr int BADNODE = -1; // no such node: no left sibling, thread, child or father

  explicit ImprovedWalker(const PropertyContext &context) : LayoutAlgorithm(context) {
    declare(layoutParameters::orientationChoice);
    declare(layoutParameters::orthogonalEdges);
  }
  ~ImprovedWalker() override {}

  // The tree is listed here, once: listing it tells a tree from any other graph as the core's
  // tree test does (every node reached once from the source along out-edges), and run uses it.
  bool check(std::string &error) override {
    treeListed = tree.build(graph, searchRoot(graph));
    error = treeListed ? "" : "The Graph must be a Tree";
    return treeListed;
  }

  bool run() override {
    // check refuses the graphs that fail here; nothing is written for them.
    if (!treeListed && !tree.build(graph, searchRoot(graph)))
      return true;
    const orientationType mask = getMask(dataSet);
    OrientableLayout orientedLayout(result, mask);
    // Sizes are only read: the ones the graph sees, inherited ones included.
    OrientableSizeProxy orientedSizes(graph->getProperty<SizeProperty>("viewSize"), mask);
    const int n = tree.size();
    width.resize(n);
    height.resize(n);
    // Properties are read and written in the graph's node order, which follows their storage;
    // the walks run on tables by tree number.
    graphOrder.clear();
    graphOrder.reserve(n);
    {
      OwnedIterator<node> it(graph->getAllNodes());
      while (it->hasNext())
        graphOrder.push_back(it->next());
    }
    for (node v : graphOrder) {
      const int i = tree.number(v);
      const OrientableSize s = orientedSizes.getNodeValue(v);
      width[i] = s.getW();
      height[i] = s.getH();
    }
    initializeAllNodes();
    firstWalk(0);
    // Level lines, with the spare entries of the last growth.
    long double sum = 0;
    for (size_t i = 0; i < levelHeight.size(); ++i) {
      levelY[i] = static_cast<float>(sum + (static_cast<long double>(levelHeight[i]) + 1) * 0.5L);
      sum += static_cast<long double>(levelHeight[i]) + 1;
    }
    secondWalk(orientedLayout);
    if (hasOrthogonalEdge(dataSet))
      setOrthogonalEdge(&orientedLayout, &orientedSizes, graph, 1.0f);
    return true;
  }

  // Nothing is kept between runs.
  void reset() {}
  // Enters the whole tree into the tables.
  void initializeAllNodes() {
    const int n = tree.size();
    prelim.assign(n, 0);
    modifier.assign(n, 0);
    shift.assign(n, 0);
    change.assign(n, 0);
    thread.assign(n, BADNODE);
    ancestor.resize(n);
    childRank.assign(n, 1);
    levelHeight.clear();
    levelY.clear();
    for (int i = 0; i < n; ++i)
      initializeNode(i, tree.depth[i]);
    for (int i = 1; i < n; ++i)
      childRank[i] = i - tree.firstChild(tree.parent[i]) + 1;
  }
  Iterator<node> *getChildren(node n) { return graph->getOutNeighbours(n); }
  // The children of n (a node of the tree) from last to first; the caller deletes it.
  Iterator<node> *getReversedChildren(node n) {
    const int i = tree.number(n);
    const int degree = tree.nbChildren(i);
    return new ImprovedWalkerIterator(tree, i, degree, 0, degree > 0);
  }
  // How many places apart two siblings are.
  int countSibling(node from, node to) { return std::abs(childRank[tree.number(from)] - childRank[tree.number(to)]); }

private:
  void initializeNode(int i, unsigned depth) {
    if (depth >= levelHeight.size()) {
      levelY.resize(levelHeight.size() + 10, 0);
      levelHeight.resize(levelHeight.size() + 10, 0);
    }
    levelHeight[depth] = std::max(levelHeight[depth], height[i]);
    ancestor[i] = i;
  }

  int father(int v) const { return tree.parent[v]; }
  int leftSibling(int v) const { return childRank[v] > 1 ? v - 1 : BADNODE; }
  int firstChild(int v) const { return tree.isLeaf(v) ? BADNODE : tree.firstChild(v); }
  int lastChild(int v) const { return tree.isLeaf(v) ? BADNODE : tree.endChild(v) - 1; }
  int nextLeft(int v) const { return tree.isLeaf(v) ? thread[v] : tree.firstChild(v); }
  int nextRight(int v) const { return tree.isLeaf(v) ? thread[v] : tree.endChild(v) - 1; }

  // Children before parents, siblings left to right: each subtree is combined with its left
  // siblings' before the next sibling takes its place beside it.
  void firstWalk(int root) {
    struct Frame {
      int v;
      int next; // next child to walk
      int defaultAncestor;
    };
    std::vector<Frame> stack;
    stack.push_back({root, firstChild(root), firstChild(root)});
    while (!stack.empty()) {
      Frame &f = stack.back();
      const int v = f.v;
      if (!tree.isLeaf(v) && f.next < tree.endChild(v)) {
        const int c = f.next++;
        stack.push_back({c, firstChild(c), firstChild(c)});
        continue;
      }
      const int w = leftSibling(v);
      if (tree.isLeaf(v)) {
        prelim[v] = 0;
        if (w != BADNODE)
          prelim[v] = prelim[w] + 1 + width[v] * 0.5f + width[w] * 0.5f;
      } else {
        executeShifts(v);
        const float midpoint = (prelim[firstChild(v)] + prelim[lastChild(v)]) * 0.5f;
        if (w == BADNODE)
          prelim[v] = midpoint;
        else {
          prelim[v] = prelim[w] + 1 + width[v] * 0.5f + width[w] * 0.5f;
          modifier[v] = prelim[v] - midpoint;
        }
      }
      stack.pop_back();
      if (!stack.empty())
        combineSubtree(v, &stack.back().defaultAncestor);
    }
  }

  void combineSubtree(int v, int *defaultAncestor) {
    const int w = leftSibling(v);
    if (w == BADNODE)
      return;
    int vir = v, vor = v, vil = w, vol = tree.firstChild(father(v));
    float sir = modifier[vir], sor = modifier[vor], sil = modifier[vil], sol = modifier[vol];
    while (nextRight(vil) != BADNODE && nextLeft(vir) != BADNODE) {
      vil = nextRight(vil);
      vir = nextLeft(vir);
      vol = nextLeft(vol);
      vor = nextRight(vor);
      ancestor[vor] = v;
      const float gap = (prelim[vil] + sil) - (prelim[vir] + sir) + 1 + width[vil] * 0.5f + width[vir] * 0.5f;
      if (gap > 0) {
        const int leftRoot = father(ancestor[vil]) == father(v) ? ancestor[vil] : *defaultAncestor;
        moveSubtree(leftRoot, v, gap);
        sir += gap;
        sor += gap;
      }
      sir += modifier[vir];
      sor += modifier[vor];
      sil += modifier[vil];
      sol += modifier[vol];
    }
    if (nextRight(vil) != BADNODE && nextRight(vor) == BADNODE) {
      thread[vor] = nextRight(vil);
      modifier[vor] += sil - sor;
    }
    if (nextLeft(vir) != BADNODE && nextLeft(vol) == BADNODE) {
      thread[vol] = nextLeft(vir);
      modifier[vol] += sir - sol;
      *defaultAncestor = v;
    }
  }

  void moveSubtree(int leftRoot, int rightRoot, float amount) {
    const int subtrees = std::abs(childRank[rightRoot] - childRank[leftRoot]);
    change[rightRoot] -= amount / subtrees;
    shift[rightRoot] += amount;
    change[leftRoot] += amount / subtrees;
    prelim[rightRoot] += amount;
    modifier[rightRoot] += amount;
  }

  // The children of v from last to first.
  void executeShifts(int v) {
    float s = 0, c = 0;
    for (int w = tree.endChild(v); w-- > tree.firstChild(v);) {
      prelim[w] += s;
      modifier[w] += s;
      c += change[w];
      s += shift[w] + c;
    }
  }

  // Parents before children: each node's x is its prelim plus its ancestors' modifiers.
  void secondWalk(OrientableLayout &orientedLayout) {
    const int n = tree.size();
    std::vector<float> modSum(n, 0);
    for (int i = 1; i < n; ++i)
      modSum[i] = modSum[father(i)] + modifier[father(i)];
    // Oriented (x, y) by tree number, then written in the graph's order: one scattered read each.
    std::vector<std::pair<float, float>> xy(n);
    for (int i = 0; i < n; ++i)
      xy[i] = {prelim[i] + modSum[i], levelY[tree.depth[i]]};
    for (node v : graphOrder) {
      const std::pair<float, float> &c = xy[tree.number(v)];
      orientedLayout.setNodeValue(v, orientedLayout.createCoord(c.first, c.second, 0));
    }
  }

  RootedTree tree;
  bool treeListed = false;      // by check
  std::vector<node> graphOrder; // the graph's nodes in its own order
  // Per-run tables by tree number.
  std::vector<float> width, height; // oriented
  std::vector<int> childRank;       // from 1 among the siblings; the root's is 1
  std::vector<float> prelim, modifier, shift, change;
  std::vector<int> thread, ancestor;
  std::vector<float> levelHeight, levelY; // by depth; grown 10 at a time
};

LAYOUTPLUGINOFGROUP(ImprovedWalker, "ImprovedWalker", "", "11/11/04", "ok", "1", "0", "Tree")
