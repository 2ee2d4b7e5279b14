/*
 * Declares the abstract oriented view a tree layout uses: making coordinates, setting the mask,
 * and reading or writing node positions and edge bend lists, per element, for all, or as defaults.
 * OrientableLayout implements it over a LayoutProperty. The virtual destructor lets an
 * implementation be deleted through this type.
 */
#ifndef OBX_PLUGINS_LAYOUT_ORIENTABLELAYOUTINTERFACE_H
#define OBX_PLUGINS_LAYOUT_ORIENTABLELAYOUTINTERFACE_H
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

#include "OrientableCoord.h"
#include "Orientation.h"

// What a tree layout asks of an oriented view on a layout property.
class OrientableLayoutInterface {
public:
  virtual ~OrientableLayoutInterface() {}
  virtual OrientableCoord createCoord(float x, float y, float z) = 0;
  virtual OrientableCoord createCoord(const obx::Coord &c) = 0;
  virtual void setOrientation(orientationType mask) = 0;
  virtual void setAllNodeValue(const OrientableCoord &c) = 0;
  virtual void setAllEdgeValue(const std::vector<OrientableCoord> &bends) = 0;
  virtual void setEdgeValue(obx::edge e, const std::vector<OrientableCoord> &bends) = 0;
  virtual void setNodeValue(obx::node n, const OrientableCoord &c) = 0;
  virtual OrientableCoord getNodeValue(obx::node n) = 0;
  virtual std::vector<OrientableCoord> getEdgeValue(obx::edge e) = 0;
  virtual OrientableCoord getNodeDefaultValue() = 0;
  virtual std::vector<OrientableCoord> getEdgeDefaultValue() = 0;
};

#endif
