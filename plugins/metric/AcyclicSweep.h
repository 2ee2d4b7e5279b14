#ifndef OBX_PLUGINS_METRIC_ACYCLICSWEEP_H
#define OBX_PLUGINS_METRIC_ACYCLICSWEEP_H
// The frame of the measures computed bottom-up over a directed acyclic graph ("Depth", "Leaf",
// "Node", "Path Length", "Segment", "TreeArityMax"). check() refuses a graph with a directed cycle
// or a loop; run() sets every node and edge to 0 and hands the out-neighbour snapshot to sweep(),
// which computes each node's value once, after its successors' (bottomUp: a post-order walk with
// an explicit stack), in time O(n + m) however many paths the graph has.
#include <string>
#include <vector>

#include <ombrix/GraphSnapshot.h>
#include <ombrix/PropertyAlgorithm.h>

class AcyclicSweep : public obx::DoubleAlgorithm {
public:
  /// What check() does with the explanation when it accepts the graph.
  enum Acceptance { KeepsExplanation, EmptiesExplanation };

  bool check(std::string &errorText) override;
  bool run() override;

protected:
  /// refusal: check()'s explanation for a graph with a directed cycle or a loop.
  AcyclicSweep(const obx::PropertyContext &context, const char *refusal, Acceptance acceptance);

  /// The measure proper, every value of the result already 0; false fails the run.
  virtual bool sweep(const obx::GraphSnapshot &g) = 0;

  /// values[v] = visit(v, values) for every node v of g, once, after all its successors; values
  /// not yet visited hold T().
  template <typename T, typename Visit> static std::vector<T> bottomUp(const obx::GraphSnapshot &g, Visit visit) {
    std::vector<T> values(g.nbNodes(), T());
    for (unsigned v : g.postOrder())
      values[v] = visit(v, static_cast<const std::vector<T> &>(values));
    return values;
  }

  /// The sum of the values of v's successors, one term per outgoing edge, in g's order.
  static double sumBelow(const obx::GraphSnapshot &g, unsigned v, const std::vector<double> &values);
  /// The greatest of floor and the values of v's successors.
  static double greatestBelow(const obx::GraphSnapshot &g, unsigned v, const std::vector<double> &values, double floor);
  /// Writes every node's value into the result.
  void setNodeValues(const obx::GraphSnapshot &g, const std::vector<double> &values);

private:
  const char *refusal;
  Acceptance acceptance;
};

#endif
