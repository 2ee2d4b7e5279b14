// "Random General Tree": grows a tree from a new root, each node getting fewer than `maxdegree`
// children (c children with a chance of about 2^-(c+1)), growth stopping once the tree has more
// than `maxsize` nodes, and starts again until the tree has at least `minsize` nodes. Edges point
// from parent to child; nodes are made depth first (explicit stack). Seeds the shared generator at
// each run. Refuses bounds that no tree can meet, and gives up after MAX_ATTEMPTS attempts, the
// graph left as it was: bounds that a tree meets only with a vanishing chance (minsize = maxsize =
// 1000 with maxdegree 2: a chain of 1000 nodes where each node has one child with a chance of 1/3)
// would otherwise keep it growing trees for ever.
//
// An attempt is grown as a list of parents, off the graph; only the tree kept (the accepted one,
// or the last one when the reporter ends the attempts) is written into the graph, which is emptied
// first. The trees, their node order and their edge order are those of growing every attempt in
// the graph itself, at a fraction of the cost (most attempts are a handful of nodes).
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"

using namespace obx;

namespace {
namespace randomTreeGeneral {
constexpr ParameterDescriptor<int, unsigned int> minSize{
    "minsize", "10",
    generators::intHelp("This parameter defines the minimal amount of node used to build the randomized tree.")};
constexpr ParameterDescriptor<int, unsigned int> maxSize{
    "maxsize", "100",
    generators::intHelp("This parameter defines the maximal amount of node used to build the randomized tree.")};
constexpr ParameterDescriptor<int, unsigned int> maxDegree{
    "maxdegree", "5",
    generators::intHelp("This parameter defines the maximal degree of node used to build the randomized tree.")};
} // namespace randomTreeGeneral
} // namespace

class RandomTreeGeneral : public ImportModule {
public:
  /// Attempts made before giving up.
  static constexpr unsigned int MAX_ATTEMPTS = 1000000;

  explicit RandomTreeGeneral(ClusterContext context) : ImportModule(context) {
    declare(randomTreeGeneral::minSize);
    declare(randomTreeGeneral::maxSize);
    declare(randomTreeGeneral::maxDegree);
  }

  bool import(const std::string &) override {
    seedRandomFromClock();
    const unsigned int minsize = parameter(dataSet, randomTreeGeneral::minSize);
    const unsigned int maxsize = parameter(dataSet, randomTreeGeneral::maxSize);
    const unsigned int maxdegree = parameter(dataSet, randomTreeGeneral::maxDegree);
    if (!generators::checkSignedRange(*this, randomTreeGeneral::minSize.name, minsize) ||
        !generators::checkSignedRange(*this, randomTreeGeneral::maxSize.name, maxsize) ||
        !generators::checkSignedRange(*this, randomTreeGeneral::maxDegree.name, maxdegree))
      return false;
    if (maxdegree == 0)
      return generators::refuse(*this, randomTreeGeneral::maxDegree.name, 0, "a node needs a degree of at least 1");
    // A node grows only while the graph has at most maxsize nodes, with maxdegree - 1 children.
    const std::uint64_t largest = 1 + static_cast<std::uint64_t>(maxsize) * (maxdegree - 1);
    if (minsize > largest)
      return generators::refuse(*this,
                                generators::quoted(randomTreeGeneral::minSize.name, minsize) + ", " +
                                    generators::quoted(randomTreeGeneral::maxSize.name, maxsize) + ", " +
                                    generators::quoted(randomTreeGeneral::maxDegree.name, maxdegree),
                                "no tree within maxsize and maxdegree is that large");
    // Of the two bounds of the tree's size, the larger is the one at fault.
    const bool wide = maxdegree > maxsize;
    if (largest + maxdegree > generators::MAX_NODES)
      return generators::refuse(*this, wide ? randomTreeGeneral::maxDegree.name : randomTreeGeneral::maxSize.name,
                                wide ? maxdegree : maxsize, "more nodes than a graph can hold");

    bool grown = false; // whether some attempt was made
    for (unsigned int attempt = 1;; ++attempt) {
      if (attempt % 100 == 0 && pluginProgress->progress(((attempt - 1) / 100) % 100, 100) != OBX_CONTINUE)
        break;
      if (attempt > MAX_ATTEMPTS) {
        return generators::refuse(*this, randomTreeGeneral::minSize.name, minsize,
                                  "no tree that large grew in " + std::to_string(MAX_ATTEMPTS) + " attempts");
      }
      growTree(maxsize, static_cast<int>(maxdegree));
      grown = true;
      if (parents.size() + 1 >= minsize)
        break;
    }
    // A cancel keeps nothing; a stop keeps the last attempt's tree.
    return generators::keepLastTree(*this, grown, parents);
  }

private:
  /// Grows one tree into `parents`: the parent of every node but the root, by creation order (the
  /// root is 0, the i-th node made after it is i + 1), each child's whole sub-tree before its next
  /// sibling.
  void growTree(unsigned int maxsize, int maxdegree) {
    parents.clear();
    stack.clear();
    stack.push_back({0, childCount(1, maxsize, maxdegree)});
    while (!stack.empty()) {
      Frame &top = stack.back();
      if (top.childrenLeft == 0) {
        stack.pop_back();
        continue;
      }
      --top.childrenLeft;
      parents.push_back(top.parent);
      const unsigned int child = static_cast<unsigned int>(parents.size());
      stack.push_back({child, childCount(parents.size() + 1, maxsize, maxdegree)});
    }
  }

  /// The children of the node being grown, the tree having `nodes` nodes: none past maxsize nodes,
  /// else k modulo maxdegree for the smallest k with 32767 / 2^(k+1) not above a draw.
  static int childCount(std::size_t nodes, unsigned int maxsize, int maxdegree) {
    if (nodes > maxsize)
      return 0;
    const double r = randomDraw();
    int k = 0;
    while (RANDOM_DRAW_MAX / std::pow(2.0, k + 1) > r)
      ++k;
    return k % maxdegree;
  }

  struct Frame {
    unsigned int parent; // by creation order
    int childrenLeft;
  };
  std::vector<unsigned int> parents; // the last grown tree
  std::vector<Frame> stack;
};

IMPORTPLUGINOFGROUP(RandomTreeGeneral, "Random General Tree", "", "16/02/2001", "0", "1", "0", "Graphs")
