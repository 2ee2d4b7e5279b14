#ifndef OBX_STRINGPROPERTY_H
#define OBX_STRINGPROPERTY_H
#include <ombrix/PropertyTypes.h>

namespace obx {

/// A text per node and per edge (default empty).
class StringProperty : public AbstractProperty<StringType, StringType, StringAlgorithm> {
public:
  explicit StringProperty(Graph *g) : AbstractProperty<StringType, StringType, StringAlgorithm>(g) {}
  std::string getTypename() const override { return "string"; }
  PropertyInterface *clonePrototype(Graph *g, const std::string &name) override;
};

} // namespace obx
#endif
