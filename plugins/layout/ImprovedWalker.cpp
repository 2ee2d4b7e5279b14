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
#include "LargeTable.h"
#include "OrientableLayout.h"
#include "OrientableSizeProxy.h"
#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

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
    treeListed = listTree(searchRoot(graph));
    error = treeListed ? "" : "The Graph must be a Tree";
    return treeListed;
  }

  bool run() override {
    // check refuses the graphs that fail here; nothing is written for them.
    if (!treeListed && !listTree(searchRoot(graph)))
      return true;
    const orientationType mask = getMask(dataSet);
    OrientableLayout orientedLayout(result, mask);
    // (The listing read the widths and level heights; the bends read the sizes again.)
    OrientableSizeProxy orientedSizes(graph->getProperty<SizeProperty>("viewSize"), mask);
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

private:
  // One node's state in the walks, in two tables by the walks' numbers. Walk holds what a step
  // along a contour reads (the walks go from node to node, and read these together); Tie the
  // rest. (Two tables of at most 24 bytes a node rather than one: the allocator hands blocks of
  // up to 32 MB back from its own heap run after run, while a larger one is fresh memory from the
  // system each run, every page of it faulted in anew.)
  struct Walk {
    float prelim, modifier, width;
    int thread;
    int first, end; // children: first .. end - 1
  };
  struct Tie {
    float shift, change;
    int ancestor, parent, depth;
  };
  struct XY {
    float x, y;
  };

  // Lists the tree hanging from root for the walks, straight from the graph's out-neighbour lists:
  // the children of each node get consecutive numbers, and the blocks of children are handed out
  // in depth-first pre-order (children in getOutNeighbours order), so that every subtree below its
  // root holds one range of numbers and the walks, which follow subtrees' contours, stay within a
  // small part of the tables. A parent's number is below its children's. False when some node is
  // reached twice or never: the graph is then not a tree rooted at root.
  bool listTree(node root) {
    walk.clear();
    tie.clear();
    walkPlace.clear();
    if (!root.isValid() || !graph->hasNode(root))
      return false;
    lists.read(graph);
    const int n = lists.size();
    const auto &places = lists.places;
    const auto &outList = lists.outList;
    // Each child with the bounds of its own list, gathered in list order (reads that do not wait
    // for one another): the depth-first walk below then meets one scattered list per node.
    struct Child {
      int place, outBegin, outEnd;
    };
    const int entries = static_cast<int>(outList.size());
    LargeTable<Child> children(entries);
    for (int k = 0; k < entries; ++k) {
      const int c = outList[k];
      children[k] = {c, places[c].outBegin, places[c + 1].outBegin};
    }
    // Every entry is written below before the walks read it.
    walk.resize(n);
    tie.resize(n);
    walkPlace.resize(n);
    std::vector<bool> reached(n, false);
    // A node waiting for its children's numbers, with the bounds of its list.
    struct Pending {
      int number, outBegin, outEnd, depth;
    };
    std::vector<Pending> stack;
    // Sizes are only read: the ones the graph sees, inherited ones included. Each node's is read
    // as it is numbered, its entry's first write.
    OrientableSizeProxy orientedSizes(graph->getProperty<SizeProperty>("viewSize"), getMask(dataSet));
    levelHeight.clear();
    levelY.clear();
    auto enter = [&](int number, int place, int parent, int depth) {
      const OrientableSize s = orientedSizes.getNodeValue(lists.nodeAt(place));
      walkPlace[number] = place;
      walk[number] = Walk{0, 0, s.getW(), BADNODE, 0, 0};
      tie[number] = Tie{0, 0, number, parent, depth};
      while (static_cast<unsigned>(depth) >= levelHeight.size()) { // in steps of 10, whatever the order
        levelY.resize(levelHeight.size() + 10, 0);
        levelHeight.resize(levelHeight.size() + 10, 0);
      }
      levelHeight[depth] = std::max(levelHeight[depth], s.getH());
    };
    const int rootPlace = lists.placeOf(root);
    reached[rootPlace] = true;
    enter(0, rootPlace, BADNODE, 0);
    stack.push_back({0, places[rootPlace].outBegin, places[rootPlace + 1].outBegin, 0});
    int next = 1;
    while (!stack.empty()) {
      const Pending v = stack.back();
      stack.pop_back();
      // (Its entry was written when it was numbered: the first child's is still at hand.)
      walk[v.number].first = next;
      walk[v.number].end = next + (v.outEnd - v.outBegin);
      const int childDepth = v.depth + 1;
      const size_t firstPending = stack.size();
      for (int k = v.outBegin; k < v.outEnd; ++k, ++next) {
        const Child &c = children[k];
        if (reached[c.place])
          return false;
        reached[c.place] = true;
        enter(next, c.place, v.number, childDepth);
        stack.push_back({next, c.outBegin, c.outEnd, childDepth});
        // Its list is read when it leaves the stack; its younger siblings wait there a while.
        if (c.outBegin != c.outEnd)
          __builtin_prefetch(&children[c.outBegin]);
      }
      std::reverse(stack.begin() + firstPending, stack.end()); // the first child on top
    }
    return next == n;
  }

  int father(int v) const { return tie[v].parent; }
  bool isLeaf(int v) const { return walk[v].first == walk[v].end; }
  // Siblings hold consecutive numbers.
  int leftSibling(int v) const { return v != 0 && walk[father(v)].first != v ? v - 1 : BADNODE; }
  int firstChild(int v) const { return isLeaf(v) ? BADNODE : walk[v].first; }
  int lastChild(int v) const { return isLeaf(v) ? BADNODE : walk[v].end - 1; }
  int nextLeft(int v) const { return isLeaf(v) ? walk[v].thread : walk[v].first; }
  int nextRight(int v) const { return isLeaf(v) ? walk[v].thread : walk[v].end - 1; }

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
      if (!isLeaf(v) && f.next < walk[v].end) {
        const int c = f.next++;
        stack.push_back({c, firstChild(c), firstChild(c)});
        continue;
      }
      const int w = leftSibling(v);
      Walk &sv = walk[v];
      if (isLeaf(v)) {
        sv.prelim = 0;
        if (w != BADNODE)
          sv.prelim = walk[w].prelim + 1 + sv.width * 0.5f + walk[w].width * 0.5f;
      } else {
        executeShifts(v);
        const float midpoint = (walk[firstChild(v)].prelim + walk[lastChild(v)].prelim) * 0.5f;
        if (w == BADNODE)
          sv.prelim = midpoint;
        else {
          sv.prelim = walk[w].prelim + 1 + sv.width * 0.5f + walk[w].width * 0.5f;
          sv.modifier = sv.prelim - midpoint;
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
    int vir = v, vor = v, vil = w, vol = walk[father(v)].first;
    float sir = walk[vir].modifier, sor = walk[vor].modifier, sil = walk[vil].modifier, sol = walk[vol].modifier;
    while (nextRight(vil) != BADNODE && nextLeft(vir) != BADNODE) {
      vil = nextRight(vil);
      vir = nextLeft(vir);
      vol = nextLeft(vol);
      vor = nextRight(vor);
      tie[vor].ancestor = v;
      const float gap =
          (walk[vil].prelim + sil) - (walk[vir].prelim + sir) + 1 + walk[vil].width * 0.5f + walk[vir].width * 0.5f;
      if (gap > 0) {
        const int ancestor = tie[vil].ancestor;
        const int leftRoot = father(ancestor) == father(v) ? ancestor : *defaultAncestor;
        moveSubtree(leftRoot, v, gap);
        sir += gap;
        sor += gap;
      }
      sir += walk[vir].modifier;
      sor += walk[vor].modifier;
      sil += walk[vil].modifier;
      sol += walk[vol].modifier;
    }
    if (nextRight(vil) != BADNODE && nextRight(vor) == BADNODE) {
      walk[vor].thread = nextRight(vil);
      walk[vor].modifier += sil - sor;
    }
    if (nextLeft(vir) != BADNODE && nextLeft(vol) == BADNODE) {
      walk[vol].thread = nextLeft(vir);
      walk[vol].modifier += sir - sol;
      *defaultAncestor = v;
    }
  }

  // leftRoot and rightRoot are siblings: the places between them are their numbers' difference.
  void moveSubtree(int leftRoot, int rightRoot, float amount) {
    const int subtrees = std::abs(rightRoot - leftRoot);
    tie[rightRoot].change -= amount / subtrees;
    tie[rightRoot].shift += amount;
    tie[leftRoot].change += amount / subtrees;
    walk[rightRoot].prelim += amount;
    walk[rightRoot].modifier += amount;
  }

  // The children of v from last to first.
  void executeShifts(int v) {
    float s = 0, c = 0;
    for (int w = walk[v].end; w-- > walk[v].first;) {
      walk[w].prelim += s;
      walk[w].modifier += s;
      c += tie[w].change;
      s += tie[w].shift + c;
    }
  }

  // Parents before children: each node's x is its prelim plus its ancestors' modifiers (summed
  // in shift, no longer needed). The coordinates are then written in the graph's node order,
  // which follows the layout's storage, so that its table is walked in order and grows at its
  // end only; they reach that order through a table by place, scattered to in the walks' order.
  void secondWalk(OrientableLayout &orientedLayout) {
    const int n = static_cast<int>(walk.size());
    if (n != 0)
      tie[0].shift = 0;
    LargeTable<XY> xy(n); // by place
    for (int i = 0; i < n; ++i) {
      if (i != 0) {
        const int f = father(i);
        tie[i].shift = tie[f].shift + walk[f].modifier;
      }
      xy[walkPlace[i]] = {walk[i].prelim + tie[i].shift, levelY[tie[i].depth]};
    }
    for (int p = 0; p < n; ++p)
      orientedLayout.setNodeValue(lists.nodeAt(p), orientedLayout.createCoord(xy[p].x, xy[p].y, 0));
  }

  OutNeighbourLists lists; // the graph's, read by listTree
  bool treeListed = false;  // by check
  // Per-run tables by walk number: the walks' state and each node's place in the lists.
  LargeTable<Walk> walk;
  LargeTable<Tie> tie;
  LargeTable<int> walkPlace;
  std::vector<float> levelHeight, levelY; // by depth; grown 10 at a time
};

LAYOUTPLUGINOFGROUP(ImprovedWalker, "ImprovedWalker", "", "11/11/04", "ok", "1", "0", "Tree")
