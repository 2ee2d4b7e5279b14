// "Degree": the number of edges of every node, of the kind "Type" chooses: "InOut" (all, a loop
// counting twice), "In" or "Out"; every edge gets 0. A current choice beyond the third writes no
// node value. Time O(n). Parameter "Type" (choices "InOut;In;Out;", first by default). Accepts
// every graph.
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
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
      node n;
      forEach(n, graph->getAllNodes()) {
        const unsigned int degree = kind == 0   ? graph->inOutDegree(n)
                                    : kind == 1 ? graph->inDegree(n)
                                                : graph->outDegree(n);
        result->setNodeValue(n, degree);
      }
    }
    result->setAllEdgeValue(0);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(ArityMetric, "Degree", "Dravon team", "04/10/2001", "Stable", "1", "0", "Graph")
