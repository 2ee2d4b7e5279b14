#ifndef OBX_PLUGINS_LAYOUT_ORIENTABLESIZE_H
#define OBX_PLUGINS_LAYOUT_ORIENTABLESIZE_H
#include <ombrix/Size.h>

class OrientableSizeProxy;

// A real size read and written in the oriented frame of its OrientableSizeProxy (width and
// height exchanged when the mask exchanges the axes). Must not outlive its proxy.
class OrientableSize : public obx::Size {
public:
  OrientableSize(OrientableSizeProxy *proxy, const obx::Size &s);
  // Oriented width, height and depth written onto (0, 0, 0).
  OrientableSize(OrientableSizeProxy *proxy, float w, float h, float d);

  float getW() const;
  float getH() const;
  float getD() const;
  void setW(float w);
  void setH(float h);
  void setD(float d);
  // Oriented values, written width, then height, then depth.
  void set(float w, float h, float d);
  // The real size, copied unchanged.
  void set(const obx::Size &s);
  void get(float *w, float *h, float *d) const;

private:
  OrientableSizeProxy *proxy;
};

#endif
