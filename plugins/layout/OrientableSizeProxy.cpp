/*
 * Wraps a SizeProperty so that tree layouts see node and edge sizes in the oriented frame.
 * setOrientation picks the width, height and depth accessors once per mask, and each
 * OrientableSize the proxy returns calls them. Values pass to and from the property unchanged,
 * copied into or out of an OrientableSize.
 */
#include "OrientableSizeProxy.h"

#include <ombrix/SizeProperty.h>

using obx::Size;

OrientableSizeProxy::OrientableSizeProxy(obx::SizeProperty *sizes, orientationType mask) : sizes(sizes) {
  setOrientation(mask);
}

// Only bit 8 changes the accessors. The sign bits are stored in orientation but never negate a
// size, and depth is always read and written as is.
void OrientableSizeProxy::setOrientation(orientationType mask) {
  orientation = mask;
  readW = &Size::getW;
  readH = &Size::getH;
  readD = &Size::getD;
  writeW = &Size::setW;
  writeH = &Size::setH;
  writeD = &Size::setD;
  if (mask & ORIENT_SWAP_XY) {
    readW = &Size::getH;
    readH = &Size::getW;
    writeW = &Size::setH;
    writeH = &Size::setW;
  }
}

OrientableSize OrientableSizeProxy::createSize(float w, float h, float d) { return OrientableSize(this, w, h, d); }

OrientableSize OrientableSizeProxy::createSize(const Size &s) { return OrientableSize(this, s); }

OrientableSize OrientableSizeProxy::getNodeValue(obx::node n) { return OrientableSize(this, sizes->getNodeValue(n)); }

OrientableSize OrientableSizeProxy::getEdgeValue(obx::edge e) { return OrientableSize(this, sizes->getEdgeValue(e)); }

OrientableSize OrientableSizeProxy::getNodeDefaultValue() { return OrientableSize(this, sizes->getNodeDefaultValue()); }

OrientableSize OrientableSizeProxy::getEdgeDefaultValue() { return OrientableSize(this, sizes->getEdgeDefaultValue()); }

void OrientableSizeProxy::setNodeValue(obx::node n, const OrientableSize &s) { sizes->setNodeValue(n, s); }

void OrientableSizeProxy::setEdgeValue(obx::edge e, const OrientableSize &s) { sizes->setEdgeValue(e, s); }

void OrientableSizeProxy::setAllNodeValue(const OrientableSize &s) { sizes->setAllNodeValue(s); }

void OrientableSizeProxy::setAllEdgeValue(const OrientableSize &s) { sizes->setAllEdgeValue(s); }
