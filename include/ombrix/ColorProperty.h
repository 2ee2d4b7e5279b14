#ifndef OBX_COLORPROPERTY_H
#define OBX_COLORPROPERTY_H
#include <ombrix/PropertyTypes.h>

namespace obx {

/// A colour per node and per edge (default opaque black).
class ColorProperty : public AbstractProperty<ColorType, ColorType, ColorAlgorithm> {
public:
  explicit ColorProperty(Graph *g) : AbstractProperty<ColorType, ColorType, ColorAlgorithm>(g) {}
  std::string getTypename() const override { return "color"; }
  PropertyInterface *clonePrototype(Graph *g, const std::string &name) override;
};

} // namespace obx
#endif
