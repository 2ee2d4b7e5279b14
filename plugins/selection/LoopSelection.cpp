// "Loop Selection": selects the loops (edges whose source is their target) and no node. Every
// node value of the result becomes false; of the edges only the graph's own are written, so a
// run on a sub-graph into an ancestor's property leaves the other edges as they were.
// Time O(n + m). No parameters; accepts every graph.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class LoopSelection : public BooleanAlgorithm {
public:
  explicit LoopSelection(const PropertyContext &context) : BooleanAlgorithm(context) {}
  ~LoopSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(false);
    // An edge that already reads its answer is left as it is: the same values, without the cost
    // of a write per edge (a selection has no write hook, and observers are told once anyway,
    // after the run, by the computation that holds them). With false as the edge default, the
    // edges reading true are listed by the property itself and marked in a bit per id, so the
    // pass over the edges reads no value.
    std::vector<unsigned int> selected;
    if (result->edgeIdsHolding(true, selected)) {
      std::vector<uint64_t> reads(selected.empty() ? 0 : *std::max_element(selected.begin(), selected.end()) / 64 + 1, 0);
      for (unsigned int id : selected)
        reads[id >> 6] |= uint64_t(1) << (id & 63);
      graph->forEdgeBlocks([&](const edge *edges, const node *sources, const node *targets, unsigned int count) {
        // In locals: the compiler cannot tell that the writes below leave the vector alone.
        const uint64_t *bits = reads.data();
        const size_t words = reads.size();
        for (unsigned int i = 0; i < count; ++i) {
          const unsigned int id = edges[i].id;
          const bool selectedNow = (id >> 6) < words && ((bits[id >> 6] >> (id & 63)) & 1u);
          if ((sources[i] == targets[i]) != selectedNow)
            result->setEdgeValue(edges[i], !selectedNow);
        }
      });
    } else {
      graph->forEdgeBlocks([&](const edge *edges, const node *sources, const node *targets, unsigned int count) {
        for (unsigned int i = 0; i < count; ++i) {
          const bool loop = sources[i] == targets[i];
          if (result->getEdgeValue(edges[i]) != loop)
            result->setEdgeValue(edges[i], loop);
        }
      });
    }
    return true;
  }
};

BOOLEANPLUGIN(LoopSelection, "Loop Selection", "Dravon team", "20/01/2003", "Alpha", "1", "0")
