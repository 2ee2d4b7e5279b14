#include <ombrix/SimpleTest.h>

#include <algorithm>
#include <utility>

#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>

namespace obx {

namespace {
/// Multiple edges and loops in the graph's edge order. A pair is told apart by the local indices
/// of its ends, smaller first; the first edge met of each pair is kept.
void listNonSimple(const Graph *graph, std::vector<edge> *multiple, std::vector<edge> *loops, bool &simple) {
  GraphSnapshot lg(graph);
  simple = true;
  std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>> pairs; // ((a, b), edge index)
  pairs.reserve(lg.nbEdges());
  for (unsigned e = 0; e < lg.nbEdges(); ++e) {
    if (lg.isLoop(e)) {
      simple = false;
      continue;
    }
    unsigned a = std::min(lg.source[e], lg.target[e]), b = std::max(lg.source[e], lg.target[e]);
    pairs.push_back({{a, b}, e});
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<bool> isMultiple(lg.nbEdges(), false);
  for (size_t i = 1; i < pairs.size(); ++i)
    if (pairs[i].first == pairs[i - 1].first) {
      isMultiple[pairs[i].second] = true;
      simple = false;
    }
  for (unsigned e = 0; e < lg.nbEdges(); ++e) {
    if (lg.isLoop(e)) {
      if (loops)
        loops->push_back(lg.edges[e]);
    } else if (isMultiple[e] && multiple) {
      multiple->push_back(lg.edges[e]);
    }
  }
}
} // namespace

bool SimpleTest::isSimple(const Graph *graph) { return simpleTest(graph); }

bool SimpleTest::simpleTest(const Graph *graph, std::vector<edge> *multipleEdges, std::vector<edge> *loops) {
  bool simple;
  listNonSimple(graph, multipleEdges, loops, simple);
  return simple;
}

void SimpleTest::makeSimple(Graph *graph, std::vector<edge> &removed) {
  std::vector<edge> multiple, loops;
  bool simple;
  listNonSimple(graph, &multiple, &loops, simple);
  if (simple)
    return;
  // One list in the graph's edge order.
  std::vector<edge> all;
  OwnedIterator<edge> it(graph->getAllEdges());
  std::vector<edge> order;
  while (it->hasNext())
    order.push_back(it->next());
  std::vector<edge> marked(multiple);
  marked.insert(marked.end(), loops.begin(), loops.end());
  std::sort(marked.begin(), marked.end());
  for (edge e : order)
    if (std::binary_search(marked.begin(), marked.end(), e))
      all.push_back(e);
  for (edge e : all) {
    graph->delEdge(e);
    removed.push_back(e);
  }
}

} // namespace obx
