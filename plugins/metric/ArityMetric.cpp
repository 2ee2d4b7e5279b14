// "Degree": the number of edges of every node, of the kind "Type" chooses: "InOut" (all, a loop
// counting twice), "In" or "Out"; every edge gets 0. A current choice beyond the third writes no
// node value. Time O(n). Parameter "Type" (choices "InOut;In;Out;", first by default). Accepts
// every graph.
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/StringCollection.h>

using namespace obx;

namespace {
namespace arity {
constexpr ParameterDescriptor<StringCollection> type{
    "Type", "InOut;In;Out;",
    ParameterHelp("String Collection", "This parameter enables to choose the type of degree to use")
        .defaultRowText("InOut")};
} // namespace arity
} // namespace

class ArityMetric : public DoubleAlgorithm {
public:
  explicit ArityMetric(const PropertyContext &context) : DoubleAlgorithm(context) { declare(arity::type); }
  ~ArityMetric() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    const unsigned int kind = parameter(dataSet, arity::type).getCurrent();
    if (kind <= 2) {
      // One bulk walk of the nodes with their degrees, written a block at a time: no iterator,
      // degree query or notification per node. The nodes mostly come in ascending id order from
      // the first, so room for that many ids is made at once rather than by repeated growth.
      bool first = true;
      const unsigned int nodeCount = graph->nbNodes();
      graph->forNodeBlocks([&](const node *nodes, const unsigned int *in, const unsigned int *out, unsigned int count) {
        if (first) {
          first = false;
          result->reserveNodeValues(nodes[0], node(nodes[0].id + (nodeCount - 1)));
        }
        double degree[Graph::BLOCK];
        if (kind == 0)
          for (unsigned int i = 0; i < count; ++i)
            degree[i] = in[i] + out[i];
        else
          for (unsigned int i = 0; i < count; ++i)
            degree[i] = kind == 1 ? in[i] : out[i];
        result->setNodeValues(nodes, degree, count);
      });
    }
    result->setAllEdgeValue(0);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(ArityMetric, "Degree", "Dravon team", "04/10/2001", "Stable", "1", "0", "Graph")
