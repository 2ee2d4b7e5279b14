#ifndef OBX_PLUGINS_LAYOUT_ORIENTABLELAYOUT_H
#define OBX_PLUGINS_LAYOUT_ORIENTABLELAYOUT_H
#include <vector>

#include "OrientableLayoutInterface.h"

namespace obx {
class LayoutProperty;
}

// An oriented view on a LayoutProperty (not owned, never null). Values go in and out of the
// property unchanged; only the accessors of OrientableCoord, chosen once per mask, turn them.
class OrientableLayout : public OrientableLayoutInterface {
  friend class OrientableCoord;

public:
  OrientableLayout(obx::LayoutProperty *layout, orientationType mask = ORIENT_NEGATE_XY);

  OrientableCoord createCoord(float x, float y, float z) override;
  OrientableCoord createCoord(const obx::Coord &c) override;
  void setOrientation(orientationType mask) override;
  orientationType getOrientation() const { return orientation; }
  void setAllNodeValue(const OrientableCoord &c) override;
  void setAllEdgeValue(const std::vector<OrientableCoord> &bends) override;
  void setEdgeValue(obx::edge e, const std::vector<OrientableCoord> &bends) override;
  void setNodeValue(obx::node n, const OrientableCoord &c) override;
  OrientableCoord getNodeValue(obx::node n) override;
  std::vector<OrientableCoord> getEdgeValue(obx::edge e) override;
  OrientableCoord getNodeDefaultValue() override;
  std::vector<OrientableCoord> getEdgeDefaultValue() override;

private:
  typedef float (OrientableCoord::*Reader)() const;
  typedef void (OrientableCoord::*Writer)(float);

  std::vector<OrientableCoord> convertEdgeLinetype(const std::vector<obx::Coord> &bends);

  obx::LayoutProperty *layout;
  orientationType orientation;
  Reader readX, readY, readZ;
  Writer writeX, writeY, writeZ;
};

#endif
