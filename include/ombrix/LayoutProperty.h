#ifndef OBX_LAYOUTPROPERTY_H
#define OBX_LAYOUTPROPERTY_H
#include <vector>

#include <ombrix/PropertyTypes.h>

namespace obx {

/// A position per node (default the origin) and a list of bends per edge, from source to target
/// (default none).
class LayoutProperty : public AbstractProperty<PointType, LineType, LayoutAlgorithm> {
public:
  explicit LayoutProperty(Graph *g) : AbstractProperty<PointType, LineType, LayoutAlgorithm>(g) {}
  std::string getTypename() const override { return "layout"; }
  PropertyInterface *clonePrototype(Graph *g, const std::string &name) override;

  /// The operations below act on the nodes and edge bends of sg, or of the property's graph.
  void translate(const Vector<float, 3> &v, Graph *sg = nullptr);
  /// Turns about the z axis through the origin by alpha degrees.
  void rotateZ(const double &alpha, Graph *sg = nullptr);
  void scale(const Vector<float, 3> &v, Graph *sg = nullptr);
  /// Component-wise maximum and minimum over node positions and bends.
  Coord getMax(Graph *sg = nullptr);
  Coord getMin(Graph *sg = nullptr);
  /// Moves the drawing so that its bounding box is centred on the origin.
  void center(Graph *sg = nullptr);
  /// Length of the polyline source, bends, target.
  double edgeLength(const edge e) const;
};

} // namespace obx
#endif
