// "Segment": for every node of a directed acyclic graph, the number of edges of the longest chain
// that starts at it or below it, a chain being a downward path whose inner nodes have exactly one
// outgoing edge; a leaf has 0. Per node two integers are kept: the chain length (one more than
// its successor's for a node with exactly one outgoing edge, 0 for a leaf or a node with two or
// more) and the longest segment (the greatest, over its successors c, of chain(c) + 1 and
// segment(c)). Each node is computed once, after its successors (a post-order walk with an
// explicit stack), so a graph with exponentially many paths costs no more than its size; every
// edge gets 0. Time O(n + m); memory O(n + m). No parameters. Refuses a graph with a directed
// cycle or a loop with "The Graph must be Acyclic" and empties the explanation when it accepts.
#include <vector>

#include <ombrix/DoubleProperty.h>

#include "AcyclicSweep.h"

using namespace obx;

class SegmentMetric : public AcyclicSweep {
public:
  explicit SegmentMetric(const PropertyContext &context)
      : AcyclicSweep(context, "The Graph must be Acyclic", EmptiesExplanation) {}

  /// Below one node: the chain that starts at it and the longest segment.
  struct Run {
    unsigned chain, segment;
  };

  bool sweep(const GraphSnapshot &g) override {
    const std::vector<Run> runs = bottomUp<Run>(g, [&g](unsigned v, const std::vector<Run> &below) {
      unsigned length = 0, longest = 0;
      for (unsigned i = g.incStart[v]; i < g.incStart[v + 1]; ++i) {
        const Run &c = below[g.neighbour[i]];
        const unsigned k = c.chain + 1;
        if (k > length)
          length = k;
        const unsigned b = k > c.segment ? k : c.segment;
        if (b > longest)
          longest = b;
      }
      return Run{g.degree(v) > 1 ? 0 : length, longest};
    });
    for (unsigned v = 0; v < g.nbNodes(); ++v)
      result->setNodeValue(g.nodes[v], runs[v].segment);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(SegmentMetric, "Segment", "Dravon team", "19/02/2000", "Alpha", "1", "0", "Tree")
