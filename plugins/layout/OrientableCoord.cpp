/*
 * Reads and writes coordinates in an oriented frame. Each oriented getter or setter calls, through
 * a member pointer, the accessor its OrientableLayout chose for the mask. That accessor is either
 * the plain Coord one or an inverted one that negates the stored component. The stored values
 * always stay real; only reading and writing them is turned.
 */
#include "OrientableCoord.h"

#include "OrientableLayout.h"

using obx::Coord;

OrientableCoord::OrientableCoord(OrientableLayout *layout, const Coord &c) : Coord(c), layout(layout) {}

// Example with mask 0: set(3, 4, 5) stores the real (-3, -4, 5), since x and y go through the
// inverted setters and z through Coord::setZ.
OrientableCoord::OrientableCoord(OrientableLayout *layout, float x, float y, float z)
    : Coord(0, 0, 0), layout(layout) {
  set(x, y, z);
}

float OrientableCoord::getX() const { return (this->*(layout->readX))(); }
float OrientableCoord::getY() const { return (this->*(layout->readY))(); }
float OrientableCoord::getZ() const { return (this->*(layout->readZ))(); }
void OrientableCoord::setX(float x) {
  OrientableLayout::Writer write = layout->writeX;
  (this->*write)(x);
}
void OrientableCoord::setY(float y) {
  OrientableLayout::Writer write = layout->writeY;
  (this->*write)(y);
}
void OrientableCoord::setZ(float z) {
  OrientableLayout::Writer write = layout->writeZ;
  (this->*write)(z);
}

void OrientableCoord::set(float x, float y, float z) {
  setX(x);
  setY(y);
  setZ(z);
}

void OrientableCoord::set(const Coord &c) { Coord::set(c); }

float OrientableCoord::getInvertedX() const { return -Coord::getX(); }
float OrientableCoord::getInvertedY() const { return -Coord::getY(); }
float OrientableCoord::getInvertedZ() const { return -Coord::getZ(); }
void OrientableCoord::setInvertedX(float v) { Coord::setX(-v); }
void OrientableCoord::setInvertedY(float v) { Coord::setY(-v); }
void OrientableCoord::setInvertedZ(float v) { Coord::setZ(-v); }

std::vector<Coord> toCoords(const std::vector<OrientableCoord> &bends) {
  return std::vector<Coord>(bends.begin(), bends.end());
}
