/*
 * Builds the HTML help table for one parameter, with rows for its type, optional values and
 * default beside its description, and lets colour text be parsed through ColorType::fromString.
 */
#include <ombrix/Types.h>
#include <ombrix/WithParameter.h>

namespace obx {

namespace detail {
bool parseColorText(const std::string &text, Color &value) { return ColorType::fromString(value, text); }
} // namespace detail

namespace {
void appendRow(std::string &html, const char *label, const std::string &value) {
  html += "<tr><td><b>";
  html += label;
  html += "</b></td><td><FONT COLOR=\"red\">";
  html += value;
  html += "</td></tr>";
}
} // namespace

std::string ParameterHelp::html(const char *declaredDefault) const {
  std::string text = "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\">";
  appendRow(text, capitalised ? "Type" : "type", type);
  if (valuesRow != nullptr)
    appendRow(text, capitalised || capitalisedValues ? "Values" : "values", valuesRow);
  // The default row shows otherDefault, or the caller's declaredDefault when that kind is chosen
  // and it is non-null; any other defaultRow leaves the row out.
  const char *defaultLabel = capitalised ? "Default" : "default";
  if (defaultRow == OtherDefault)
    appendRow(text, defaultLabel, otherDefault);
  else if (defaultRow == DeclaredDefault && declaredDefault != nullptr)
    appendRow(text, defaultLabel, declaredDefault);
  text += "</table></td><td>";
  text += description;
  text += "</td></tr></table>";
  return text;
}

} // namespace obx
