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
    if (kind <= 2)
      // One bulk walk of the nodes with their degrees: no iterator and no degree query per node.
      graph->forNodeBlocks([&](const node *nodes, const unsigned int *in, const unsigned int *out, unsigned int count) {
        for (unsigned int i = 0; i < count; ++i)
          result->setNodeValue(nodes[i], kind == 0 ? in[i] + out[i] : kind == 1 ? in[i] : out[i]);
      });
    result->setAllEdgeValue(0);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(ArityMetric, "Degree", "Dravon team", "04/10/2001", "Stable", "1", "0", "Graph")
