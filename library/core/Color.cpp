/*
 * Converts colors between RGBA bytes and other forms: a float array for GL, a packed ARGB integer,
 * and HSV with hue in degrees and saturation and value from 0 to 255. Each HSV getter and setter
 * first converts the current red, green and blue to HSV; a setter then replaces one component and
 * converts back, so alpha is never touched. Gray colors have hue -1.
 */
#include <ombrix/Color.h>

#include <algorithm>

namespace obx {

float *Color::getGL() const {
  // The array is made with new[] and handed to the caller, who has to delete[] it.
  float *gl = new float[4];
  gl[0] = getRGL();
  gl[1] = getGGL();
  gl[2] = getBGL();
  gl[3] = getAGL();
  return gl;
}

int Color::getTrueColor() const {
  // Alpha goes in the top byte, then red, green and blue; for example red 255, green 128, blue 0
  // and alpha 255 give 0xFFFF8000, which is negative as an int.
  const unsigned int argb = (static_cast<unsigned int>(array[3]) << 24) | (static_cast<unsigned int>(array[0]) << 16) |
                            (static_cast<unsigned int>(array[1]) << 8) | static_cast<unsigned int>(array[2]);
  return static_cast<int>(argb);
}

void RGBtoHSV(unsigned char r, unsigned char g, unsigned char b, int &h, int &s, int &v) {
  int maxc = std::max({r, g, b});
  int minc = std::min({r, g, b});
  int delta = maxc - minc;
  v = maxc;
  s = maxc == 0 ? 0 : (255 * delta) / maxc;
  // When max equals min there is no hue; -1 marks it, and HSVtoRGB turns it back into a gray.
  if (delta == 0) {
    h = -1;
    return;
  }
  int hue;
  // Example: red 255, green 128, blue 0 gives delta 255 and hue 60 * 128 / 255 = 30.
  if (maxc == r)
    hue = 60 * (g - b) / delta;
  else if (maxc == g)
    hue = 120 + 60 * (b - r) / delta;
  else
    hue = 240 + 60 * (r - g) / delta;
  if (hue < 0)
    hue += 360;
  h = hue;
}

void HSVtoRGB(int h, int s, int v, unsigned char &r, unsigned char &g, unsigned char &b) {
  v = std::clamp(v, 0, 255);
  s = std::clamp(s, 0, 255);
  if (s == 0 || h < 0) {
    r = g = b = static_cast<unsigned char>(v);
    return;
  }
  // Example: h 30, s 255, v 255 gives sector 0, f 30, p 0 and t 127, so the result is (255, 127,
  // 0).
  h %= 360;
  int sector = h / 60;
  int f = h % 60;
  int p = v * (255 - s) / 255;
  int q = v * (255 * 60 - s * f) / (255 * 60);
  int t = v * (255 * 60 - s * (60 - f)) / (255 * 60);
  int rr, gg, bb;
  switch (sector) {
  case 0: rr = v; gg = t; bb = p; break;
  case 1: rr = q; gg = v; bb = p; break;
  case 2: rr = p; gg = v; bb = t; break;
  case 3: rr = p; gg = q; bb = v; break;
  case 4: rr = t; gg = p; bb = v; break;
  default: rr = v; gg = p; bb = q; break;
  }
  r = static_cast<unsigned char>(rr);
  g = static_cast<unsigned char>(gg);
  b = static_cast<unsigned char>(bb);
}

int Color::getH() const {
  int h, s, v;
  RGBtoHSV(array[0], array[1], array[2], h, s, v);
  return h;
}
int Color::getS() const {
  int h, s, v;
  RGBtoHSV(array[0], array[1], array[2], h, s, v);
  return s;
}
int Color::getV() const {
  int h, s, v;
  RGBtoHSV(array[0], array[1], array[2], h, s, v);
  return v;
}
// On a gray color s is 0, so a new hue still gives back the same gray.
void Color::setH(int hue) {
  int h, s, v;
  RGBtoHSV(array[0], array[1], array[2], h, s, v);
  HSVtoRGB(hue, s, v, array[0], array[1], array[2]);
}
void Color::setS(int saturation) {
  int h, s, v;
  RGBtoHSV(array[0], array[1], array[2], h, s, v);
  HSVtoRGB(h, saturation, v, array[0], array[1], array[2]);
}
void Color::setV(int value) {
  int h, s, v;
  RGBtoHSV(array[0], array[1], array[2], h, s, v);
  HSVtoRGB(h, s, value, array[0], array[1], array[2]);
}

} // namespace obx
