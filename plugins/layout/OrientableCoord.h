#ifndef OBX_PLUGINS_LAYOUT_ORIENTABLECOORD_H
#define OBX_PLUGINS_LAYOUT_ORIENTABLECOORD_H
#include <vector>

#include <ombrix/Coord.h>

class OrientableLayout;

// A real coordinate (stored exactly as in the layout property) read and written in the oriented
// frame of its OrientableLayout, through the accessors that layout chose once. Must not outlive
// the layout it points to.
class OrientableCoord : public obx::Coord {
public:
  OrientableCoord(OrientableLayout *layout, const obx::Coord &c);
  // Oriented components written onto (0, 0, 0).
  OrientableCoord(OrientableLayout *layout, float x, float y, float z);

  float getX() const;
  float getY() const;
  float getZ() const;
  void setX(float x);
  void setY(float y);
  void setZ(float z);
  // Oriented components, written x, then y, then z.
  void set(float x, float y, float z);
  // The real coordinate, copied unchanged.
  void set(const obx::Coord &c);

  // The real component negated; the setters store -v (so setInvertedX(0) stores -0.0).
  float getInvertedX() const;
  float getInvertedY() const;
  float getInvertedZ() const;
  void setInvertedX(float v);
  void setInvertedY(float v);
  void setInvertedZ(float v);

  OrientableLayout *getLayout() const { return layout; }

private:
  OrientableLayout *layout;
};

// The real coordinates of a bend list, without their back pointers.
std::vector<obx::Coord> toCoords(const std::vector<OrientableCoord> &bends);

#endif
