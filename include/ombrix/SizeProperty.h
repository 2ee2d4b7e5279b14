#ifndef OBX_SIZEPROPERTY_H
#define OBX_SIZEPROPERTY_H
#include <ombrix/PropertyTypes.h>

namespace obx {

/// A size per node and per edge (default (1, 1, 1)).
class SizeProperty : public AbstractProperty<SizeType, SizeType, SizeAlgorithm> {
public:
  explicit SizeProperty(Graph *g) : AbstractProperty<SizeType, SizeType, SizeAlgorithm>(g) {}
  std::string getTypename() const override { return "size"; }
  PropertyInterface *clonePrototype(Graph *g, const std::string &name) override;
  /// Multiplies the sizes of the nodes and edges of sg (or of the property's graph) component-wise.
  void scale(const Vector<float, 3> &v, Graph *sg = nullptr);
  /// Component-wise maximum and minimum node size over sg (or the property's graph).
  Size getMax(Graph *sg = nullptr);
  Size getMin(Graph *sg = nullptr);
};

} // namespace obx
#endif
