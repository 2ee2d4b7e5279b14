// "Spanning Forest": selects every node and, of the edges, those by which a breadth-first walk
// along edge directions first reaches a node: a forest of directed trees.
//
// The walk starts from the nodes that the graph's "viewSelection" marks, when the graph sees such
// a selection (read before anything is written, so the plug-in may write into "viewSelection"
// itself). Then, while nodes are left unreached, roots are chosen: first every unreached node
// without incoming edges, all at once in node order; once those are gone, one node at a time, the
// unreached node of least in-degree, then greatest out-degree, then first in node order. Edges
// are examined once, when their source leaves the queue: a loop, a second parallel edge and every
// edge into a node reached earlier become false.
//
// In-degrees and out-degrees do not change during the run and no unreached node has in-degree 0
// after the first choice, so the later roots come from one list sorted once by those keys. The
// reached flags are kept in a private table: no property of the graph is touched but the result.
// Time O((n + m) + n log n); memory O(n). No parameters; accepts every graph.
#include <algorithm>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class SpanningTreeSelection : public BooleanAlgorithm {
public:
  explicit SpanningTreeSelection(const PropertyContext &context) : BooleanAlgorithm(context) {}
  ~SpanningTreeSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    const GraphSnapshot numbering(graph, GraphSnapshot::NodesOnly, GraphSnapshot::WithoutEdges);
    const unsigned int count = numbering.nbNodes();
    std::vector<char> reached(count, 0);
    std::vector<unsigned int> queue;
    queue.reserve(count);
    size_t head = 0;
    auto reach = [&](unsigned int i) {
      reached[i] = 1;
      queue.push_back(i);
    };

    // Starting nodes, before the result is written.
    if (graph->hasProperty("viewSelection")) {
      BooleanProperty *start = dynamic_cast<BooleanProperty *>(graph->getProperty("viewSelection"));
      if (start != nullptr)
        for (unsigned int i = 0; i < count; ++i)
          if (start->getNodeValue(numbering.nodes[i]))
            reach(i);
    }
    result->setAllEdgeValue(true);
    result->setAllNodeValue(true);

    auto walk = [&]() {
      while (head < queue.size()) {
        const node u = numbering.nodes[queue[head++]];
        edge e;
        forEach(e, graph->getOutgoingEdges(u)) {
          const unsigned int t = numbering.index(graph->getEdgeTarget(e));
          if (reached[t])
            result->setEdgeValue(e, false);
          else
            reach(t);
        }
      }
    };
    walk();

    // Every unreached source becomes a root of the same pass.
    for (unsigned int i = 0; i < count; ++i)
      if (!reached[i] && graph->inDegree(numbering.nodes[i]) == 0)
        reach(i);
    walk();

    // Then one root per tree: least in-degree, greatest out-degree, first in node order.
    struct Candidate {
      unsigned int in, out, position;
    };
    std::vector<Candidate> rest;
    for (unsigned int i = 0; i < count; ++i)
      if (!reached[i])
        rest.push_back({graph->inDegree(numbering.nodes[i]), graph->outDegree(numbering.nodes[i]), i});
    std::sort(rest.begin(), rest.end(), [](const Candidate &a, const Candidate &b) {
      if (a.in != b.in)
        return a.in < b.in;
      if (a.out != b.out)
        return a.out > b.out;
      return a.position < b.position;
    });
    for (const Candidate &c : rest) {
      if (reached[c.position])
        continue;
      reach(c.position);
      walk();
    }
    return true;
  }
};

BOOLEANPLUGIN(SpanningTreeSelection, "Spanning Forest", "Dravon team", "01/12/1999", "Alpha", "1", "0")
