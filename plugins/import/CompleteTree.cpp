// "Complete Tree": a rooted tree of `depth` + 1 levels in which every inner node has `degree`
// children, made depth first (each child followed by its whole sub-tree), edges from parent to
// child. Time and memory linear in the nodes; the growth runs on an explicit stack.
// Refuses a negative depth or degree and a tree larger than a graph or the memory can hold.
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>

#include "GeneratorTools.h"

using namespace obx;

namespace {
namespace completeTree {
constexpr ParameterDescriptor<int> depth{"depth", "5",
                                         generators::intHelp("This parameter defines the tree's depth to build.")};
constexpr ParameterDescriptor<int> degree{"degree", "2",
                                          generators::intHelp("This parameter defines the tree's degree to build.")};
} // namespace completeTree
} // namespace

class CompleteTree : public ImportModule {
public:
  explicit CompleteTree(ClusterContext context) : ImportModule(context) {
    declare(completeTree::depth);
    declare(completeTree::degree);
  }

  bool import(const std::string &) override {
    const int depth = parameter(dataSet, completeTree::depth);
    const int degree = parameter(dataSet, completeTree::degree);
    if (!generators::checkNotNegative(*this, completeTree::depth.name, depth) ||
        !generators::checkNotNegative(*this, completeTree::degree.name, degree))
      return false;
    const std::uint64_t nodes = nodeCount(depth, degree);
    // The growth keeps one frame per level of the path it is on.
    const long double stack = degree > 0 ? (depth + 1.0L) * sizeof(Frame) : 0;
    const bool deep = depthWeighsMore(depth, degree);
    if (!generators::checkFits(*this, deep ? completeTree::depth.name : completeTree::degree.name,
                               deep ? depth : degree, {nodes, nodes - 1, stack}))
      return false;
    const node root = graph->addNode();
    if (depth > 0 && degree > 0)
      buildNode(root, static_cast<unsigned int>(degree), depth);
    return true;
  }

  /// Grows the sub-tree below parent: degree children, each followed by its own sub-tree.
  void buildNode(node parent, unsigned int degree, int depth) {
    std::vector<Frame> stack{{parent, depth, 0}};
    while (!stack.empty()) {
      Frame &top = stack.back();
      if (top.depth <= 0 || top.made == degree) {
        stack.pop_back();
        continue;
      }
      ++top.made;
      const node child = graph->addNode();
      graph->addEdge(top.parent, child);
      const int childDepth = top.depth - 1;
      stack.push_back({child, childDepth, 0});
    }
  }

private:
  /// A node whose children are being made, on the growth's stack.
  struct Frame {
    node parent;
    int depth;
    unsigned int made;
  };

  /// Whether the depth rather than the degree is what makes a tree of degree^depth leaves large:
  /// the depth when it is above log2(degree).
  static bool depthWeighsMore(int depth, int degree) {
    int bits = 0;
    while (degree > 1) {
      degree >>= 1;
      ++bits;
    }
    return depth > bits;
  }

  /// Nodes of the tree, saturated just above what a graph can hold.
  static std::uint64_t nodeCount(int depth, int degree) {
    if (depth <= 0 || degree == 0)
      return 1;
    if (degree == 1) // a path: counted at once, not level by level
      return static_cast<std::uint64_t>(depth) + 1;
    std::uint64_t total = 1, level = 1;
    for (int d = 0; d < depth; ++d) {
      level *= static_cast<std::uint64_t>(degree);
      total += level;
      if (total > generators::MAX_NODES)
        return generators::MAX_NODES + 1;
    }
    return total;
  }
};

IMPORTPLUGINOFGROUP(CompleteTree, "Complete Tree", "", "08/09/2002", "0", "1", "0", "Graphs")
