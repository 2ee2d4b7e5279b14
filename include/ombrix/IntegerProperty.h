#ifndef OBX_INTEGERPROPERTY_H
#define OBX_INTEGERPROPERTY_H
#include <ombrix/PropertyTypes.h>

namespace obx {

/// An integer per node and per edge (default 0).
class IntegerProperty : public AbstractProperty<IntegerType, IntegerType, IntegerAlgorithm> {
public:
  explicit IntegerProperty(Graph *g) : AbstractProperty<IntegerType, IntegerType, IntegerAlgorithm>(g) {}
  std::string getTypename() const override { return "int"; }
  PropertyInterface *clonePrototype(Graph *g, const std::string &name) override;
};

} // namespace obx
#endif
