#ifndef OBX_NUMBERSCANNER_H
#define OBX_NUMBERSCANNER_H
#include <string>
#include <string_view>

namespace obx {

/// The one number scanner of every reader: strict ("1.5" is 1.5 whatever the process locale),
/// the whole text must be the number (surrounding blanks allowed), no hex, no "inf" or "nan".
bool scanDouble(std::string_view text, double &value);
bool scanFloat(std::string_view text, float &value);
bool scanInt(std::string_view text, int &value);
bool scanUnsigned(std::string_view text, unsigned int &value);

/// Reads one number at the front of text (after blanks) and moves text past it.
bool scanDoublePrefix(std::string_view &text, double &value);

/// Shortest text that reads back as the same value.
std::string formatDouble(double value);
std::string formatFloat(float value);

} // namespace obx
#endif
