/*
 * Reads and writes sizes in an oriented frame. Each oriented accessor calls, through a member
 * pointer, the Size accessor its OrientableSizeProxy chose, so width and height trade places when
 * the mask swaps axes. The stored size stays real.
 */
#include "OrientableSize.h"

#include "OrientableSizeProxy.h"

using obx::Size;

OrientableSize::OrientableSize(OrientableSizeProxy *proxy, const Size &s) : Size(s), proxy(proxy) {}

// With bit 8 set, set(2, 5, 1) stores real width 5 and height 2.
OrientableSize::OrientableSize(OrientableSizeProxy *proxy, float w, float h, float d)
    : Size(0, 0, 0), proxy(proxy) {
  set(w, h, d);
}

float OrientableSize::getW() const { return (this->*(proxy->readW))(); }
float OrientableSize::getH() const { return (this->*(proxy->readH))(); }
float OrientableSize::getD() const { return (this->*(proxy->readD))(); }
void OrientableSize::setW(float w) { (this->*(proxy->writeW))(w); }
void OrientableSize::setH(float h) { (this->*(proxy->writeH))(h); }
void OrientableSize::setD(float d) { (this->*(proxy->writeD))(d); }

void OrientableSize::set(float w, float h, float d) {
  setW(w);
  setH(h);
  setD(d);
}

void OrientableSize::set(const Size &s) { Size::set(s); }

void OrientableSize::get(float *w, float *h, float *d) const {
  *w = getW();
  *h = getH();
  *d = getD();
}
