/*
 * Wraps a LayoutProperty so that tree layouts read and write positions in an oriented frame.
 * setOrientation picks six member pointers once per mask, and every OrientableCoord this layout
 * hands out calls them. Coordinates therefore hold real values, and the property gets them
 * unchanged through plain forwarding. Bend lists are copied element by element in both directions.
 */
#include "OrientableLayout.h"

#include <utility>

#include <ombrix/LayoutProperty.h>

using obx::Coord;

OrientableLayout::OrientableLayout(obx::LayoutProperty *layout, orientationType mask) : layout(layout) {
  setOrientation(mask);
}

// Starts from the mask-0 frame (x and y negated, z kept), then each bit replaces a pair of
// accessors. The swap comes last, so it exchanges signs already chosen. Example: with mask 9,
// oriented x reads the real y negated and oriented y reads the real x.
void OrientableLayout::setOrientation(orientationType mask) {
  // Coordinates already handed out follow the new mask, since they read these pointers at each
  // call.
  orientation = mask;
  readX = &OrientableCoord::getInvertedX;
  readY = &OrientableCoord::getInvertedY;
  readZ = &Coord::getZ;
  writeX = &OrientableCoord::setInvertedX;
  writeY = &OrientableCoord::setInvertedY;
  writeZ = &Coord::setZ;
  if (mask & ORIENT_KEEP_X) {
    readX = &Coord::getX;
    writeX = &Coord::setX;
  }
  if (mask & ORIENT_KEEP_Y) {
    readY = &Coord::getY;
    writeY = &Coord::setY;
  }
  if (mask & ORIENT_NEGATE_Z) {
    readZ = &OrientableCoord::getInvertedZ;
    writeZ = &OrientableCoord::setInvertedZ;
  }
  if (mask & ORIENT_SWAP_XY) {
    std::swap(readX, readY);
    std::swap(writeX, writeY);
  }
}

OrientableCoord OrientableLayout::createCoord(float x, float y, float z) { return OrientableCoord(this, x, y, z); }

OrientableCoord OrientableLayout::createCoord(const Coord &c) { return OrientableCoord(this, c); }

void OrientableLayout::setAllNodeValue(const OrientableCoord &c) { layout->setAllNodeValue(c); }

void OrientableLayout::setAllEdgeValue(const std::vector<OrientableCoord> &bends) {
  layout->setAllEdgeValue(toCoords(bends));
}

void OrientableLayout::setEdgeValue(obx::edge e, const std::vector<OrientableCoord> &bends) {
  layout->setEdgeValue(e, toCoords(bends));
}

void OrientableLayout::setNodeValue(obx::node n, const OrientableCoord &c) { layout->setNodeValue(n, c); }

OrientableCoord OrientableLayout::getNodeValue(obx::node n) { return OrientableCoord(this, layout->getNodeValue(n)); }

std::vector<OrientableCoord> OrientableLayout::getEdgeValue(obx::edge e) {
  return convertEdgeLinetype(layout->getEdgeValue(e));
}

OrientableCoord OrientableLayout::getNodeDefaultValue() {
  return OrientableCoord(this, layout->getNodeDefaultValue());
}

std::vector<OrientableCoord> OrientableLayout::getEdgeDefaultValue() {
  return convertEdgeLinetype(layout->getEdgeDefaultValue());
}

std::vector<OrientableCoord> OrientableLayout::convertEdgeLinetype(const std::vector<Coord> &bends) {
  std::vector<OrientableCoord> result;
  result.reserve(bends.size());
  for (const Coord &c : bends)
    result.emplace_back(this, c);
  return result;
}
