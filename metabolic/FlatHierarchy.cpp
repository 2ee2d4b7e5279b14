#include "FlatHierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/TreeOutlines.h>

using namespace obx;

bool FlatHierarchy::build(const Graph *graph, const Graph *copy, size_t &dummies) {
  readGraph(graph, copy);
  longestPathLevels();
  dummies = 0;
  for (unsigned e = 0; e < graphEdges; ++e)
    if (inCopy[e] && level[tgt[e]] > level[src[e]] + 1)
      dummies += level[tgt[e]] - level[src[e]] - 1;
  if (dummies > MAX_DUMMIES)
    return false;
  addChains();
  addSink();
  buildIncidence();
  return true;
}

void FlatHierarchy::readGraph(const Graph *graph, const Graph *copy) {
  nodes = nodesOf(copy);
  real = static_cast<unsigned>(nodes.size());
  std::vector<unsigned> nodeIndex;
  for (unsigned v = 0; v < real; ++v) {
    if (nodes[v].id >= nodeIndex.size())
      nodeIndex.resize(nodes[v].id + 1, NONE);
    nodeIndex[nodes[v].id] = v;
  }
  edges = edgesOf(graph);
  graphEdges = static_cast<unsigned>(edges.size());
  std::vector<unsigned> edgeIndex;
  src.resize(graphEdges);
  tgt.resize(graphEdges);
  inCopy.resize(graphEdges);
  for (unsigned e = 0; e < graphEdges; ++e) {
    if (edges[e].id >= edgeIndex.size())
      edgeIndex.resize(edges[e].id + 1, NONE);
    edgeIndex[edges[e].id] = e;
    src[e] = nodeIndex[graph->getEdgeSource(edges[e]).id];
    tgt[e] = nodeIndex[graph->getEdgeTarget(edges[e]).id];
    inCopy[e] = copy->hasEdge(edges[e]);
  }
  ownStart.reserve(real + 1);
  for (unsigned v = 0; v < real; ++v) {
    ownStart.push_back(static_cast<unsigned>(own.size()));
    edge e;
    forEach(e, graph->getIncidentEdges(nodes[v])) own.push_back(edgeIndex[e.id]);
  }
  ownStart.push_back(static_cast<unsigned>(own.size()));
}

void FlatHierarchy::longestPathLevels() {
  std::vector<unsigned> pending(real, 0), queue;
  level.assign(real, 0);
  for (unsigned e = 0; e < graphEdges; ++e)
    if (inCopy[e])
      ++pending[tgt[e]];
  for (unsigned v = 0; v < real; ++v)
    if (pending[v] == 0)
      queue.push_back(v);
  for (size_t head = 0; head < queue.size(); ++head) {
    const unsigned v = queue[head];
    for (unsigned i = ownStart[v]; i < ownStart[v + 1]; ++i) {
      const unsigned e = own[i];
      if (!inCopy[e] || src[e] != v || tgt[e] == v)
        continue;
      level[tgt[e]] = std::max(level[tgt[e]], level[v] + 1);
      if (--pending[tgt[e]] == 0)
        queue.push_back(tgt[e]);
    }
  }
}

void FlatHierarchy::addChains() {
  // The long edge leaves the copy; only the links of its chain to real nodes are edges here.
  count = real;
  for (unsigned e = 0; e < graphEdges; ++e) {
    if (!inCopy[e] || level[tgt[e]] <= level[src[e]] + 1)
      continue;
    const Chain chain{src[e], tgt[e], level[src[e]] + 1, level[tgt[e]] - 1, count};
    chains.push_back(chain);
    longEdges.push_back(edges[e]);
    count += chain.length();
    src.push_back(chain.src);
    tgt.push_back(chain.first);
    inCopy.push_back(1);
    src.push_back(chain.first + chain.length() - 1);
    tgt.push_back(chain.tgt);
    inCopy.push_back(1);
    inCopy[e] = 0;
  }
}

void FlatHierarchy::addSink() {
  // The sink, below every node the copy leaves without an outgoing edge (dummies have one). The
  // sink is such a node itself when they are looked for, so it gets a loop, the last edge.
  std::vector<char> leaves(real, 1);
  for (unsigned e = 0; e < src.size(); ++e)
    if (inCopy[e] && src[e] < real)
      leaves[src[e]] = 0;
  sink = count++;
  for (unsigned v = 0; v < real; ++v)
    if (leaves[v]) {
      src.push_back(v);
      tgt.push_back(sink);
      inCopy.push_back(1);
    }
  src.push_back(sink);
  tgt.push_back(sink);
  inCopy.push_back(1);
}

void FlatHierarchy::buildIncidence() {
  // Incidence of the real nodes and the sink: the graph's, then the added edges in creation order.
  std::vector<unsigned> degree(real + 1, 0);
  for (unsigned v = 0; v < real; ++v)
    degree[v] = ownStart[v + 1] - ownStart[v];
  const unsigned total = static_cast<unsigned>(src.size());
  for (unsigned e = graphEdges; e < total; ++e)
    for (unsigned v : {src[e], tgt[e]})
      if (!isDummy(v))
        ++degree[slot(v)];
  incStart.assign(real + 2, 0);
  for (unsigned v = 0; v <= real; ++v)
    incStart[v + 1] = incStart[v] + degree[v];
  inc.resize(incStart[real + 1]);
  std::vector<unsigned> at(incStart.begin(), incStart.end() - 1);
  for (unsigned v = 0; v < real; ++v)
    for (unsigned i = ownStart[v]; i < ownStart[v + 1]; ++i)
      inc[at[v]++] = own[i];
  for (unsigned e = graphEdges; e < total; ++e)
    for (unsigned v : {src[e], tgt[e]})
      if (!isDummy(v))
        inc[at[slot(v)]++] = e;
}

void FlatHierarchy::depthFirstDepths() {
  // From the first node without incoming copy edge, as initCross walks from getSource; every
  // dummy has one. A chain is walked at once: its dummies are entered only through it, each one
  // deeper than the one before.
  depth.assign(real + 1, NONE);
  chainDepth.assign(chains.size(), NONE);
  std::vector<char> entered(real + 1, 0);
  for (unsigned e = 0; e < src.size(); ++e)
    if (inCopy[e] && !isDummy(tgt[e]))
      entered[slot(tgt[e])] = 1;
  unsigned start = NONE;
  for (unsigned v = 0; v < real && start == NONE; ++v)
    if (!entered[v])
      start = v;
  if (start == NONE)
    return;
  std::fill(entered.begin(), entered.end(), 0);
  struct Frame {
    unsigned v, at; // slot, next incidence
  };
  std::vector<Frame> stack;
  entered[start] = 1;
  depth[start] = 1;
  stack.push_back({start, incStart[start]});
  while (!stack.empty()) {
    Frame &top = stack.back();
    const unsigned v = top.v == real ? sink : top.v;
    unsigned i = top.at;
    const unsigned end = incStart[top.v + 1];
    while (i < end && !(inCopy[inc[i]] && src[inc[i]] == v))
      ++i;
    if (i == end) {
      stack.pop_back();
      continue;
    }
    top.at = i + 1;
    const unsigned d = depth[top.v];
    bool into = false;
    const unsigned c = chainOf(inc[i], into);
    unsigned w, dw;
    if (c != NONE) {
      chainDepth[c] = d;
      w = slot(chains[c].tgt);
      dw = d + chains[c].length() + 1;
    } else {
      w = slot(tgt[inc[i]]);
      dw = d + 1;
    }
    if (entered[w])
      continue;
    entered[w] = 1;
    depth[w] = dw;
    stack.push_back({w, incStart[w]});
  }
}

void FlatHierarchy::firstOrder(largeTables::Table<unsigned> &member) {
  // The layers in node order (buildGrid): real nodes, then the chains that cross the layer in
  // creation order, then the sink's layer.
  layers = 0;
  for (unsigned v = 0; v < real; ++v)
    layers = std::max(layers, level[v] + 1);
  dummiesIn.assign(layers + 1, 0);
  std::vector<std::vector<unsigned>> starting(layers);
  for (unsigned c = 0; c < chains.size(); ++c) {
    ++dummiesIn[chains[c].lo];
    --dummiesIn[chains[c].hi + 1];
    starting[chains[c].lo].push_back(c);
  }
  for (unsigned l = 1; l <= layers; ++l)
    dummiesIn[l] += dummiesIn[l - 1];
  layerStart.assign(layers + 2, 0);
  for (unsigned v = 0; v < real; ++v)
    ++layerStart[level[v] + 1];
  for (unsigned l = 0; l < layers; ++l)
    layerStart[l + 1] += layerStart[l] + dummiesIn[l];
  layerStart[layers + 1] = layerStart[layers] + 1;
  std::vector<unsigned> fill(layerStart.begin(), layerStart.end() - 1);
  for (unsigned v = 0; v < real; ++v)
    member[fill[level[v]]++] = v;
  member[fill[layers]] = real;
  std::vector<unsigned> crossing; // the chains crossing layer l, in creation order
  for (unsigned l = 0; l < layers; ++l) {
    crossing.erase(std::remove_if(crossing.begin(), crossing.end(), [&](unsigned c) { return chains[c].hi < l; }),
                   crossing.end());
    if (!starting[l].empty()) {
      const size_t old = crossing.size();
      crossing.insert(crossing.end(), starting[l].begin(), starting[l].end());
      std::inplace_merge(crossing.begin(), crossing.begin() + static_cast<std::ptrdiff_t>(old), crossing.end());
    }
    for (unsigned c : crossing)
      member[fill[l]++] = real + 1 + c;
  }

  // Each layer stably by depth (a node not reached keeps its place as key). Keys are whole
  // numbers: a least-significant-digit radix sort, byte by byte where the keys differ, is stable.
  struct Entry {
    unsigned key, member;
  };
  std::vector<Entry> from, to;
  for (unsigned l = 0; l < layers; ++l) {
    const unsigned begin = layerStart[l], size = layerStart[l + 1] - begin;
    from.resize(size);
    to.resize(size);
    unsigned differ = 0;
    for (unsigned k = 0; k < size; ++k) {
      const unsigned m = member[begin + k];
      unsigned key = k;
      if (m < real) {
        if (depth[m] != NONE)
          key = depth[m];
      } else {
        const unsigned c = m - real - 1;
        if (chainDepth[c] != NONE)
          key = chainDepth[c] + (l - chains[c].lo + 1);
      }
      from[k] = {key, m};
      differ |= key ^ from[0].key;
    }
    for (unsigned shift = 0; shift < 32; shift += 8) {
      if (((differ >> shift) & 0xffu) == 0)
        continue;
      unsigned start[257] = {0};
      for (const Entry &e : from)
        ++start[((e.key >> shift) & 0xffu) + 1];
      for (unsigned d = 1; d <= 256; ++d)
        start[d] += start[d - 1];
      for (const Entry &e : from)
        to[start[(e.key >> shift) & 0xffu]++] = e;
      from.swap(to);
    }
    for (unsigned k = 0; k < size; ++k)
      member[begin + k] = from[k].member;
  }
}

template <class Offset>
void FlatHierarchy::linkPlaces(const largeTables::Table<unsigned> &member, largeTables::Table<Link<Offset>> &links) {
  // Layer by layer, a dummy's place is linked to its chain's place in the layer above, and back;
  // the chains' ends are linked to their real nodes once all places are known.
  realAt.assign(real + 1, NONE);
  firstAt.assign(chains.size(), NONE);
  lastAt.assign(chains.size(), NONE);
  realSlots.clear();
  realsFrom.assign(layers + 2, 0);
  std::vector<unsigned> above(chains.size(), NONE);
  for (unsigned l = 0; l <= layers; ++l) {
    realsFrom[l] = static_cast<unsigned>(realSlots.size());
    for (unsigned k = layerStart[l]; k < layerStart[l + 1]; ++k) {
      const unsigned m = member[k];
      if (m <= real) {
        realAt[m] = k;
        realSlots.push_back(m);
        links[k] = {Link<Offset>::MARK, 0};
        continue;
      }
      const unsigned c = m - real - 1;
      links[k] = {0, 0};
      if (l == chains[c].lo) {
        firstAt[c] = k;
      } else {
        links[k].a = static_cast<Offset>(above[c] - layerStart[l - 1]);
        links[above[c]].b = static_cast<Offset>(k - layerStart[l]);
      }
      if (l == chains[c].hi)
        lastAt[c] = k;
      above[c] = k;
    }
  }
  realsFrom[layers + 1] = static_cast<unsigned>(realSlots.size());
  for (const Chain &chain : chains) {
    const unsigned c = static_cast<unsigned>(&chain - chains.data());
    links[firstAt[c]].a = static_cast<Offset>(realAt[chain.src] - layerStart[chain.lo - 1]);
    links[lastAt[c]].b = static_cast<Offset>(realAt[chain.tgt] - layerStart[chain.hi + 1]);
  }
  // A real node's neighbours in the graph, in its edge order.
  aroundStart.assign(real + 2, 0);
  around.clear();
  around.reserve(inc.size());
  for (unsigned s = 0; s <= real; ++s) {
    aroundStart[s] = static_cast<unsigned>(around.size());
    const unsigned v = s == real ? sink : s;
    for (unsigned i = incStart[s]; i < incStart[s + 1]; ++i) {
      const unsigned e = inc[i];
      bool into = false;
      const unsigned c = chainOf(e, into);
      if (c != NONE) // the link's other end is the chain's first or last dummy
        around.push_back(into ? firstAt[c] : lastAt[c]);
      else
        around.push_back(realAt[slot(src[e] == v ? tgt[e] : src[e])]);
    }
  }
  aroundStart[real + 1] = static_cast<unsigned>(around.size());
}

template <class Offset> void FlatHierarchy::sweepAndRank(largeTables::Table<unsigned> &member) {
  // The links take the place of the first order's table, the positions its memory once it is
  // spent (it is twice as large as it needs).
  largeTables::Table<Link<Offset>> links(count);
  linkPlaces(member, links);
  member = largeTables::Table<unsigned>();
  largeTables::Table<double> at(count);
  for (unsigned l = 0; l <= layers; ++l)
    for (unsigned k = layerStart[l]; k < layerStart[l + 1]; ++k)
      at[k] = static_cast<double>(k - layerStart[l]);
  // Each node moves to the mean of itself and its neighbours, layer by layer upwards then
  // downwards, four times. A dummy is never in the first layer nor the sink's.
  auto sweep = [&](unsigned layer) {
    const double *above = at.data() + layerStart[layer > 0 ? layer - 1 : 0];
    const double *below = at.data() + layerStart[layer + 1];
    unsigned next = realsFrom[layer];
    for (unsigned k = layerStart[layer]; k < layerStart[layer + 1]; ++k) {
      const Link<Offset> link = links[k];
      if (link.a != Link<Offset>::MARK) { // a dummy: its edge in, then its edge out
        at[k] = (at[k] + above[link.a] + below[link.b]) / 3.0;
        continue;
      }
      const unsigned s = realSlots[next++];
      double sum = at[k];
      for (unsigned i = aroundStart[s]; i < aroundStart[s + 1]; ++i)
        sum += at[around[i]];
      at[k] = sum / ((aroundStart[s + 1] - aroundStart[s]) + 1.0);
    }
  };
  for (int round = 0; round < 4; ++round) {
    for (unsigned i = layers + 1; i-- > 0;)
      sweep(i);
    for (unsigned i = 0; i <= layers; ++i)
      sweep(i);
  }
  links = largeTables::Table<Link<Offset>>();
  rankLayers(at);
}

void FlatHierarchy::rankLayers(const largeTables::Table<double> &at) {
  // The rank of a place in its layer stably sorted by position: the places before it in that
  // order, those of smaller position and those of equal position and smaller place. Only the
  // ranks of real nodes and chain ends are needed (they go to realAt, firstAt and lastAt), a few a
  // layer: counting them costs less than sorting the layer, which is done when many are needed.
  struct Watched {
    unsigned place;
    unsigned *rank;
  };
  std::vector<std::vector<Watched>> watched(layers);
  for (unsigned v = 0; v < real; ++v)
    watched[level[v]].push_back({realAt[v], &realAt[v]});
  for (unsigned c = 0; c < chains.size(); ++c) {
    watched[chains[c].lo].push_back({firstAt[c], &firstAt[c]});
    watched[chains[c].hi].push_back({lastAt[c], &lastAt[c]});
  }
  std::vector<unsigned> order, rank;
  for (unsigned l = 0; l < layers; ++l) {
    if (watched[l].empty())
      continue;
    const unsigned begin = layerStart[l], size = layerStart[l + 1] - begin;
    const double *position = at.data() + begin;
    if (watched[l].size() <= 32) {
      for (const Watched &w : watched[l]) {
        const unsigned p = w.place - begin;
        const double key = position[p];
        unsigned before = 0;
        for (unsigned k = 0; k < p; ++k)
          before += position[k] <= key;
        for (unsigned k = p + 1; k < size; ++k)
          before += position[k] < key;
        *w.rank = before;
      }
      continue;
    }
    order.resize(size);
    for (unsigned k = 0; k < size; ++k)
      order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [position](unsigned a, unsigned b) { return position[a] < position[b]; });
    rank.resize(size);
    for (unsigned k = 0; k < size; ++k)
      rank[order[k]] = k;
    for (const Watched &w : watched[l])
      *w.rank = rank[w.place - begin];
  }
}

void FlatHierarchy::copyEdges(unsigned v, bool out, std::vector<unsigned> &found) const {
  found.clear();
  for (unsigned i = incStart[v]; i < incStart[v + 1]; ++i) {
    const unsigned e = inc[i];
    if (inCopy[e] && (out ? src[e] : tgt[e]) == v && tgt[e] != sink)
      found.push_back(e);
  }
}

void FlatHierarchy::draw(const std::vector<Size> &realSizes, const Size &addedSize, float layerSpacing,
                         float nodeSpacing) {
  // The sweeps (crossReduction), over places: the layer orders do not change during them, so a
  // sweep reads and writes memory in order.
  depthFirstDepths();
  largeTables::Table<unsigned> member(2 * size_t(count));
  firstOrder(member);
  // Offsets of two bytes where every layer has fewer places: the sweeps read a quarter less.
  unsigned widest = 0;
  for (unsigned l = 0; l <= layers; ++l)
    widest = std::max(widest, layerStart[l + 1] - layerStart[l]);
  if (widest < 0xffffu)
    sweepAndRank<uint16_t>(member);
  else
    sweepAndRank<unsigned>(member);
  drawTree(realSizes, addedSize, layerSpacing, nodeSpacing);
}

void FlatHierarchy::drawTree(const std::vector<Size> &realSizes, const Size &addedSize, float layerSpacing,
                             float nodeSpacing) {
  // The spanning tree (DagLevelSpanningTree): the middle incoming edge in layer order. A dummy
  // keeps its only one.
  auto rankOfSource = [&](unsigned e) {
    bool into = false;
    const unsigned c = chainOf(e, into);
    return c == NONE ? realAt[src[e]] : lastAt[c];
  };
  auto rankOfTarget = [&](unsigned e) {
    bool into = false;
    const unsigned c = chainOf(e, into);
    return c == NONE ? realAt[tgt[e]] : firstAt[c];
  };
  std::vector<unsigned> parentEdge(real, NONE), found;
  for (unsigned v = 0; v < real; ++v) {
    copyEdges(v, false, found);
    if (found.size() >= 2)
      std::stable_sort(found.begin(), found.end(),
                       [&](unsigned a, unsigned b) { return rankOfSource(a) < rankOfSource(b); });
    if (!found.empty())
      parentEdge[v] = found[found.size() / 2];
  }
  unsigned root = NONE;
  for (unsigned v = 0; v < real && root == NONE; ++v)
    if (parentEdge[v] == NONE)
      root = v;
  if (root == NONE)
    return;
  // The children of every real node in the swept order (keepSweptEdgeOrders): real nodes (kid v)
  // and chains (kid real + c); a chain's last dummy has its target as child when the target keeps
  // the chain's link.
  std::vector<unsigned> kidStart(real + 1, 0), kids;
  std::vector<char> chainHasTarget(chains.size(), 0);
  for (unsigned c = 0; c < chains.size(); ++c)
    chainHasTarget[c] = parentEdge[chains[c].tgt] == graphEdges + 2 * c + 1;
  for (unsigned u = 0; u < real; ++u) {
    kidStart[u] = static_cast<unsigned>(kids.size());
    copyEdges(u, true, found);
    if (found.size() >= 2)
      std::stable_sort(found.begin(), found.end(),
                       [&](unsigned a, unsigned b) { return rankOfTarget(a) < rankOfTarget(b); });
    for (unsigned e : found) {
      bool into = false;
      const unsigned c = chainOf(e, into);
      if (c != NONE && into)
        kids.push_back(real + c);
      else if (c == NONE && parentEdge[tgt[e]] == e)
        kids.push_back(tgt[e]);
    }
  }
  kidStart[real] = static_cast<unsigned>(kids.size());
  // The real nodes in depth-first order from the root; the tree has every node once.
  std::vector<unsigned> order, stack{root};
  size_t reached = 0;
  while (!stack.empty()) {
    const unsigned u = stack.back();
    stack.pop_back();
    order.push_back(u);
    ++reached;
    for (unsigned k = kidStart[u + 1]; k-- > kidStart[u];) {
      const unsigned kid = kids[k];
      if (kid < real) {
        stack.push_back(kid);
        continue;
      }
      const unsigned c = kid - real;
      reached += chains[c].length();
      if (chainHasTarget[c])
        stack.push_back(chains[c].tgt);
    }
  }
  if (reached != size_t(count) - 1) // not a tree: the tree layout would refuse it
    return;

  // "Hierarchical Tree (R-T Extended)", vertical, every edge one level long: a node's depth in
  // the tree is its level.
  std::vector<double> levelHeight(layers, 0);
  std::vector<char> seen(layers, 0);
  auto higher = [&](unsigned l, double h) {
    if (!seen[l] || h > levelHeight[l])
      levelHeight[l] = h;
    seen[l] = 1;
  };
  for (unsigned v = 0; v < real; ++v)
    higher(level[v], realSizes[v].getH());
  for (unsigned l = 0; l < layers; ++l)
    if (dummiesIn[l] > 0)
      higher(l, addedSize.getH());
  levelY.assign(layers, 0.f);
  std::vector<float> bandAbove(layers, 0.f);
  double top = 0;
  for (unsigned l = 0; l < layers; ++l) {
    if (l > 0) {
      bandAbove[l] = static_cast<float>(top + levelHeight[l - 1]);
      top = top + levelHeight[l - 1] + static_cast<double>(layerSpacing);
    }
    levelY[l] = static_cast<float>(-(top + levelHeight[l] / 2));
  }

  // The tidy tree drawing's outlines, as "Hierarchical Tree (R-T Extended)" keeps them, children
  // before parents. x holds offsets from the parent: of real nodes, and of the chains' first
  // dummies; the dummies below the first are centred on their only child, so their offsets are
  // m - m for the middle m of that child, 0 unless m is not finite: such chains keep them aside.
  TreeOutlines<largeTables::Table<TreeOutlinePiece>> outlines(nodeSpacing); // in the sweeps' spent memory
  const double dummyWidth = addedSize.getW();
  realX.assign(real, 0);
  firstX.assign(chains.size(), 0);
  lastX.assign(chains.size(), 0);
  std::vector<std::pair<unsigned, std::vector<double>>> unusual; // chain, offsets of its dummies below the first
  std::vector<int> outline(real, -1);
  std::vector<double> offsets;
  auto chainOutline = [&](unsigned c) {
    const Chain &chain = chains[c];
    int merged = -1;
    double p;
    int last;
    if (chainHasTarget[c]) {
      const double x = outlines.addSibling(merged, outline[chain.tgt]);
      outline[chain.tgt] = -1;
      last = outlines.addParent(merged, dummyWidth, p);
      realX[chain.tgt] = x - p;
    } else {
      last = outlines.leaf(dummyWidth);
    }
    offsets.clear();
    bool zero = true;
    // Each dummy above the last: addSibling and addParent of its only child, whose middle m is
    // both the child's x and the parent's.
    for (unsigned k = chain.length() - 1; k > 0; --k) {
      const double m = outlines.middle(last);
      last = outlines.newPiece(m - dummyWidth / 2, m + dummyWidth / 2, 1, last);
      offsets.push_back(m - m);
      zero = zero && offsets.back() == 0 && !std::signbit(offsets.back());
    }
    if (!zero) {
      std::reverse(offsets.begin(), offsets.end());
      unusual.emplace_back(c, offsets);
    }
    return last;
  };
  for (size_t i = order.size(); i-- > 0;) {
    const unsigned u = order[i];
    const double w = realSizes[u].getW();
    const unsigned first = kidStart[u], end = kidStart[u + 1];
    if (first == end) {
      outline[u] = outlines.leaf(w);
      continue;
    }
    int merged = -1;
    for (unsigned k = first; k < end; ++k) {
      const unsigned kid = kids[k];
      if (kid < real) {
        realX[kid] = outlines.addSibling(merged, outline[kid]);
        outline[kid] = -1;
      } else {
        firstX[kid - real] = outlines.addSibling(merged, chainOutline(kid - real));
      }
    }
    double p;
    outline[u] = outlines.addParent(merged, w, p);
    for (unsigned k = first; k < end; ++k)
      (kids[k] < real ? realX[kids[k]] : firstX[kids[k] - real]) -= p;
  }
  // Offsets from the parents, then absolute (a parent comes before its children).
  std::sort(unusual.begin(), unusual.end(),
            [](const std::pair<unsigned, std::vector<double>> &a, const std::pair<unsigned, std::vector<double>> &b) {
              return a.first < b.first;
            });
  realX[root] = 0;
  for (const unsigned u : order)
    for (unsigned k = kidStart[u]; k < kidStart[u + 1]; ++k) {
      const unsigned kid = kids[k];
      if (kid < real) {
        realX[kid] = realX[u] + realX[kid];
        continue;
      }
      const unsigned c = kid - real;
      double x = realX[u] + firstX[c];
      firstX[c] = x;
      auto odd =
          std::lower_bound(unusual.begin(), unusual.end(), c,
                           [](const std::pair<unsigned, std::vector<double>> &a, unsigned b) { return a.first < b; });
      if (odd != unusual.end() && odd->first == c) {
        for (double offset : odd->second)
          x = x + offset;
      } else if (chains[c].length() > 1) {
        x = x + 0.0; // as often as there are dummies below the first: once is the same
      }
      lastX[c] = x;
      if (chainHasTarget[c])
        realX[chains[c].tgt] = x + realX[chains[c].tgt];
    }
  placed = true;
  for (unsigned v = 0; v < real; ++v) {
    const unsigned e = parentEdge[v];
    if (e < graphEdges) {
      const float y = -bandAbove[level[v]];
      treeEdges.push_back({edges[e], Coord(position(src[e]).getX(), y, 0.f), Coord(position(v).getX(), y, 0.f)});
    }
  }
}
