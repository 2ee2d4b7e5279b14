// "Uniform Random Binary Tree": grows a tree from a new root, each node getting two children or
// none with an even chance, and starts again from an empty graph until the tree has an odd node
// count between `minsize` - 2 and `maxsize` + 2. Edges point from parent to child; nodes are made
// depth first (explicit stack). Seeds the shared generator at each run. Refuses bounds that no
// tree can meet, which would make the attempts go on for ever.
#include <algorithm>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"

using namespace obx;

namespace {
namespace randomTree {
constexpr ParameterDescriptor<int, unsigned int> minSize{
    "minsize", "100",
    generators::intHelp("This parameter defines the minimal amount of node used to build the randomized tree.")};
constexpr ParameterDescriptor<int, unsigned int> maxSize{
    "maxsize", "1000",
    generators::intHelp("This parameter defines the maximal amount of node used to build the randomized tree.")};
} // namespace randomTree
} // namespace

class RandomTree : public ImportModule {
public:
  explicit RandomTree(ClusterContext context) : ImportModule(context) {
    declare(randomTree::minSize);
    declare(randomTree::maxSize);
  }

  bool import(const std::string &) override {
    seedRandomFromClock();
    const unsigned int minsize = parameter(dataSet, randomTree::minSize);
    const unsigned int maxsize = parameter(dataSet, randomTree::maxSize);
    if (!generators::checkSignedRange(*this, randomTree::minSize.name, minsize) ||
        !generators::checkSignedRange(*this, randomTree::maxSize.name, maxsize))
      return false;
    // An accepted tree has an odd count in [max(1, minsize - 2), maxsize + 2].
    const std::uint64_t lowest = std::max<std::uint64_t>(1, minsize >= 2 ? minsize - 2 : 0);
    const std::uint64_t highest = static_cast<std::uint64_t>(maxsize) + 2;
    const std::uint64_t firstOdd = lowest | 1;
    if (firstOdd > highest)
      return generators::refuse(*this,
                                generators::quoted(randomTree::minSize.name, minsize) + ", " +
                                    generators::quoted(randomTree::maxSize.name, maxsize),
                                "no binary tree has an odd node count within the bounds");
    // An attempt may grow to maxsize + 4 nodes before it is given up; the stack holds at most one
    // second child for every two nodes.
    const std::uint64_t largest = highest + 2;
    if (!generators::checkFits(*this, randomTree::maxSize.name, maxsize,
                               {largest, largest - 1, largest / 2.0L * sizeof(node)}))
      return false;

    for (unsigned int attempt = 0;; ++attempt) {
      if (pluginProgress->progress(attempt % 100, 100) != OBX_CONTINUE)
        break;
      graph->delAllElements();
      const bool grown = buildNode(graph->addNode(), maxsize);
      if (grown && (minsize < 2 || graph->nbNodes() >= minsize - 2))
        break;
    }
    return pluginProgress->progress(100, 100) != OBX_CANCEL;
  }

  /// Grows the tree below n: false when it passes maxsize + 2 nodes. The first child's sub-tree is
  /// grown before the second child's, as a recursive growth would.
  bool buildNode(node n, unsigned int maxsize) {
    std::vector<node> secondChildren;
    node current = n;
    for (;;) {
      if (graph->nbNodes() > static_cast<std::uint64_t>(maxsize) + 2)
        return false;
      if (randomDraw() <= 0x3fff) { // a leaf: go on with the latest second child still to grow
        if (secondChildren.empty())
          return true;
        current = secondChildren.back();
        secondChildren.pop_back();
        continue;
      }
      const node first = graph->addNode();
      const node second = graph->addNode();
      graph->addEdge(current, first);
      graph->addEdge(current, second);
      secondChildren.push_back(second);
      current = first;
    }
  }
};

IMPORTPLUGINOFGROUP(RandomTree, "Uniform Random Binary Tree", "", "16/02/2001", "0", "1", "0", "Graphs")
