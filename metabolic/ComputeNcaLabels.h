#ifndef OBX_METABOLIC_COMPUTENCALABELS_H
#define OBX_METABOLIC_COMPUTENCALABELS_H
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
// labels), each visiting every node once; what they compute is kept in one table by pre-order
// position and the labels are written once, in id order, so the run takes linear time plus the
// total length of the labels. check reads the tree test off the same walk. No parameters. Refuses a graph that is not a directed rooted tree with "The graph must
// be a tree". The tree's nodes and edges are left alone (no node is added above the root: the
// labels of the root's path simply extend the empty text). During the run the tree carries five
// local properties ("size", "lsize", "isHeavy", "llabel", "hlabel"; own properties of those names
// are replaced), made at the start and removed at the end; the passes keep their own values.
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

  /// Takes the tree, makes the local properties and labels the root.
  void init();
  /// Subtree sizes below n; marks each node's heavy child. Answers n's subtree size.
  double phase1(obx::node n);
  /// Path heads, light ranks and heavy positions below n.
  void phase2(obx::node n);
  /// The labels of the nodes below n.
  void phase3(obx::node n);
  /// Removes the local properties.
  void end();

private:
  obx::Graph *tree;
  obx::node root;
  obx::DoubleProperty *size;
  obx::DoubleProperty *lsize;
  obx::BooleanProperty *isHeavy;
  obx::StringProperty *llabel;
  obx::StringProperty *hlabel;
  /// The subtree being labelled in depth-first pre-order (children in the order of their edges),
  /// and what the passes know of each of its nodes, by position in that order: the subtree of
  /// the node at position i holds positions i .. i + size - 1, so the passes read their tables
  /// front to back or back to front.
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  struct Place {
    obx::node n;
    unsigned parent = 0;                 ///< position of the parent (none for the walk's start)
    unsigned size = 1;                   ///< nodes in the subtree
    unsigned head = 0;                   ///< position of the first node of its heavy path
    unsigned lightRank = 0;              ///< 1-based rank among its parent's light children; 0 when heavy
    unsigned heavyPosition = 1;          ///< 1 for a path's first node, one more down the path
    unsigned lightChildren = 0;          ///< light children ranked so far
    unsigned heavyChild = NONE;          ///< position of the heavy child, if any
    unsigned labelLength = 0;            ///< the label is text[labelStart, labelStart + labelLength)
    size_t labelStart = 0;
  };
  obx::node walkStart;
  std::vector<Place> places;
  std::string text; ///< every label, one after another
  /// Makes places for the subtree of n (once per run: check and the three passes share it).
  void walkFrom(obx::node n);
  /// Whether the graph is a directed rooted tree, as the core's tree test answers; makes the
  /// walk from the root.
  bool isRootedTree();
};

#endif
