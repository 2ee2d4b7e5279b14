// "Metric Mapping" (colour kind): colours every node and every edge after a measure, nodes by the
// nodes' minimum and maximum, edges by the edges'.
// - RGB model (colour model other than 0): each component, alpha included, runs linearly from the
//   start colour to the end colour over [minimum, maximum] (single-precision steps; the sum is
//   truncated toward zero and its low 8 bits kept).
// - HSV model (colour model 0): the hue walks from 55 to 355 degrees at full saturation and value
//   (yellow, green, cyan, blue, magenta, then nearly red) while alpha alone runs from the start
//   colour's to the end colour's.
// With the mapping type false the measure is first replaced by its uniform quantification into 300
// classes (on a copy). An element whose value, minimum or maximum is not a finite number (or whose
// colour would leave the integers) gets the start colour in the RGB model, hue 55 with the start
// alpha in the HSV model. Time O(n + m), O((n + m) log(n + m)) when quantified.
//
// Parameters (presets set by run, then the set's entries): "property" (the graph's "viewMetric"),
// "colormodel" (1), "color1" (255,255,0,128), "color2" (0,0,255,228), "type" (true: linear).
// The help texts keep their historical default rows ("0", "red", "green"), which the presets
// never followed. Refuses only a graph whose "viewMetric" is not a measure.
//
// The file also holds the colour-space conversions HSVtoRGB and RGBtoHSV (hue in degrees,
// saturation and value in [0, 1]).
#include <cmath>
#include <string>
#include <vector>

#include <ombrix/Color.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Quantification.h>

using namespace obx;

/// Red, green and blue in [0, 1] of a hue in degrees, a saturation and a value in [0, 1].
void HSVtoRGB(float &r, float &g, float &b, float h, float s, float v) {
  if (s == 0) {
    r = g = b = v;
    return;
  }
  h /= 60;
  const float i = std::floor(h);
  const float f = h - i;
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  // The sector is compared as a float: a hue too large for an int falls in the last sector.
  if (i == 0) {
    r = v, g = t, b = p;
  } else if (i == 1) {
    r = q, g = v, b = p;
  } else if (i == 2) {
    r = p, g = v, b = t;
  } else if (i == 3) {
    r = p, g = q, b = v;
  } else if (i == 4) {
    r = t, g = p, b = v;
  } else {
    r = v, g = p, b = q;
  }
}

/// Hue in degrees (-1 for black, 0 for another grey), saturation and value of red, green and blue.
void RGBtoHSV(float r, float g, float b, float &h, float &s, float &v) {
  const float greatest = std::fmax(r, std::fmax(g, b));
  const float least = std::fmin(r, std::fmin(g, b));
  v = greatest;
  if (greatest == 0) {
    s = 0;
    h = -1;
    return;
  }
  const float delta = greatest - least;
  s = delta / greatest;
  if (delta == 0) {
    h = 0;
    return;
  }
  if (r == greatest)
    h = 60 * ((g - b) / delta);
  else if (g == greatest)
    h = 60 * (2 + (b - r) / delta);
  else
    h = 60 * (4 + (r - g) / delta);
  if (h < 0)
    h += 360;
}

namespace {
const unsigned int quantificationClasses = 300;
const float firstHue = 55;
const double hueSpan = 300;

/// Whether a float can be truncated to an int without leaving the int range.
bool truncatable(float x) { return std::isfinite(x) && x > -2147483648.0f && x < 2147483648.0f; }
bool truncatable(double x) { return std::isfinite(x) && x > -2147483648.0 && x < 2147483648.0; }
/// The low 8 bits of a number truncated toward zero (the caller checked it is truncatable).
template <class T> unsigned char low8(T x) { return static_cast<unsigned char>(static_cast<unsigned int>(static_cast<int>(x)) & 0xffu); }
} // namespace

namespace {
namespace colorMapping {
constexpr ParameterDescriptor<DoubleProperty> property{
    "property", "viewMetric",
    ParameterHelp("DoubleProperty", "This metric is used to affect scalar values to graph "
                                    "items.The meaning of theses values depends of the "
                                    "choosen color model.")
        .withoutDefaultRow()};
constexpr ParameterDescriptor<int> colormodel{
    "colormodel", "1",
    ParameterHelp("int", "This value defines the type of color interpolation. Following values are "
                         "valid :<ul><li>0: HSV interpolation ;</li><li>1: RGB interpolation</li></ul>")
        .values("[0,1]")
        .defaultRowText("0")};
constexpr ParameterDescriptor<bool> type{
    "type", "true",
    ParameterHelp("Boolean", "This value defines the type of mapping. Following values are valid "
                             ":<ul><li>true : linear mapping</li><li>false: uniform "
                             "quantification</li></ul>")
        .values("true / false")};
constexpr ParameterDescriptor<Color> color1{
    "color1", "(255,255,0,128)",
    ParameterHelp("Color", "This is the start color used in the interpolation process.")
        .values("[0,255]^4")
        .defaultRowText("red")};
constexpr ParameterDescriptor<Color> color2{
    "color2", "(0,0,255,228)",
    ParameterHelp("Color", "This is the end color used in the interpolation process.")
        .values("[0,255]^4")
        .defaultRowText("green")};
} // namespace colorMapping
} // namespace

class MetricColorMapping : public ColorAlgorithm {
public:
  explicit MetricColorMapping(const PropertyContext &context)
      : ColorAlgorithm(context), color1(0, 0, 0, 255), color2(0, 0, 0, 255) {
    declare(colorMapping::property);
    declare(colorMapping::colormodel);
    declare(colorMapping::type);
    declare(colorMapping::color1);
    declare(colorMapping::color2);
  }
  ~MetricColorMapping() override {}

  bool check(std::string &errorText) override {
    if (graph == nullptr)
      return false;
    if (measureParameter() == nullptr) {
      errorText = "The graph's \"viewMetric\" is not a DoubleProperty";
      return false;
    }
    return true;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    metric = measureParameter();
    if (metric == nullptr)
      return false;
    // The presets are the declared defaults.
    colorModel = parameter(dataSet, colorMapping::colormodel);
    color1 = parameter(dataSet, colorMapping::color1);
    color2 = parameter(dataSet, colorMapping::color2);
    const bool linear = parameter(dataSet, colorMapping::type);

    paint(measuredNodes(graph, *metric), linear);
    paint(measuredEdges(graph, *metric), linear);
    metric = nullptr;
    return true;
  }

private:
  /// Colours the elements of one side after the measure, or after its classes when the mapping
  /// is quantified, from their minimum to their maximum.
  template <class Element> void paint(const MeasuredSide<Element> &side, bool linear) {
    double minimum = 0, maximum = 0;
    mapMeasuredSide(
        side, linear, quantificationClasses,
        [&](double low, double high) {
          minimum = low;
          maximum = high;
          computeSteps(minimum, maximum);
        },
        [&](double x) { return colorOf(x, minimum, maximum); },
        [this](Element element, const Color &c) { setColor(element, c); });
  }
  void setColor(node n, const Color &c) { result->setNodeValue(n, c); }
  void setColor(edge e, const Color &c) { result->setEdgeValue(e, c); }

  DoubleProperty *measureParameter() { return parameter(dataSet, colorMapping::property, graph); }

  /// The per-unit steps of red, green, blue and alpha over [minimum, maximum].
  void computeSteps(double minimum, double maximum) {
    for (int k = 0; k < 4; ++k)
      step[k] = static_cast<float>(color2[k] - color1[k]);
    if (!(maximum == minimum)) {
      const float range = static_cast<float>(maximum - minimum);
      for (int k = 0; k < 4; ++k)
        step[k] = step[k] / range;
    }
  }

  Color colorOf(double value, double minimum, double maximum) const {
    const bool finite = std::isfinite(value) && std::isfinite(minimum) && std::isfinite(maximum);
    const double d = value - minimum;
    if (colorModel != 0) {
      if (!finite)
        return color1;
      const float fd = static_cast<float>(d);
      float sums[4];
      for (int k = 0; k < 4; ++k) {
        sums[k] = color1[k] + fd * step[k];
        if (!truncatable(sums[k]))
          return color1;
      }
      // Built from four bytes at once: written one byte at a time, the colour was read back
      // whole before the writes could reach it.
      return Color(low8(sums[0]), low8(sums[1]), low8(sums[2]), low8(sums[3]));
    }
    const double extent = maximum - minimum == 0 ? 1 : maximum - minimum;
    float hue = finite ? static_cast<float>(d * hueSpan / extent + firstHue) : firstHue;
    double alpha = finite ? color1[3] + d * step[3] : color1[3];
    if (!std::isfinite(hue) || !truncatable(alpha)) {
      hue = firstHue;
      alpha = color1[3];
    }
    // HSVtoRGB at full saturation and value, with t = f and q = 1 - f taken as they are.
    const float h = hue / 60;
    const float i = std::floor(h);
    const float f = h - i, q = 1 - f, t = f;
    float r, g, b;
    if (i == 0) {
      r = 1, g = t, b = 0;
    } else if (i == 1) {
      r = q, g = 1, b = 0;
    } else if (i == 2) {
      r = 0, g = 1, b = t;
    } else if (i == 3) {
      r = 0, g = q, b = 1;
    } else if (i == 4) {
      r = t, g = 0, b = 1;
    } else {
      r = 1, g = 0, b = q;
    }
    return Color(low8(r * 255), low8(g * 255), low8(b * 255), low8(alpha));
  }

  DoubleProperty *metric = nullptr;
  int colorModel = 1;
  Color color1, color2;
  float step[4] = {0, 0, 0, 0};
};

COLORPLUGIN(MetricColorMapping, "Metric Mapping", "Dravon team", "04/07/2003", "0", "1", "0")
