#ifndef OBX_REACTIONMAP_H
#define OBX_REACTIONMAP_H
#include <map>
#include <set>

#include "Node.h"
#include "Reflect.h"

namespace obx {

/// A reaction node to the set of species nodes on one side of it. Ordered by node id so that
/// every run that walks it is reproducible.
typedef std::map<node, std::set<node>> ReactionMap;

template <> struct TypeTag<ReactionMap> {
  static std::string name() {
    return "N9__gnu_cxx8hash_mapIN3obx4nodeENS_8hash_setIS2_NS_4hashIS2_EESt8equal_toIS2_ESaIS2_EEES5_S7_SaIS9_EEE";
  }
};

} // namespace obx
#endif
