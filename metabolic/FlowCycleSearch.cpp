#include "FlowCycleSearch.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>

using namespace obx;

/// The moves of one component, computed once from the flow rules, and the state of its walk.
struct FlowCycleSearch::Walk {
  struct Move {
    unsigned int target;
    bool fromReactant;
  };
  struct Frame {
    unsigned int local;
    unsigned int next;
    unsigned int end;
  };
  std::vector<node> nodes;       // local index -> node, in the component's node order
  std::vector<bool> isReaction;  // by local index
  std::vector<Move> moves;
  // Moves of a node entered other than from a reactant ([0]) and from a reactant ([1]); a species
  // has the same moves either way.
  std::vector<unsigned int> first[2], last[2];
  unsigned int start = 0;
  std::vector<Frame> stack;
  std::vector<unsigned int> depth; // position on the stack plus one; 0 when off the stack
  std::vector<node> best;
  bool started = false;
  bool finished = false;

  void push(unsigned int local, bool fromReactant) {
    depth[local] = static_cast<unsigned int>(stack.size()) + 1;
    const int side = fromReactant ? 1 : 0;
    stack.push_back({local, first[side][local], last[side][local]});
  }
};

FlowCycleSearch::FlowCycleSearch(const IntegerProperty *reaction, const IntegerProperty *reversible,
                                 const ReactionMap &reactants, const ReactionMap &products,
                                 unsigned long long budget)
    : reaction(reaction), reversible(reversible), reactants(reactants), products(products), budget(budget) {}

FlowCycleSearch::~FlowCycleSearch() {}

namespace {
bool inSet(const ReactionMap &map, node key, node member) {
  auto it = map.find(key);
  return it != map.end() && it->second.count(member) != 0;
}
} // namespace

void FlowCycleSearch::addComponent(const Graph *component) {
  auto walk = std::make_unique<Walk>();
  std::unordered_map<unsigned int, unsigned int> localOf;
  bool hasStart = false;
  node n;
  forEach(n, component->getAllNodes()) {
    const bool isReaction = reaction != nullptr && reaction->getNodeValue(n) == 1;
    if (!isReaction && !hasStart) {
      walk->start = static_cast<unsigned int>(walk->nodes.size());
      hasStart = true;
    }
    localOf.emplace(n.id, static_cast<unsigned int>(walk->nodes.size()));
    walk->nodes.push_back(n);
    walk->isReaction.push_back(isReaction);
  }
  if (!hasStart)
    return;
  const size_t count = walk->nodes.size();
  for (int side = 0; side < 2; ++side) {
    walk->first[side].assign(count, 0);
    walk->last[side].assign(count, 0);
  }
  walk->depth.assign(count, 0);
  // listedFrom[side][v] is the last species that listed a move to v entered that way.
  std::vector<unsigned int> listedFrom[2];
  listedFrom[0].assign(count, static_cast<unsigned int>(-1));
  listedFrom[1].assign(count, static_cast<unsigned int>(-1));
  // The edge between x and a neighbour: its first edge x -> v, else its first edge v -> x, both
  // read from one walk over x's edges (asking the graph would walk a hub's edges once per
  // neighbour).
  std::vector<edge> firstOut(count), firstIn(count);
  std::vector<unsigned int> neighbours, touched;
  auto isReversible = [this](edge e) { return reversible != nullptr && reversible->getEdgeValue(e) == 1; };

  for (size_t i = 0; i < count; ++i) {
    const node x = walk->nodes[i];
    neighbours.clear();
    touched.clear();
    edge e;
    forEach(e, component->getIncidentEdges(x)) {
      const node source = component->getEdgeSource(e), target = component->getEdgeTarget(e);
      auto local = localOf.find((source == x ? target : source).id);
      if (local == localOf.end())
        continue;
      const unsigned int v = local->second;
      neighbours.push_back(v);
      if (!firstOut[v].isValid() && !firstIn[v].isValid())
        touched.push_back(v);
      if (source == x && !firstOut[v].isValid())
        firstOut[v] = e;
      if (target == x && !firstIn[v].isValid())
        firstIn[v] = e;
    }
    // Whether the walk may go from x to the neighbour v: there is an edge between them, and it is
    // reversible or leaves x.
    auto walkable = [&](unsigned int v) {
      if (firstOut[v].isValid())
        return true;
      return firstIn[v].isValid() && isReversible(firstIn[v]);
    };
    if (walk->isReaction[i]) {
      // Side 1: entered from a reactant, left towards the products; side 0: towards the reactants.
      for (int side = 0; side < 2; ++side) {
        walk->first[side][i] = static_cast<unsigned int>(walk->moves.size());
        const ReactionMap &map = side == 1 ? products : reactants;
        auto it = map.find(x);
        if (it != map.end()) {
          for (node f : it->second) {
            auto local = localOf.find(f.id);
            if (local != localOf.end() && walkable(local->second))
              walk->moves.push_back({local->second, false});
          }
        }
        walk->last[side][i] = static_cast<unsigned int>(walk->moves.size());
      }
    } else {
      const unsigned int begin = static_cast<unsigned int>(walk->moves.size());
      for (unsigned int v : neighbours) {
        if (!walkable(v))
          continue;
        const Walk::Move move{v, inSet(reactants, walk->nodes[v], x)};
        // A neighbour listed again (parallel edges, a loop) would repeat from the same state a walk
        // that has just ended: it can find no longer cycle, so it is listed once.
        unsigned int &seenFrom = listedFrom[move.fromReactant ? 1 : 0][v];
        if (seenFrom != i) {
          seenFrom = static_cast<unsigned int>(i);
          walk->moves.push_back(move);
        }
      }
      walk->first[0][i] = walk->first[1][i] = begin;
      walk->last[0][i] = walk->last[1][i] = static_cast<unsigned int>(walk->moves.size());
    }
    for (unsigned int v : touched)
      firstOut[v] = firstIn[v] = edge();
  }
  walks.push_back(std::move(walk));
}

std::vector<node> FlowCycleSearch::extractCycle(const Walk &walk, unsigned int local) {
  std::vector<node> cycle;
  for (size_t k = walk.stack.size(); k-- > 0;) {
    cycle.push_back(walk.nodes[walk.stack[k].local]);
    if (walk.stack[k].local == local)
      break;
  }
  return cycle;
}

bool FlowCycleSearch::dfs(Walk &walk, unsigned long long allowed) {
  if (walk.finished)
    return true;
  unsigned long long used = 0;
  if (!walk.started) {
    if (allowed == 0)
      return false;
    walk.started = true;
    ++used;
    ++callCount;
    walk.push(walk.start, false);
  }
  while (!walk.stack.empty()) {
    Walk::Frame &top = walk.stack.back();
    if (top.next == top.end) {
      walk.depth[top.local] = 0;
      walk.stack.pop_back();
      continue;
    }
    if (used == allowed)
      return false;
    const Walk::Move move = walk.moves[top.next++];
    ++used;
    ++callCount;
    const unsigned int onStack = walk.depth[move.target];
    if (onStack != 0) {
      const size_t length = walk.stack.size() - (onStack - 1);
      if (length > walk.best.size())
        walk.best = extractCycle(walk, move.target);
    } else {
      walk.push(move.target, move.fromReactant);
    }
  }
  walk.finished = true;
  return true;
}

const std::vector<node> &FlowCycleSearch::run() {
  if (done)
    return result;
  done = true;
  // Smallest components first, each with an equal share of what is left; then the unfinished
  // walks go on, in the same order, with everything left.
  std::vector<size_t> order(walks.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return walks[a]->nodes.size() < walks[b]->nodes.size(); });
  for (size_t k = 0; k < order.size(); ++k) {
    const unsigned long long left = budget - std::min(budget, callCount);
    dfs(*walks[order[k]], left / (order.size() - k));
  }
  for (size_t k : order)
    if (!walks[k]->finished)
      dfs(*walks[k], budget - std::min(budget, callCount));
  for (const auto &walk : walks) {
    if (!walk->finished)
      cut = true;
    if (walk->best.size() > result.size())
      result = walk->best;
  }
  return result;
}
