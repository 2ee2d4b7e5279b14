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
  ~ImprovedWalker() override {
    lists.places.swap(tables.places);
    lists.outList.swap(tables.outList);
    std::swap(tables, spareTables());
  }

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
  // rest, with the node's place in the lists. (Two tables rather than one: the steps along the
  // contours, most of a run, read Walk entries alone.)
  struct Walk {
    float prelim, modifier, width;
    int thread;
    int first, end; // children: first .. end - 1
  };
  struct Tie {
    float shift, change;
    int ancestor, parent, depth, place;
  };
  struct XY {
    float x, y;
  };
  // The i-th node met breadth first, from its parent's list: the children of each hold
  // consecutive indices from childBegin up to the next node's childBegin (the last entry only
  // closes the ranges), so parents' indices never decrease from one node to the next.
  struct Met {
    int place, parent, childBegin;
    float width;
  };
  // A place's list bounds and oriented size side by side, so that a node met costs one scattered
  // record and its list.
  struct PlaceRecord {
    int outBegin, outEnd;
    float width, height;
  };
  // Every table of a run. Their memory is kept for the next run on the same thread: the allocator
  // may hand the memory of tens of megabytes back to the system when they are freed, and every
  // page of it is then faulted in anew, which costs more than the rest of a run on a large tree.
  // Entries are written before they are read in each run; only their room is passed on.
  struct Tables {
    LargeTable<OutNeighbourLists::Place> places;
    LargeTable<int> outList;
    LargeTable<PlaceRecord> byPlace;
    LargeTable<Met> met;
    LargeTable<int> start;
    LargeTable<Walk> walk;
    LargeTable<Tie> tie;
    LargeTable<XY> xy;
  };
  static Tables &spareTables() {
    static thread_local Tables spare;
    return spare;
  }

  // Lists the tree hanging from root for the walks, straight from the graph's out-neighbour lists:
  // the children of each node get consecutive numbers, and the blocks of children are handed out
  // in depth-first pre-order (children in getOutNeighbours order), so that every subtree below its
  // root holds one range of numbers and the walks, which follow subtrees' contours, stay within a
  // small part of the tables. A parent's number is below its children's. False when some node is
  // reached twice or never: the graph is then not a tree rooted at root.
  //
  // The numbers come from passes over a breadth-first listing rather than from a depth-first walk:
  // the walk would wait on one scattered list after another, while the breadth-first queue knows
  // its next nodes early and asks for their lists ahead; the passes after it read in order.
  bool listTree(node root) {
    walk.clear();
    tie.clear();
    levelHeight.clear();
    levelY.clear();
    if (!root.isValid() || !graph->hasNode(root))
      return false;
    if (lists.places.capacity() == 0) { // the first listing: the room of the last run
      std::swap(tables, spareTables());
      lists.places.swap(tables.places);
      lists.outList.swap(tables.outList);
    }
    lists.read(graph);
    const int n = lists.size();
    const int rootPlace = lists.placeOf(root);
    LargeTable<Met> &met = tables.met;
    met.resize(n + 1 + SPARE);
    if (!listBreadthFirst(rootPlace))
      return false;
    met[n].childBegin = n;
    auto children = [&](int i) { return met[i + 1].childBegin - met[i].childBegin; };
    // The passes below go node by node without a loop over each one's children, whose counts
    // vary from node to node as no branch predictor can follow on a large tree.
    // Each node's descendants, children before parents.
    LargeTable<int> &start = tables.start; // descendants, then where the numbers of the node's children start
    start.assign(n, 0);
    for (int c = n - 1; c > 0; --c)
      start[met[c].parent] += 1 + start[c];
    // Parents first, the children of each take the numbers from their parent's start on, and the
    // blocks of their own children follow one another after that, each child's after the
    // subtrees of its elder siblings. Every Walk entry is written here before the walks read it;
    // thread holds the node's place until the first walk meets the node and writes its Tie entry.
    walk.resize(n);
    walk[0] = Walk{0, 0, met[0].width, rootPlace, 1, 1 + children(0)};
    start[0] = 1;
    // The entries a few nodes on are known once their parents are behind: room is made for them
    // early, as the blocks of siblings lie scattered.
    constexpr int WRITE_AHEAD = 8;
    Walk *const walkAt = walk.data();
    for (int c = 1, next = 0; c < n; ++c) {
      const int ahead = c + WRITE_AHEAD < n ? c + WRITE_AHEAD : c;
      const int aheadParent = met[ahead].parent;
      if (aheadParent < c)
        __builtin_prefetch(walkAt + start[aheadParent] + (ahead - met[aheadParent].childBegin), 1);
      const int parent = met[c].parent, rank = c - met[parent].childBegin;
      // The eldest child's children come right after its siblings.
      next = rank == 0 ? start[parent] + children(parent) : next;
      const int descendants = start[c];
      start[c] = next;
      walkAt[start[parent] + rank] = Walk{0, 0, met[c].width, met[c].place, next, next + children(c)};
      next += descendants;
    }
    tie.resize(n);
    levelY.assign(levelHeight.size(), 0);
    return true;
  }

  // Fills met breadth first from rootPlace, with each node's width, and the level heights. False
  // when a node is reached twice or never.
  static constexpr int SPARE = 4; // entries written past the end of a block of children
  bool listBreadthFirst(int rootPlace) {
    LargeTable<Met> &met = tables.met;
    const int n = lists.size();
    const auto &places = lists.places;
    const int *outList = lists.outList.data();
    // Sizes are only read: the ones the graph sees, inherited ones included, in the graph's order.
    LargeTable<PlaceRecord> &byPlace = tables.byPlace;
    byPlace.resize(n);
    {
      SizeProperty *sizes = graph->getProperty<SizeProperty>("viewSize");
      const bool swapped = (getMask(dataSet) & ORIENT_SWAP_XY) != 0;
      for (int p = 0; p < n; ++p) {
        const Size &s = sizes->getNodeValue(lists.nodeAt(p));
        byPlace[p] = {places[p].outBegin, places[p + 1].outBegin, swapped ? s.getH() : s.getW(),
                      swapped ? s.getW() : s.getH()};
      }
    }
    // A tree hanging from root: the root in no list, every other node in one list once. Then the
    // walk below meets each node at most once, and it is a tree when it meets them all.
    const int entries = static_cast<int>(lists.outList.size());
    {
      std::vector<bool> listed(n, false);
      listed[rootPlace] = true;
      for (int k = 0; k < entries; ++k) {
        if (listed[outList[k]])
          return false;
        listed[outList[k]] = true;
      }
    }
    // (A single node has no list at all: its copy below reads an entry of its own.)
    static const int noEntry = 0;
    const int *const entryAt = entries != 0 ? outList : &noEntry;
    const int lastEntry = std::max(entries - 1, 0);
    met[0].place = rootPlace;
    met[0].parent = BADNODE;
    levelHeight.assign(10, 0); // grown 10 at a time
    // The queue runs far ahead of its head on all but path-like trees: the records and lists of
    // the nodes a few steps on are asked for before they are read.
    constexpr int AHEAD = 32;
    int count = 1;
    for (int i = 0, depth = 0, levelEnd = 1; i < count; ++i) {
      if (i == levelEnd) {
        ++depth;
        levelEnd = count;
        if (static_cast<size_t>(depth) == levelHeight.size())
          levelHeight.resize(levelHeight.size() + 10, 0);
      }
      if (i + AHEAD < count)
        __builtin_prefetch(&byPlace[met[i + AHEAD].place]);
      if (i + AHEAD / 2 < count)
        __builtin_prefetch(outList + byPlace[met[i + AHEAD / 2].place].outBegin);
      const PlaceRecord r = byPlace[met[i].place];
      met[i].childBegin = count;
      met[i].width = r.width;
      levelHeight[depth] = std::max(levelHeight[depth], r.height);
      // SPARE entries are written whatever the number of children, which varies as no branch
      // predictor follows on a large tree; those past the children are written again by the next
      // nodes. (The lists are read within their table.)
      Met *const to = met.data() + count;
      const int children = r.outEnd - r.outBegin;
      for (int j = 0; j < SPARE; ++j) {
        to[j].place = entryAt[std::min(r.outBegin + j, lastEntry)];
        to[j].parent = i;
      }
      for (int j = SPARE; j < children; ++j) {
        to[j].place = outList[r.outBegin + j];
        to[j].parent = i;
      }
      count += children;
    }
    return count == n;
  }

  int father(int v) const { return tie[v].parent; }
  bool isLeaf(int v) const { return walk[v].first == walk[v].end; }
  // Siblings hold consecutive numbers.
  int leftSibling(int v) const { return v != 0 && walk[father(v)].first != v ? v - 1 : BADNODE; }
  int firstChild(int v) const { return isLeaf(v) ? BADNODE : walk[v].first; }
  int lastChild(int v) const { return isLeaf(v) ? BADNODE : walk[v].end - 1; }
  int nextLeft(int v) const { return isLeaf(v) ? walk[v].thread : walk[v].first; }
  int nextRight(int v) const { return isLeaf(v) ? walk[v].thread : walk[v].end - 1; }

  // A node's Tie entry is written as the first walk reaches it: nothing reads it before, and the
  // walk is about to read the node's other entries anyway. Its place waited in thread.
  void meet(int v, int parent, int depth) {
    tie[v] = Tie{0, 0, v, parent, depth, walk[v].thread};
    walk[v].thread = BADNODE;
  }

  // Children before parents, siblings left to right: each subtree is combined with its left
  // siblings' before the next sibling takes its place beside it.
  void firstWalk(int root) {
    struct Frame {
      int v;
      int next; // next child to walk
      int defaultAncestor;
    };
    std::vector<Frame> stack;
    meet(root, BADNODE, 0);
    stack.push_back({root, firstChild(root), firstChild(root)});
    while (!stack.empty()) {
      Frame &f = stack.back();
      const int v = f.v;
      if (!isLeaf(v) && f.next < walk[v].end) {
        const int c = f.next++;
        meet(c, v, static_cast<int>(stack.size()));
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
  // end only, a block at a time; they reach that order through a table by place, scattered to in
  // the walks' order.
  void secondWalk(OrientableLayout &orientedLayout) {
    const int n = static_cast<int>(walk.size());
    if (n != 0)
      tie[0].shift = 0;
    LargeTable<XY> &xy = tables.xy; // by place
    xy.resize(n);
    for (int i = 0; i < n; ++i) {
      if (i != 0) {
        const int f = father(i);
        tie[i].shift = tie[f].shift + walk[f].modifier;
      }
      xy[tie[i].place] = {walk[i].prelim + tie[i].shift, levelY[tie[i].depth]};
    }
    // The orientation takes each stored component from one of x, y and 0, negated or not: read
    // once from a probe, then applied as createCoord(x, y, 0) would (-v stores -0 for 0 too).
    const Coord probe = orientedLayout.createCoord(1, 2, 3);
    int from[3];
    bool negated[3];
    for (int k = 0; k < 3; ++k) {
      negated[k] = probe[k] < 0;
      from[k] = static_cast<int>(std::fabs(probe[k])) - 1;
    }
    constexpr int BLOCK = static_cast<int>(Graph::BLOCK);
    std::vector<node> nodes(std::min(n, BLOCK));
    std::vector<Coord> coords(nodes.size());
    for (int p = 0; p < n; p += BLOCK) {
      const int count = std::min(BLOCK, n - p);
      for (int j = 0; j < count; ++j) {
        nodes[j] = lists.nodeAt(p + j);
        const float in[3] = {xy[p + j].x, xy[p + j].y, 0};
        for (int k = 0; k < 3; ++k)
          coords[j][k] = negated[k] ? -in[from[k]] : in[from[k]];
      }
      result->setNodeValues(nodes.data(), coords.data(), static_cast<unsigned int>(count));
    }
  }

  Tables tables;
  OutNeighbourLists lists; // the graph's, read by listTree into the room of tables
  bool treeListed = false; // by check
  // The walks' state, by walk number.
  LargeTable<Walk> &walk = tables.walk;
  LargeTable<Tie> &tie = tables.tie;
  std::vector<float> levelHeight, levelY; // by depth
};

LAYOUTPLUGINOFGROUP(ImprovedWalker, "ImprovedWalker", "", "11/11/04", "ok", "1", "0", "Tree")
