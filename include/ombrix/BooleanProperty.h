#ifndef OBX_BOOLEANPROPERTY_H
#define OBX_BOOLEANPROPERTY_H
#include <vector>

#include <ombrix/PropertyTypes.h>

namespace obx {

/// A selection: a bool per node and per edge (default false).
class BooleanProperty : public AbstractProperty<BooleanType, BooleanType, BooleanAlgorithm> {
public:
  explicit BooleanProperty(Graph *g) : AbstractProperty<BooleanType, BooleanType, BooleanAlgorithm>(g) {}
  std::string getTypename() const override { return "bool"; }
  PropertyInterface *clonePrototype(Graph *g, const std::string &name) override;
  /// New iterator over the nodes of sg, or of the property's graph when sg is null,
  /// whose value is val, in that graph's order.
  Iterator<node> *getNodesEqualTo(const bool val, Graph *sg = nullptr);
  /// Appends to ids the ids of the nodes whose own value is val, in no fixed order, in time
  /// proportional to the values the property holds rather than to the graph. Answers false,
  /// listing nothing, when val is the node default: the nodes holding it cannot be listed so.
  bool nodeIdsHolding(const bool val, std::vector<unsigned int> &ids) const;
  /// The same for the edges.
  bool edgeIdsHolding(const bool val, std::vector<unsigned int> &ids) const;
  /// Negates every node and edge value of the property's graph.
  void reverse();
};

} // namespace obx
#endif
