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

namespace {
constexpr unsigned int RUN = 16;
/// Whether one of RUN edges is a loop.
bool anyLoop(const Graph::EdgeEnds *ends) {
  unsigned int loops = 0;
  for (unsigned int i = 0; i < RUN; ++i)
    loops |= unsigned(ends[i].source.id == ends[i].target.id);
  return loops != 0;
}
} // namespace

class LoopSelection : public BooleanAlgorithm {
public:
  explicit LoopSelection(const PropertyContext &context) : BooleanAlgorithm(context) {}
  ~LoopSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(false);
    // An edge that already reads its answer is left as it is: the same values, without the cost
    // of a write per edge. With false as the edge default, the edges reading true are listed by
    // the property itself and marked in a bit per id, so the pass over the edges reads no value
    // and looks at a mark only for the loops (few, usually).
    std::vector<unsigned int> selected;
    if (!result->edgeIdsHolding(true, selected)) {
      graph->forEdgeEndBlocks([&](const edge *edges, const Graph::EdgeEnds *ends, unsigned int count) {
        for (unsigned int i = 0; i < count; ++i) {
          const bool loop = ends[i].source == ends[i].target;
          if (result->getEdgeValue(edges[i]) != loop)
            result->setEdgeValue(edges[i], loop);
        }
      });
      return true;
    }
    std::vector<uint64_t> marked;
    for (unsigned int id : selected) {
      if ((id >> 6) >= marked.size())
        marked.resize((id >> 6) + 1, 0);
      marked[id >> 6] |= uint64_t(1) << (id & 63);
    }
    // The loops not yet selected are selected, a block at a time; the mark of a loop already
    // selected is taken off, so that the marks left afterwards are the edges selected wrongly
    // (or not the graph's).
    bool yes[Graph::BLOCK], no[Graph::BLOCK];
    std::fill(yes, yes + Graph::BLOCK, true);
    std::fill(no, no + Graph::BLOCK, false);
    graph->forEdgeEndBlocks([&](const edge *edges, const Graph::EdgeEnds *ends, unsigned int count) {
      // In locals: the compiler cannot tell that the writes below leave the vector alone.
      uint64_t *bits = marked.data();
      const size_t words = marked.size();
      edge toSelect[Graph::BLOCK];
      unsigned int selecting = 0;
      for (unsigned int start = 0; start < count; start += RUN) {
        // A run without a loop, the usual case, is passed over after one comparison each, with
        // no branch per edge.
        const unsigned int end = std::min(count, start + RUN);
        if (end - start == RUN && !anyLoop(ends + start))
          continue;
        for (unsigned int i = start; i < end; ++i)
          if (ends[i].source == ends[i].target) {
            const unsigned int id = edges[i].id, word = id >> 6;
            const uint64_t bit = uint64_t(1) << (id & 63);
            if (word < words && (bits[word] & bit))
              bits[word] &= ~bit;
            else
              toSelect[selecting++] = edges[i];
          }
      }
      if (selecting != 0)
        result->setEdgeValues(toSelect, yes, selecting);
    });
    std::vector<edge> toClear;
    for (size_t word = 0; word < marked.size(); ++word)
      for (uint64_t w = marked[word]; w != 0; w &= w - 1) {
        const edge e(static_cast<unsigned int>(word * 64 + __builtin_ctzll(w)));
        if (graph->hasEdge(e))
          toClear.push_back(e);
      }
    for (size_t done = 0; done < toClear.size(); done += Graph::BLOCK)
      result->setEdgeValues(toClear.data() + done, no,
                            static_cast<unsigned int>(std::min<size_t>(Graph::BLOCK, toClear.size() - done)));
    return true;
  }
};

BOOLEANPLUGIN(LoopSelection, "Loop Selection", "Dravon team", "20/01/2003", "Alpha", "1", "0")
