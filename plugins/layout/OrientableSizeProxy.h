#ifndef OBX_PLUGINS_LAYOUT_ORIENTABLESIZEPROXY_H
#define OBX_PLUGINS_LAYOUT_ORIENTABLESIZEPROXY_H
#include <ombrix/Edge.h>
#include <ombrix/Node.h>

#include "OrientableSize.h"
#include "Orientation.h"

namespace obx {
class SizeProperty;
}

// An oriented view on a SizeProperty (not owned, never null). Values go in and out unchanged;
// only OrientableSize's accessors, chosen once per mask, exchange width and height.
class OrientableSizeProxy {
  friend class OrientableSize;

public:
  OrientableSizeProxy(obx::SizeProperty *sizes, orientationType mask = ORIENT_NEGATE_XY);

  void setOrientation(orientationType mask);
  orientationType getOrientation() const { return orientation; }
  OrientableSize createSize(float w, float h, float d);
  OrientableSize createSize(const obx::Size &s);
  OrientableSize getNodeValue(obx::node n);
  OrientableSize getEdgeValue(obx::edge e);
  OrientableSize getNodeDefaultValue();
  OrientableSize getEdgeDefaultValue();
  void setNodeValue(obx::node n, const OrientableSize &s);
  void setEdgeValue(obx::edge e, const OrientableSize &s);
  void setAllNodeValue(const OrientableSize &s);
  void setAllEdgeValue(const OrientableSize &s);

private:
  typedef float (OrientableSize::*Reader)() const;
  typedef void (OrientableSize::*Writer)(float);

  obx::SizeProperty *sizes;
  orientationType orientation;
  Reader readW, readH, readD;
  Writer writeW, writeH, writeD;
};

#endif
