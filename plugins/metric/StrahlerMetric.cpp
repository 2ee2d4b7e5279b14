// "Strahler": a number per node that grows with the complexity of what the node reaches along edge
// directions: the registers and the stack depth that a depth-first evaluation of the node needs,
// reading the graph as an expression whose successors are evaluated one after the other, the most
// demanding first. On a tree whose edges point away from the root, the register count is the
// Strahler number of the subtree (1 for a leaf, 2 for a node with two leaf successors; a node
// with three leaf successors needs 3). Back edges and self-loops close cycles and cost stack cells.
// After A. P. Ershov's register need of expression trees, extended to graphs with a stack.
//
// Parameters: "All nodes" (bool, default false): false runs one search forest rooted at the nodes
// in getAllNodes order, so values on graphs that are not trees depend on that order; true runs a
// fresh search from every node (O(n (n + m)) time) and asks the progress reporter before writing
// each node's value. "Type" (all;registers;stacks;, default all): the value is
// sqrt(registers^2 + stacks^2), the registers or the stacks; any other index writes nothing.
// One search takes O(n + m log d) time and O(n + m) memory; it keeps its pending nodes on an
// explicit stack, so paths of any length are fine. Edge values are never written; a cancel makes
// the run fail.
#include <algorithm>
#include <cmath>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/StringCollection.h>

using namespace obx;

namespace {

/// What evaluating a node needs: registers, stack cells, and the stack cells still in use when
/// its evaluation ends (one per back edge from its search subtree to a node above it).
struct Strahler {
  int registers = 1;
  int stacks = 0;
  int usedStack = 0;
};

/// What one successor asks of the stack: cells needed beyond those it keeps, and cells it keeps.
struct StackEval {
  int need;
  int kept;
};

struct GreaterStackEval {
  bool operator()(const StackEval &a, const StackEval &b) const { return a.need > b.need; }
};

/// The state of one search forest over a snapshot of the successors.
class StrahlerSearch {
public:
  explicit StrahlerSearch(const GraphSnapshot &g)
      : g(g), visited(g.nbNodes(), 0), finished(g.nbNodes(), 0), hasRecord(g.nbNodes(), 0),
        dfsNumber(g.nbNodes(), 0), cycleEnds(g.nbNodes(), 0), cachedValues(g.nbNodes()) {}

  bool isFinished(unsigned n) const { return finished[n] != 0; }
  void clearCycleEnds(unsigned n) { cycleEnds[n] = 0; }
  /// The record of a node: what its search found, or (1, 0, 0) when it has none.
  Strahler record(unsigned n) const { return hasRecord[n] ? cachedValues[n] : Strahler(); }

  /// Evaluates root and everything the search reaches from it.
  void topSortStrahler(unsigned root) {
    enter(root);
    while (!frames.empty()) {
      Frame &f = frames.back();
      const unsigned n = f.node;
      if (f.entry == g.incStart[n] + g.degree(n)) {
        const Strahler r = close(f);
        frames.pop_back();
        if (!frames.empty())
          treeEdgeDone(frames.back().node, r);
        continue;
      }
      const unsigned m = g.neighbour[f.entry++];
      if (!visited[m]) {
        cycleEnds[n] = 0;
        enter(m); // invalidates f
      } else if (!finished[m]) {
        if (m == n) {
          evals.push_back(StackEval{1, 0});
        } else {
          cycleEnds[m] += 1;
          evals.push_back(StackEval{0, 1});
        }
        registerNeeds.push_back(1);
      } else if (dfsNumber[m] < dfsNumber[n]) {
        const Strahler c = record(m);
        registerNeeds.push_back(c.registers);
        evals.push_back(StackEval{c.stacks, 0});
      } else {
        registerNeeds.push_back(record(m).registers);
      }
    }
  }

  /// Forgets everything the searches so far wrote.
  void clear() {
    for (unsigned n : touched) {
      visited[n] = finished[n] = hasRecord[n] = 0;
      dfsNumber[n] = cycleEnds[n] = 0;
    }
    touched.clear();
    dfsCounter = 0;
  }

private:
  struct Frame {
    unsigned node;
    unsigned entry;      // next successor to look at
    size_t firstNeed;    // this node's entries in registerNeeds and evals
    size_t firstEval;
  };

  void enter(unsigned n) {
    visited[n] = 1;
    touched.push_back(n);
    dfsNumber[n] = dfsCounter++;
    if (g.degree(n) == 0) {
      // A leaf: registers 1, stacks 0, and no record of its own.
      finished[n] = 1;
      if (!frames.empty())
        treeEdgeDone(frames.back().node, Strahler());
      return;
    }
    frames.push_back(Frame{n, g.incStart[n], registerNeeds.size(), evals.size()});
  }

  // The tree edge from n has returned r.
  void treeEdgeDone(unsigned n, const Strahler &r) {
    registerNeeds.push_back(r.registers);
    evals.push_back(StackEval{r.stacks - r.usedStack + cycleEnds[n], r.usedStack - cycleEnds[n]});
  }

  // All successors of f's node are done: its record from its two lists, which are then dropped.
  Strahler close(const Frame &f) {
    Strahler r;
    std::stable_sort(evals.begin() + static_cast<long>(f.firstEval), evals.end(), GreaterStackEval());
    r.stacks = 0;
    r.usedStack = 0;
    for (size_t k = f.firstEval; k < evals.size(); ++k) {
      r.stacks = std::max(r.stacks, evals[k].need + evals[k].kept) - evals[k].kept;
      r.usedStack += evals[k].kept;
    }
    r.stacks += r.usedStack;
    std::sort(registerNeeds.begin() + static_cast<long>(f.firstNeed), registerNeeds.end());
    r.registers = 0;
    int free = 0;
    for (size_t k = registerNeeds.size(); k-- > f.firstNeed;) {
      const int v = registerNeeds[k];
      if (v > free) {
        r.registers += v - free;
        free = v - 1;
      } else {
        --free;
      }
    }
    registerNeeds.resize(f.firstNeed);
    evals.resize(f.firstEval);
    finished[f.node] = 1;
    hasRecord[f.node] = 1;
    cachedValues[f.node] = r;
    return r;
  }

  const GraphSnapshot &g;
  std::vector<char> visited, finished, hasRecord;
  std::vector<int> dfsNumber, cycleEnds;
  std::vector<Strahler> cachedValues;
  int dfsCounter = 0;
  std::vector<unsigned> touched;
  std::vector<Frame> frames;
  std::vector<int> registerNeeds; // the register needs of every node on the search path, in turn
  std::vector<StackEval> evals;
};

} // namespace

namespace strahler {
constexpr ParameterDescriptor<bool> allNodes{
    "All nodes", "false",
    ParameterHelp("bool", "If true the strahler number will be computed for each node, it means that a spanning tree "
                          "will be recomputed for each nodes complexity o(n^2).")
        .values("true, false")};
constexpr ParameterDescriptor<StringCollection> type{
    "Type", "all;registers;stacks;",
    ParameterHelp("String Collection", "This parameter enables to choose the type of computation")
        .values("all <BR> registers<BR> stacks")
        .defaultRowText("all")
        .capitalisedValuesLabel()};
} // namespace strahler

class StrahlerMetric : public DoubleAlgorithm {
public:
  explicit StrahlerMetric(const PropertyContext &context) : DoubleAlgorithm(context), allNodes(false) {
    declare(strahler::allNodes);
    declare(strahler::type);
  }
  ~StrahlerMetric() override {}

  bool check(std::string &explanation) override {
    explanation = "";
    return true;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    allNodes = parameter(dataSet, strahler::allNodes);
    const unsigned type = parameter(dataSet, strahler::type).getCurrent();
    const GraphSnapshot g(graph, GraphSnapshot::OutNeighbours, GraphSnapshot::WithoutEdges);
    StrahlerSearch search(g);
    const int nodeCount = static_cast<int>(graph->nbNodes());
    for (unsigned n = 0; n < g.nbNodes(); ++n) {
      search.clearCycleEnds(n);
      if (!search.isFinished(n))
        search.topSortStrahler(n);
      if (allNodes) {
        if (pluginProgress != nullptr && pluginProgress->progress(static_cast<int>(n), nodeCount) != OBX_CONTINUE)
          break;
        writeValue(g.nodes[n], search.record(n), type);
        search.clear();
      }
    }
    if (!allNodes)
      for (unsigned n = 0; n < g.nbNodes(); ++n)
        writeValue(g.nodes[n], search.record(n), type);
    return pluginProgress == nullptr || pluginProgress->state() != OBX_CANCEL;
  }

private:
  void writeValue(node n, const Strahler &r, unsigned type) {
    switch (type) {
    case 0:
      result->setNodeValue(n, std::sqrt(double(r.registers) * r.registers + double(r.stacks) * r.stacks));
      break;
    case 1:
      result->setNodeValue(n, r.registers);
      break;
    case 2:
      result->setNodeValue(n, r.stacks);
      break;
    default:
      break;
    }
  }

  bool allNodes;
};

DOUBLEPLUGINOFGROUP(StrahlerMetric, "Strahler", "Dravon team", "06/04/2000", "Alpha", "1", "0", "Graph")
