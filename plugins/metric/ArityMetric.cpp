// "Degree": the number of edges of every node, of the kind "Type" chooses: "InOut" (all, a loop
// counting twice), "In" or "Out"; every edge gets 0. A current choice beyond the third writes no
// node value. Time O(n). Parameter "Type" (choices "InOut;In;Out;", first by default). Accepts
// every graph.
#include <climits>
#include <cstring>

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

/// out[i] = in[i] for every i below count, exactly: four at a time through the packed signed
/// conversion, shifted by 2^31 (there is no packed unsigned one, and the compiler's cheap
/// setting would convert one by one).
void toDoubles(const unsigned int *in, double *out, unsigned int count) {
  typedef int Ints __attribute__((vector_size(16)));
  typedef double Doubles __attribute__((vector_size(32)));
  const auto convert = [](unsigned int d) {
    return static_cast<double>(static_cast<int>(d ^ 0x80000000u)) + 2147483648.0;
  };
  const Ints flip = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  const Doubles shift = {2147483648.0, 2147483648.0, 2147483648.0, 2147483648.0};
  unsigned int i = 0;
  for (; i + 4 <= count; i += 4) {
    Ints d;
    std::memcpy(&d, in + i, sizeof d);
    const Doubles v = __builtin_convertvector(d ^ flip, Doubles) + shift;
    std::memcpy(out + i, &v, sizeof v);
  }
  for (; i < count; ++i)
    out[i] = convert(in[i]);
}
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
      // One bulk walk of the nodes with the one degree asked, written a block at a time: no
      // iterator, degree query or notification per node. The nodes mostly come in ascending id
      // order from the first, so room for that many ids is made at once rather than by repeated
      // growth.
      const Graph::Incidence incidence = kind == 0   ? Graph::Incidence::All
                                         : kind == 1 ? Graph::Incidence::Incoming
                                                     : Graph::Incidence::Outgoing;
      bool first = true;
      const unsigned int nodeCount = graph->nbNodes();
      graph->forNodeDegreeBlocks(incidence, [&](const node *nodes, const unsigned int *degrees, unsigned int count) {
        if (first) {
          first = false;
          result->reserveNodeValues(nodes[0], node(nodes[0].id + (nodeCount - 1)));
        }
        double values[Graph::BLOCK];
        toDoubles(degrees, values, count);
        result->setNodeValues(nodes, values, count);
      });
    }
    result->setAllEdgeValue(0);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(ArityMetric, "Degree", "Dravon team", "04/10/2001", "Stable", "1", "0", "Graph")
