#ifndef OBX_COLOR_H
#define OBX_COLOR_H
#include <ombrix/Vector.h>

namespace obx {

/// Red, green, blue, alpha as components 0 to 3. A Color made without arguments is opaque black.
class Color : public Vector<unsigned char, 4> {
public:
  Color(const unsigned char red = 0, const unsigned char green = 0, const unsigned char blue = 0,
        const unsigned char alpha = 255) {
    array[0] = red;
    array[1] = green;
    array[2] = blue;
    array[3] = alpha;
  }
  Color(const Vector<unsigned char, 4> &v) : Vector<unsigned char, 4>(v) {}

  void set(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha = 255) {
    array[0] = red;
    array[1] = green;
    array[2] = blue;
    array[3] = alpha;
  }
  unsigned char getR() const { return array[0]; }
  unsigned char getG() const { return array[1]; }
  unsigned char getB() const { return array[2]; }
  unsigned char getA() const { return array[3]; }
  void setR(unsigned char red) { array[0] = red; }
  void setG(unsigned char green) { array[1] = green; }
  void setB(unsigned char blue) { array[2] = blue; }
  void setA(unsigned char alpha) { array[3] = alpha; }

  /// One component scaled to 0..1, as OpenGL takes it.
  float getRGL() const { return array[0] / 255.0f; }
  float getGGL() const { return array[1] / 255.0f; }
  float getBGL() const { return array[2] / 255.0f; }
  float getAGL() const { return array[3] / 255.0f; }
  /// The four components scaled to 0..1; the array is owned by the caller (delete[]).
  float *getGL() const;
  /// 0xAARRGGBB as a 32-bit signed integer (negative when alpha is 128 or more).
  int getTrueColor() const;

  /// Hue 0..359 (-1 for a grey), saturation and value 0..255.
  int getH() const;
  int getS() const;
  int getV() const;
  void setH(int hue);
  void setS(int saturation);
  void setV(int value);
};

/// HSV <-> RGB helpers shared by the colour accessors.
void RGBtoHSV(unsigned char r, unsigned char g, unsigned char b, int &h, int &s, int &v);
void HSVtoRGB(int h, int s, int v, unsigned char &r, unsigned char &g, unsigned char &b);

} // namespace obx
#endif
