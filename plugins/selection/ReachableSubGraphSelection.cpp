// "ReachableSubGraph": selects the nodes within "distance" edges of a starting node, walking
// along edge directions ("direction" 0), against them (1) or both ways (any other value), and
// then every edge whose two ends are selected (loops and edges against the walk included).
//
// The selection is the union of the balls around the starting nodes, so one breadth-first search
// from all of them at once, stopped at the distance, gives it. The starting nodes are copied
// before the result is cleared, so the plug-in may start from the selection it writes into
// (its natural use: "viewSelection" into "viewSelection").
// Time and memory proportional to the nodes reached and their edges, not to the graph (a
// starting selection whose node default is true is read node by node).
//
// Parameters: "direction" (int, default 0); "startingnodes" (selection, default the graph's
// "viewSelection", made on the graph when absent; an entry holding no selection selects nothing);
// "distance" (int, default 5; a negative distance means no limit). Accepts every graph.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

#include "MarkedNodes.h"

using namespace obx;

namespace {
namespace reachable {
constexpr ParameterDescriptor<int> direction{
    "direction", "0",
    ParameterHelp("int", "This parameter defines the navigation direction. Following values are corrects "
                         ":<ul><li>0: follow ouput edges (directed);</li><li>1: follow input edges "
                         "(reverse-directed);</li><li>2: all edges (undirected).</li></ul>")
        .values("{0,1,2}")};
// An entry holding no selection asks for no starting node.
constexpr ParameterDescriptor<BooleanProperty> startingNodes =
    ParameterDescriptor<BooleanProperty>{
        "startingnodes", "viewSelection",
        ParameterHelp("Selection", "This parameter defines the starting set of nodes used to walk in the graph.")
            .defaultRowText("\"viewSelection\"")}
        .readingNoneFromEmptyEntry();
// The help has always said 10 while the plug-in starts from 5.
constexpr ParameterDescriptor<int> distance{
    "distance", "5",
    ParameterHelp("int", "This parameter defines the maximal distance of reachable nodes.")
        .values("[0,1000000]")
        .defaultRowText("10")};
} // namespace reachable
} // namespace

namespace {
/// The node ids reached so far: open addressing over a table of two to four slots per id, so
/// that it costs what the walk reaches, never the graph's size.
class ReachedIds {
  static constexpr unsigned int FREE = ~0u; // no node has the all-ones id

public:
  ReachedIds() { allocate(64); }
  /// Adds the id; answers whether it was new.
  bool insert(unsigned int id) {
    unsigned int s = home(id);
    for (; slots[s] != FREE; s = (s + 1) & mask)
      if (slots[s] == id)
        return false;
    if ((count + 1) * 2 > mask + 1) {
      grow();
      for (s = home(id); slots[s] != FREE; s = (s + 1) & mask) {
      }
    }
    slots[s] = id;
    ++count;
    return true;
  }
  bool contains(unsigned int id) const {
    for (unsigned int s = home(id);; s = (s + 1) & mask) {
      if (slots[s] == id)
        return true;
      if (slots[s] == FREE)
        return false;
    }
  }

private:
  unsigned int home(unsigned int id) const { return static_cast<unsigned int>((id * 0x9E3779B97F4A7C15ull) >> shift); }
  void allocate(unsigned int capacity) {
    slots.assign(capacity, FREE);
    mask = capacity - 1;
    shift = 64;
    for (unsigned int c = capacity; c > 1; c >>= 1)
      --shift;
  }
  void grow() {
    std::vector<unsigned int> old;
    old.swap(slots);
    allocate(static_cast<unsigned int>(old.size()) * 2);
    for (unsigned int id : old)
      if (id != FREE) {
        unsigned int s = home(id);
        while (slots[s] != FREE)
          s = (s + 1) & mask;
        slots[s] = id;
      }
  }
  std::vector<unsigned int> slots;
  unsigned int mask = 0, shift = 64, count = 0;
};

/// Writes true for every listed element, a block of writes at a time. The
/// property's store keeps values in a plain array over their id range once they fill a good
/// share of it, and writes inside that range cost next to nothing, while the first writes of a
/// range in any order, or each write past its end in ascending order, go through the store's
/// switching rule. So elements that fill a good share of their range go in ascending order by
/// runs of RUN, each run's largest first: one write in RUN moves the end of the range. Sparser
/// elements end in a table whatever their order, and go in the list's order.
template <typename Element, typename Reserve, typename Write>
void writeTrue(std::vector<Element> &elements, Reserve reserve, Write write) {
  constexpr size_t RUN = 64;
  if (elements.empty())
    return;
  unsigned int lowest = elements[0].id, highest = lowest;
  for (Element x : elements) {
    lowest = std::min(lowest, x.id);
    highest = std::max(highest, x.id);
  }
  const size_t range = size_t(highest - lowest) + 1;
  if (range <= 20 * elements.size()) {
    // Sorted through a bit per id of the range: time in the range, at most 20 per element.
    std::vector<uint64_t> bits((range + 63) / 64, 0);
    for (Element x : elements)
      bits[(x.id - lowest) >> 6] |= uint64_t(1) << ((x.id - lowest) & 63);
    size_t k = 0;
    for (size_t w = 0; w < bits.size(); ++w)
      for (uint64_t word = bits[w]; word != 0; word &= word - 1)
        elements[k++] = Element(lowest + static_cast<unsigned int>(w * 64 + __builtin_ctzll(word)));
    elements.resize(k); // an element listed twice is written once
    for (size_t i = 0; i < elements.size(); i += RUN) {
      const auto first = elements.begin() + static_cast<std::ptrdiff_t>(i);
      const auto last = elements.begin() + static_cast<std::ptrdiff_t>(std::min(elements.size(), i + RUN));
      std::rotate(first, last - 1, last);
    }
    reserve(Element(lowest), Element(highest));
  }
  static const std::array<bool, Graph::BLOCK> trues = [] {
    std::array<bool, Graph::BLOCK> all;
    all.fill(true);
    return all;
  }();
  for (size_t i = 0; i < elements.size(); i += Graph::BLOCK)
    write(elements.data() + i, trues.data(),
          static_cast<unsigned int>(std::min<size_t>(Graph::BLOCK, elements.size() - i)));
}
} // namespace

class ReachableSubGraphSelection : public BooleanAlgorithm {
public:
  explicit ReachableSubGraphSelection(const PropertyContext &context) : BooleanAlgorithm(context) {
    declare(reachable::direction);
    declare(reachable::startingNodes);
    declare(reachable::distance);
  }
  ~ReachableSubGraphSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    const int distance = parameter(dataSet, reachable::distance);
    const int direction = parameter(dataSet, reachable::direction);
    BooleanProperty *start = parameter(dataSet, reachable::startingNodes, graph);

    // Starting nodes, read before the result is cleared.
    ReachedIds reached;
    std::vector<node> nodes; // in the order they are reached
    if (start != nullptr)
      forSelectedNodes(graph, start, [&](node n) {
        if (reached.insert(n.id))
          nodes.push_back(n);
      });

    // Breadth-first search from every starting node at once, one distance layer at a time,
    // walking the edges of a whole layer in the walking direction with their far ends. Every
    // edge walked from a node of an inner layer joins the sub-graph (its far end joins too); the
    // last layer is walked once the search is over, keeping the edges whose far end was
    // reached. An edge between two reached nodes is among the walked edges of one of them (along
    // or against the edges: exactly one; both ways: each end), so every one is found.
    const Graph::Incidence incidence = direction == 0   ? Graph::Incidence::Outgoing
                                       : direction == 1 ? Graph::Incidence::Incoming
                                                        : Graph::Incidence::All;
    std::vector<edge> edges;
    std::vector<node> ends;
    const unsigned int limit = static_cast<unsigned int>(distance);
    size_t head = 0;
    for (unsigned int depth = 0; head < nodes.size() && depth < limit; ++depth) {
      const size_t layerEnd = nodes.size();
      ends.clear();
      graph->appendIncidences(nodes.data() + head, layerEnd - head, incidence, edges, ends);
      head = layerEnd;
      for (node m : ends)
        if (reached.insert(m.id))
          nodes.push_back(m);
    }
    if (head < nodes.size()) {
      std::vector<edge> walked;
      ends.clear();
      graph->appendIncidences(nodes.data() + head, nodes.size() - head, incidence, walked, ends);
      for (size_t i = 0; i < walked.size(); ++i)
        if (reached.contains(ends[i].id))
          edges.push_back(walked[i]);
    }

    result->setAllEdgeValue(false);
    result->setAllNodeValue(false);
    writeTrue(
        nodes, [this](node lowest, node highest) { result->reserveNodeValues(lowest, highest); },
        [this](const node *n, const bool *v, unsigned int k) { result->setNodeValues(n, v, k); });
    writeTrue(
        edges, [this](edge lowest, edge highest) { result->reserveEdgeValues(lowest, highest); },
        [this](const edge *e, const bool *v, unsigned int k) { result->setEdgeValues(e, v, k); });
    return true;
  }
};

BOOLEANPLUGIN(ReachableSubGraphSelection, "ReachableSubGraph", "Dravon team", "01/12/1999", "Alpha", "1", "0")
