/*
 * Converts property value types to and from text: doubles, integers, booleans, three-float sizes
 * and points, four-component colours, lists of points and graph references. The parsers share
 * small cursor helpers over a string_view that skip blanks, expect a punctuation character and
 * read floats, each advancing the view only past what it consumed. Apart from the integer case,
 * which defers to scanInt, each fromString writes its output only after the whole text has parsed
 * and nothing but blanks remains, so a failed parse leaves the value untouched. Vectors print as
 * "(a,b,c)" and point lists as "((a,b,c),(d,e,f))".
 */
#include <ombrix/Types.h>

#include <charconv>
#include <string_view>

#include <ombrix/Graph.h>
#include <ombrix/NumberScanner.h>

namespace obx {

namespace {
// Blanks are space, tab, newline and carriage return; the view is narrowed in place so the caller
// continues from the first other character.
void skipBlanks(std::string_view &s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
}

// Skips leading blanks, then consumes c; on a mismatch the blanks are already gone but c is left
// in place and false is returned.
bool expect(std::string_view &s, char c) {
  skipBlanks(s);
  if (s.empty() || s.front() != c)
    return false;
  s.remove_prefix(1);
  return true;
}

/// A float as the value texts write it; "nan" and "inf" are values of their own here.
bool readFloat(std::string_view &s, float &v) {
  skipBlanks(s);
  // from_chars does not accept a leading plus sign, so one is dropped here to accept "+1.5".
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc())
    return false;
  // Advance past exactly what from_chars consumed, e.g. "2.5,3" leaves ",3".
  s.remove_prefix(res.ptr - s.data());
  return true;
}

// Reads "(x0,...,xN-1)" with exactly N comma-separated floats and blanks allowed around each
// token. On failure out may be partly filled and s partly consumed, so callers read into a
// temporary.
template <unsigned int N> bool readFloats(std::string_view &s, float (&out)[N]) {
  if (!expect(s, '('))
    return false;
  for (unsigned int i = 0; i < N; ++i) {
    if (i > 0 && !expect(s, ','))
      return false;
    if (!readFloat(s, out[i]))
      return false;
  }
  return expect(s, ')');
}

// Takes s by value so the check consumes nothing of the caller's view; true when only blanks
// remain.
bool atEnd(std::string_view s) {
  skipBlanks(s);
  return s.empty();
}

std::string vec3(float a, float b, float c) {
  return "(" + formatFloat(a) + "," + formatFloat(b) + "," + formatFloat(c) + ")";
}
} // namespace

std::string DoubleType::toString(const double &v) { return formatDouble(v); }

// Trailing blanks are allowed but any other leftover fails: " 3.5 " parses, while "3.5x" returns
// false with v unchanged.
bool DoubleType::fromString(double &v, const std::string &str) {
  std::string_view s(str);
  skipBlanks(s);
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  double tmp;
  auto res = std::from_chars(s.data(), s.data() + s.size(), tmp);
  if (res.ec != std::errc() || !atEnd(s.substr(res.ptr - s.data())))
    return false;
  v = tmp;
  return true;
}

std::string IntegerType::toString(const int &v) { return std::to_string(v); }
bool IntegerType::fromString(int &v, const std::string &s) { return scanInt(s, v); }

std::string BooleanType::toString(const bool &v) { return v ? "true" : "false"; }
bool BooleanType::fromString(bool &v, const std::string &str) {
  std::string_view s(str);
  skipBlanks(s);
  // Only spaces and tabs are trimmed from the end, while the leading skip also removes newlines
  // and carriage returns.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  // Matching is exact and case-sensitive: only "true"/"1" and "false"/"0" are accepted.
  if (s == "true" || s == "1") {
    v = true;
    return true;
  }
  if (s == "false" || s == "0") {
    v = false;
    return true;
  }
  return false;
}

std::string SizeType::toString(const Size &v) { return vec3(v[0], v[1], v[2]); }
bool SizeType::fromString(Size &v, const std::string &str) {
  std::string_view s(str);
  float f[3];
  if (!readFloats(s, f) || !atEnd(s))
    return false;
  v = Size(f[0], f[1], f[2]);
  return true;
}

std::string PointType::toString(const Coord &v) { return vec3(v[0], v[1], v[2]); }
bool PointType::fromString(Coord &v, const std::string &str) {
  std::string_view s(str);
  float f[3];
  if (!readFloats(s, f) || !atEnd(s))
    return false;
  v = Coord(f[0], f[1], f[2]);
  return true;
}

std::string ColorType::toString(const Color &v) {
  return "(" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
         std::to_string(v[3]) + ")";
}
bool ColorType::fromString(Color &v, const std::string &str) {
  std::string_view s(str);
  if (!expect(s, '('))
    return false;
  // Components are read as unsigned ints, so a value such as 300 is seen and rejected before it is
  // narrowed; from_chars also refuses a minus sign here.
  unsigned int c[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && !expect(s, ','))
      return false;
    skipBlanks(s);
    auto res = std::from_chars(s.data(), s.data() + s.size(), c[i]);
    if (res.ec != std::errc() || c[i] > 255)
      return false;
    s.remove_prefix(res.ptr - s.data());
  }
  if (!expect(s, ')') || !atEnd(s))
    return false;
  v = Color(c[0], c[1], c[2], c[3]);
  return true;
}

std::string LineType::toString(const std::vector<Coord> &v) {
  std::string out = "(";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0)
      out += ",";
    out += vec3(v[i][0], v[i][1], v[i][2]);
  }
  return out + ")";
}
// Accepts "()" for an empty list or a comma-separated list of "(x,y,z)" points; points collect in
// tmp and are swapped in at the end, so v changes only on full success.
bool LineType::fromString(std::vector<Coord> &v, const std::string &str) {
  std::string_view s(str);
  if (!expect(s, '('))
    return false;
  std::vector<Coord> tmp;
  skipBlanks(s);
  if (!s.empty() && s.front() == ')') {
    s.remove_prefix(1);
  } else {
    for (;;) {
      float f[3];
      if (!readFloats(s, f))
        return false;
      tmp.emplace_back(f[0], f[1], f[2]);
      skipBlanks(s);
      // Text ending right after a point has no closing parenthesis, so it fails.
      if (s.empty())
        return false;
      if (s.front() == ')') {
        s.remove_prefix(1);
        break;
      }
      if (!expect(s, ','))
        return false;
    }
  }
  if (!atEnd(s))
    return false;
  v.swap(tmp);
  return true;
}

// A null graph prints as an empty string, any other as its id.
std::string GraphType::toString(Graph *const &g) { return g == nullptr ? std::string() : std::to_string(g->getId()); }
bool GraphType::fromString(Graph *&g, const std::string &s) {
  // Only blank text parses, and it always yields a null graph; an id is not turned back into a
  // graph.
  if (!atEnd(s))
    return false;
  g = nullptr;
  return true;
}

} // namespace obx
