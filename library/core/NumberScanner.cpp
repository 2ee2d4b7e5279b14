/*
 * Parses numbers from text with std::from_chars and writes them back with std::to_chars. The
 * whole-text scanners trim spaces, tabs and line breaks, drop one leading '+', and succeed only
 * when the number uses up every remaining character. Floating results must also be finite. The
 * output argument is written only on success. scanDoublePrefix instead reads a number at the start
 * of the text and moves the caller's view past it.
 */
#include <ombrix/NumberScanner.h>

#include <charconv>
#include <cmath>

namespace obx {

namespace {
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

/// from_chars refuses a leading '+', which writers of numbers often put.
std::string_view skipPlus(std::string_view s) {
  // "+-5" keeps its '+', so from_chars then fails on it; a lone "+" is kept and fails as well.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-')
    s.remove_prefix(1);
  return s;
}

template <class T> bool scanWhole(std::string_view text, T &value) {
  text = skipPlus(trim(text));
  if (text.empty())
    return false;
  T v{};
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // The parse must stop exactly at the end, so "12abc" fails; a value out of range fails through
  // result_out_of_range.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size())
    return false;
  if constexpr (std::is_floating_point<T>::value)
    if (!std::isfinite(v))
      return false;
  value = v;
  return true;
}
} // namespace

bool scanDouble(std::string_view text, double &value) { return scanWhole(text, value); }
bool scanFloat(std::string_view text, float &value) { return scanWhole(text, value); }
bool scanInt(std::string_view text, int &value) { return scanWhole(text, value); }
bool scanUnsigned(std::string_view text, unsigned int &value) {
  if (!trim(text).empty() && trim(text).front() == '-')
    return false;
  return scanWhole(text, value);
}

bool scanDoublePrefix(std::string_view &text, double &value) {
  std::string_view s = text;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  s = skipPlus(s);
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || !std::isfinite(v))
    return false;
  value = v;
  // Only leading whitespace is skipped: "  3.5 x" yields 3.5 and leaves " x" in text.
  text = s.substr(res.ptr - s.data());
  return true;
}

std::string formatDouble(double value) {
  char buf[64];
  // With no format given, to_chars writes the shortest form that reads back to the same value,
  // which fits in 64 characters.
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  return std::string(buf, res.ptr);
}

std::string formatFloat(float value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), value);
  return std::string(buf, res.ptr);
}

} // namespace obx
