/*
 * Graph algorithms over a GraphSnapshot, a copy of the graph's nodes and edges numbered 0, 1, ...,
 * with each node's incident entries in one array bounded by incStart. Most functions take a
 * snapshot first, work on those numbers with plain vectors, and map the results back through
 * lg.nodes and lg.edges. A few work on the graph directly: collecting elements, finding or adding
 * sources, rotating a layout and running the tree layout plugin.
 */
#include <ombrix/GraphTools.h>

#include <deque>
#include <string>

#include <ombrix/BooleanProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/Reflect.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>

namespace obx {

namespace {
const unsigned NONE = GraphSnapshot::NONE;

/// Breadth-first distances from s over the snapshot; dir 0 out, 1 in, other both.
/// Unreached nodes keep NONE. Answers the farthest reached node (the last one met).
unsigned bfs(const GraphSnapshot &lg, unsigned s, std::vector<unsigned> &dist, int dir = 2) {
  dist.assign(lg.nbNodes(), NONE);
  std::vector<unsigned> queue;
  queue.reserve(lg.nbNodes());
  queue.push_back(s);
  dist[s] = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    unsigned v = queue[head];
    for (unsigned i = lg.incStart[v]; i < lg.incStart[v + 1]; ++i) {
      unsigned e = lg.incEdge[i];
      if (dir == 0 && lg.source[e] != v)
        continue;
      if (dir == 1 && lg.target[e] != v)
        continue;
      unsigned w = lg.other(e, v);
      if (dist[w] == NONE) {
        dist[w] = dist[v] + 1;
        queue.push_back(w);
      }
    }
  }
  return queue.back();
}

} // namespace

// Through the bulk walks: no iterator call per element.
std::vector<node> nodesOf(const Graph *graph) {
  std::vector<node> nodes;
  nodes.reserve(graph->nbNodes());
  graph->forNodesInBlocks([&](const node *block, unsigned int count) { nodes.insert(nodes.end(), block, block + count); });
  return nodes;
}

// Rotates every node position and edge bend by a quarter turn, (x, y) to (-y, x), leaving z as it
// is.
void turnQuarterLeft(LayoutProperty *layout, const Graph *graph) {
  for (node n : nodesOf(graph)) {
    const Coord c = layout->getNodeValue(n);
    layout->setNodeValue(n, Coord(-c.getY(), c.getX(), c.getZ()));
  }
  for (edge e : edgesOf(graph)) {
    std::vector<Coord> bends = layout->getEdgeValue(e);
    if (bends.empty())
      continue;
    for (Coord &c : bends)
      c = Coord(-c.getY(), c.getX(), c.getZ());
    layout->setEdgeValue(e, bends);
  }
}

std::vector<edge> edgesOf(const Graph *graph) {
  std::vector<edge> edges;
  edges.reserve(graph->nbEdges());
  graph->forEdgeBlocks([&](const edge *block, const node *, const node *, unsigned int count) {
    edges.insert(edges.end(), block, block + count);
  });
  return edges;
}

bool getSource(const Graph *graph, node &n) {
  // Reset first, so that a graph with no node of in-degree 0 answers false with an invalid node.
  n = node();
  OwnedIterator<node> it(graph->getAllNodes());
  while (it->hasNext()) {
    node v = it->next();
    if (graph->inDegree(v) == 0) {
      n = v;
      break;
    }
  }
  return n.isValid();
}

node makeSimpleSource(Graph *graph) {
  std::vector<node> sources;
  OwnedIterator<node> it(graph->getAllNodes());
  while (it->hasNext()) {
    node v = it->next();
    if (graph->inDegree(v) == 0)
      sources.push_back(v);
  }
  // The new node is added even when no source was found, and it becomes the graph's only node
  // without incoming edge.
  node s = graph->addNode();
  for (node v : sources)
    graph->addEdge(s, v);
  return s;
}

bool makeProperDag(Graph *graph, std::vector<node> &addedNodes, std::unordered_map<edge, edge> &replacedEdges,
                   IntegerProperty *edgeLength) {
  GraphSnapshot lg(graph);
  const unsigned n = lg.nbNodes();
  // Longest-path levels by a first-in first-out sweep from the nodes without incoming edge.
  std::vector<unsigned> inDeg(n, 0), level(n, 0), queue;
  for (unsigned e = 0; e < lg.nbEdges(); ++e) {
    if (lg.isLoop(e))
      return false;
    ++inDeg[lg.target[e]];
  }
  for (unsigned v = 0; v < n; ++v)
    if (inDeg[v] == 0)
      queue.push_back(v);
  for (size_t head = 0; head < queue.size(); ++head) {
    unsigned v = queue[head];
    for (unsigned i = lg.incStart[v]; i < lg.incStart[v + 1]; ++i) {
      unsigned e = lg.incEdge[i];
      if (lg.source[e] != v)
        continue;
      unsigned w = lg.target[e];
      // A node's level ends as the longest path to it, because it is queued only after all its
      // incoming edges were counted down.
      if (level[v] + 1 > level[w])
        level[w] = level[v] + 1;
      if (--inDeg[w] == 0)
        queue.push_back(w);
    }
  }
  // Nodes on or behind a cycle never reach in-degree 0, so fewer than n were queued.
  if (queue.size() != n)
    return false; // a cycle
  std::vector<edge> replaced;
  for (unsigned e = 0; e < lg.nbEdges(); ++e) {
    // For example, an edge from level 0 to level 3 has span 3: k = 1 and 2 add two nodes, giving
    // source, x1, x2, target, and replacedEdges maps the old edge to the source's edge to x1.
    unsigned span = level[lg.target[e]] - level[lg.source[e]];
    if (span <= 1)
      continue;
    node previous = lg.nodes[lg.source[e]];
    edge first;
    for (unsigned k = 1; k < span; ++k) {
      node x = graph->addNode();
      addedNodes.push_back(x);
      edge link = graph->addEdge(previous, x);
      if (k == 1)
        first = link;
      if (edgeLength)
        edgeLength->setEdgeValue(link, 1);
      previous = x;
    }
    edge last = graph->addEdge(previous, lg.nodes[lg.target[e]]);
    if (edgeLength)
      edgeLength->setEdgeValue(last, 1);
    replacedEdges[lg.edges[e]] = first;
    replaced.push_back(lg.edges[e]);
  }
  // Edges that were kept get their span as their length.
  if (edgeLength)
    for (unsigned e = 0; e < lg.nbEdges(); ++e)
      if (level[lg.target[e]] - level[lg.source[e]] <= 1)
        edgeLength->setEdgeValue(lg.edges[e], static_cast<int>(level[lg.target[e]] - level[lg.source[e]]));
  // Replaced edges are deleted only after every snapshot index has been used, so the snapshot's
  // edges stay valid until then.
  for (edge e : replaced)
    graph->delEdge(e);
  return true;
}

void layOutHierarchyTree(Graph *tree, SizeProperty *sizes, IntegerProperty *edgeLength, float layerSpacing,
                         float nodeSpacing, LayoutProperty *layout) {
  DataSet treeParameters;
  treeParameters.set(layoutParameters::nodeSize.name, sizes);
  treeParameters.set(layoutParameters::edgeLength.name, edgeLength);
  treeParameters.set(layoutParameters::layerSpacing.name, layerSpacing);
  treeParameters.set(layoutParameters::nodeSpacing.name, nodeSpacing);
  // The tree layout uses lengths only when a length property was given.
  treeParameters.set(layoutParameters::useEdgeLength.name, edgeLength != nullptr);
  // Misspelt on purpose, as the drawings have always passed it: the tree layout reads "orthogonal",
  // ignores this entry and keeps its orthogonal bends, which the drawings take for the edges that
  // stand in for loops.
  treeParameters.set("ortogonal", false);
  StringCollection treeOrientation(layoutParameters::orientation.defaultText);
  treeOrientation.setCurrent("vertical");
  treeParameters.set(layoutParameters::orientation.name, treeOrientation);
  std::string message;
  // The message the plugin returns is not read here.
  tree->computeProperty("Hierarchical Tree (R-T Extended)", layout, message, nullptr, &treeParameters);
}

// A breadth-first spanning forest: each component gets a search from its first unseen node, and an
// edge joins the tree when it is the first to reach a node.
Bfs::Bfs(Graph *graph, BooleanProperty *selection) : tree(graph->createSubGraph()), treeEdges(0) {
  GraphSnapshot lg(graph);
  const unsigned n = lg.nbNodes();
  std::vector<char> seen(n, 0), inTree(lg.nbEdges(), 0);
  std::vector<unsigned> queue;
  queue.reserve(n);
  for (unsigned s = 0; s < n; ++s) {
    if (seen[s])
      continue;
    seen[s] = 1;
    queue.push_back(s);
    // head starts at the root just queued, so each search reads only the nodes it added; queue
    // keeps growing across components.
    for (size_t head = queue.size() - 1; head < queue.size(); ++head) {
      unsigned v = queue[head];
      for (unsigned i = lg.incStart[v]; i < lg.incStart[v + 1]; ++i) {
        unsigned e = lg.incEdge[i];
        unsigned w = lg.other(e, v);
        if (!seen[w]) {
          seen[w] = 1;
          inTree[e] = 1;
          ++treeEdges;
          queue.push_back(w);
        }
      }
    }
  }
  // The tree sub-graph holds every node, while the selection marks every node and only the tree
  // edges.
  for (node v : lg.nodes) {
    tree->addExistingNode(v);
    if (selection)
      selection->setNodeValue(v, true);
  }
  for (unsigned e = 0; e < lg.nbEdges(); ++e) {
    if (inTree[e])
      tree->addExistingEdge(lg.edges[e]);
    if (selection)
      selection->setEdgeValue(lg.edges[e], inTree[e] != 0);
  }
}

node graphCenterHeuristic(const Graph *graph) {
  GraphSnapshot lg(graph);
  if (lg.nbNodes() == 0)
    return node();
  std::vector<unsigned> fromStart, fromA, fromB;
  // A double sweep: a is far from node 0 and b is far from a, so a to b is taken as a long path.
  unsigned a = bfs(lg, 0, fromStart);
  unsigned b = bfs(lg, a, fromA);
  bfs(lg, b, fromB);
  // The middle of the path a..b: on a shortest path, distance from a is half the length.
  const unsigned length = fromA[b], half = length / 2;
  // For example, with length 5 and half 2, the node needs distance 2 from a and 3 from b, which
  // puts it on a shortest a to b path. If no node matches, a is returned.
  for (unsigned v = 0; v < lg.nbNodes(); ++v)
    if (fromA[v] == half && fromB[v] == length - half)
      return lg.nodes[v];
  return lg.nodes[a];
}

unsigned int maxDistance(const Graph *graph, node n, MutableContainer<unsigned int> &distance, int direction) {
  GraphSnapshot lg(graph);
  // Every node starts at the node count, so unreached nodes keep that value and reached ones get
  // their distance.
  distance.setAll(lg.nbNodes());
  unsigned s = lg.index(n);
  // A node outside the graph gets 0 and no search.
  if (s == NONE)
    return 0;
  std::vector<unsigned> dist;
  // Any direction other than 0 or 1 is read as both.
  bfs(lg, s, dist, direction == 0 || direction == 1 ? direction : 2);
  unsigned longest = 0;
  for (unsigned v = 0; v < lg.nbNodes(); ++v)
    if (dist[v] != NONE) {
      distance.set(lg.nodes[v].id, dist[v]);
      if (dist[v] > longest)
        longest = dist[v];
    }
  return longest;
}

double averagePathLength(const Graph *graph, PluginProgress *progress) {
  GraphSnapshot lg(graph);
  const unsigned n = lg.nbNodes();
  double sum = 0, pairs = 0;
  std::vector<unsigned> dist;
  for (unsigned s = 0; s < n; ++s) {
    // A stop request ends the loop, and the average then covers only the sources searched so far.
    if (progress && progress->progress(static_cast<int>(s), static_cast<int>(n)) != OBX_CONTINUE)
      break;
    bfs(lg, s, dist);
    for (unsigned v = 0; v < n; ++v)
      if (v != s && dist[v] != NONE) {
        sum += dist[v];
        pairs += 1;
      }
  }
  // A graph with no reachable pair, for example a single node, answers 0.
  return pairs > 0 ? sum / pairs : 0.0;
}

double averageCluster(const Graph *graph) {
  GraphSnapshot lg(graph);
  const unsigned n = lg.nbNodes();
  if (n == 0)
    return 0.0;
  // Marking w with v's number needs no clearing between nodes, and it also skips duplicate
  // neighbours from parallel edges.
  std::vector<unsigned> mark(n, NONE); // mark[w] == v: w is a neighbour of v
  std::vector<unsigned> around;
  double total = 0;
  for (unsigned v = 0; v < n; ++v) {
    around.clear();
    for (unsigned i = lg.incStart[v]; i < lg.incStart[v + 1]; ++i) {
      unsigned w = lg.other(lg.incEdge[i], v);
      if (w != v && mark[w] != v) {
        mark[w] = v;
        around.push_back(w);
      }
    }
    const double k = static_cast<double>(around.size());
    // A node with fewer than two distinct neighbours adds 0, but it still counts in the division
    // by n.
    if (around.size() < 2)
      continue;
    double count = 0;
    for (unsigned x : around)
      for (unsigned i = lg.incStart[x]; i < lg.incStart[x + 1]; ++i) {
        unsigned e = lg.incEdge[i];
        // An edge between two neighbours is met once from each end whose entries hold it; against
        // k(k-1) ordered pairs, a triangle closed on both sides thus scores 1.
        if (mark[lg.source[e]] == v && mark[lg.target[e]] == v && lg.source[e] != v && lg.target[e] != v)
          count += 1;
      }
    total += count / (k * (k - 1));
  }
  return total / n;
}

} // namespace obx
