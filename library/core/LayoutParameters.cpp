/*
 * Checks the layer and node spacing parameters before a layout runs, and builds an error message
 * naming the layout and the value that was rejected.
 */
#include <ombrix/LayoutParameters.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <locale>
#include <sstream>

namespace obx {
namespace layoutParameters {

bool checkSpacing(const char *name, float value, double places, std::string &error) {
  const bool finite = std::isfinite(value);
  // Spacing times places, with places counted as at least 1, must stay within half of FLT_MAX, so
  // that coordinates built from it stay finite.
  if (finite && std::fabs(static_cast<double>(value)) * std::max(places, 1.0) <= FLT_MAX / 2.0)
    return true;
  std::ostringstream text;
  // The classic locale keeps the number's format the same in every locale.
  text.imbue(std::locale::classic());
  text << "\"" << name << "\" " << (finite ? "is too large for a finite drawing of this graph" : "must be a finite number")
       << ", got " << value;
  error = text.str();
  return false;
}

bool checkLayerAndNodeSpacing(const char *layout, const DataSet *set, double places, std::string &error) {
  for (const ParameterDescriptor<float> *spacing : {&layerSpacing, &nodeSpacing})
    if (!checkSpacing(spacing->name, WithParameter::parameter(set, *spacing), places, error)) {
      error = std::string(layout) + ": " + error;
      return false;
    }
  return true;
}

} // namespace layoutParameters
} // namespace obx
