#ifndef DRAVON_METABOLIC_COMPUTENCALABELS_H
#define DRAVON_METABOLIC_COMPUTENCALABELS_H
// "NCA labels": labels every node of a directed rooted tree so that the nearest common ancestor of
// two nodes can be read off their two labels alone (heavy-path labels).
//
// Each node's heaviest child (largest subtree; of equal ones the first in edge order) continues
// its parent's heavy path, every other child starts a new one. A label is a list of decimal
// numbers joined by ".", with an odd number of entries h0.l1.h1.l2.h2...: along the way from the
// root, h_i is the position (1 for a path's first node) on the i-th heavy path of the node where
// the way leaves it, or of the node itself on the last path, and l_i the 1-based rank, among the
// light children of the node left, of the child through which the way goes on. The root is "1",
// its heavy child "2", its second light child "1.2.1".
//
// Three depth-first passes on explicit stacks (subtree sizes, heavy marks and path heads,
// labels), each visiting every node once; path heads and parents are kept by node id, so the run
// takes linear time plus the total length of the labels. No parameters. Refuses a graph that is not
// a directed rooted tree with "The graph must be a tree". During the run the tree carries one more
// node above the root and five local properties ("size", "lsize", "isHeavy", "llabel",
// "hlabel"; own properties of those names are replaced); the run removes all of them again.
#include <string>
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>
#include <ombrix/PropertyAlgorithm.h>

namespace obx {
class BooleanProperty;
class DoubleProperty;
class StringProperty;
} // namespace obx

class ComputeNcaLabels : public obx::StringAlgorithm {
public:
  explicit ComputeNcaLabels(const obx::PropertyContext &context);
  ~ComputeNcaLabels() override;

  bool run() override;
  bool check(std::string &message) override;
  /// Nothing is kept between runs.
  void reset() {}

  /// The first node, in the graph's node order, without an incoming edge; invalid when none.
  obx::node getRoot(obx::Graph *g);
  /// The source of the node's first incoming edge (invalid for a node without one).
  obx::node getParent(obx::node n);

  /// Takes the tree, makes the local properties, adds the super-root and labels the root.
  void init();
  /// Subtree sizes below n; marks each node's heavy child and edge. Answers n's subtree size.
  double phase1(obx::node n);
  /// Path heads, light ranks and heavy positions below n.
  void phase2(obx::node n);
  /// The labels of the nodes below n.
  void phase3(obx::node n);
  /// Removes the super-root and the local properties.
  void end();

private:
  obx::Graph *tree;
  obx::node root;
  obx::node superRoot;
  obx::DoubleProperty *size;
  obx::DoubleProperty *lsize;
  obx::BooleanProperty *isHeavy;
  obx::StringProperty *llabel;
  obx::StringProperty *hlabel;
  /// By node id: the first node of each node's heavy path, and each node's parent (the run's
  /// super-root for the root). Vectors, not trees: the passes read them once per node.
  std::vector<obx::node> headOf;
  std::vector<obx::node> parentOf;

  /// A subtree in depth-first pre-order: the outgoing edges of nodes[i], in edge order, are
  /// childEdges[first[i]] .. childEdges[first[i + 1]] (exclusive). Made once per run and shared
  /// by the three passes.
  struct Walk {
    obx::node start;
    std::vector<obx::node> nodes;
    std::vector<size_t> first;
    std::vector<obx::edge> childEdges;
  };
  Walk walk;
  const Walk &walkFrom(obx::node n);
};

#endif
