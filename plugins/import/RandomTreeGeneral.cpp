// "Random General Tree": grows a tree from a new root, each node getting fewer than `maxdegree`
// children (c children with a chance of about 2^-(c+1)), growth stopping once the graph has more
// than `maxsize` nodes, and starts again from an empty graph until the tree has at least `minsize`
// nodes. Edges point from parent to child; nodes are made depth first (explicit stack). Seeds the
// shared generator at each run. Refuses bounds that no tree can meet.
#include <cmath>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"

using namespace obx;

class RandomTreeGeneral : public ImportModule {
public:
  explicit RandomTreeGeneral(ClusterContext context) : ImportModule(context) {
    declare<int>("minsize", "10",
                 generators::intHelp("This parameter defines the minimal amount of node used to build the randomized tree."));
    declare<int>("maxsize", "100",
                 generators::intHelp("This parameter defines the maximal amount of node used to build the randomized tree."));
    declare<int>("maxdegree", "5",
                 generators::intHelp("This parameter defines the maximal degree of node used to build the randomized tree."));
  }

  bool import(const std::string &) override {
    seedRandomFromClock();
    const unsigned int minsize = parameter<unsigned int>(dataSet, "minsize");
    const unsigned int maxsize = parameter<unsigned int>(dataSet, "maxsize");
    const unsigned int maxdegree = parameter<unsigned int>(dataSet, "maxdegree");
    if (!generators::checkSignedRange(*this, "minsize", minsize) ||
        !generators::checkSignedRange(*this, "maxsize", maxsize) ||
        !generators::checkSignedRange(*this, "maxdegree", maxdegree))
      return false;
    if (maxdegree == 0)
      return generators::refuse(*this, "maxdegree", 0, "a node needs a degree of at least 1");
    // A node grows only while the graph has at most maxsize nodes, with maxdegree - 1 children.
    const std::uint64_t largest = 1 + static_cast<std::uint64_t>(maxsize) * (maxdegree - 1);
    if (minsize > largest)
      return generators::refuse(*this, "minsize", minsize, "no tree within maxsize and maxdegree is that large");
    if (largest + maxdegree > generators::MAX_NODES)
      return generators::refuse(*this, "maxsize", maxsize, "more nodes than a graph can hold");

    for (unsigned int attempt = 1;; ++attempt) {
      if (attempt % 100 == 0 && pluginProgress->progress(((attempt - 1) / 100) % 100, 100) != OBX_CONTINUE)
        break;
      graph->delAllElements();
      buildNode(graph->addNode(), maxsize, static_cast<int>(maxdegree));
      if (graph->nbNodes() >= minsize)
        break;
    }
    return pluginProgress->progress(100, 100) != OBX_CANCEL;
  }

  /// Grows the tree below n, each child's whole sub-tree before its next sibling. Always true.
  bool buildNode(node n, unsigned int maxsize, int maxdegree) {
    struct Frame {
      node parent;
      int childrenLeft;
    };
    std::vector<Frame> stack{{n, childCount(maxsize, maxdegree)}};
    while (!stack.empty()) {
      Frame &top = stack.back();
      if (top.childrenLeft == 0) {
        stack.pop_back();
        continue;
      }
      --top.childrenLeft;
      const node child = graph->addNode();
      graph->addEdge(top.parent, child);
      stack.push_back({child, childCount(maxsize, maxdegree)});
    }
    return true;
  }

private:
  /// The children of the node being grown: none past maxsize nodes, else k modulo maxdegree for the
  /// smallest k with 32767 / 2^(k+1) not above a draw.
  int childCount(unsigned int maxsize, int maxdegree) {
    if (graph->nbNodes() > maxsize)
      return 0;
    const double r = randomDraw();
    int k = 0;
    while (RANDOM_DRAW_MAX / std::pow(2.0, k + 1) > r)
      ++k;
    return k % maxdegree;
  }
};

IMPORTPLUGINOFGROUP(RandomTreeGeneral, "Random General Tree", "", "16/02/2001", "0", "1", "0", "Graphs")
