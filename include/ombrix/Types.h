#ifndef OBX_TYPES_H
#define OBX_TYPES_H
#include <string>
#include <vector>

#include <ombrix/Color.h>
#include <ombrix/Coord.h>
#include <ombrix/Size.h>

namespace obx {

class Graph;

/// Value descriptors of the property kinds: the value type, its library default and its text
/// conversions. Texts: numbers in their shortest exact form, vectors as "(a,b,c)", bend lists as
/// "((x,y,z),(x,y,z))", booleans "true"/"false", a graph as its id.
struct DoubleType {
  typedef double RealType;
  static double defaultValue() { return 0; }
  static std::string toString(const RealType &v);
  static bool fromString(RealType &v, const std::string &s);
  static const char *className() { return "obx::DoubleType"; }
};
struct IntegerType {
  typedef int RealType;
  static int defaultValue() { return 0; }
  static std::string toString(const RealType &v);
  static bool fromString(RealType &v, const std::string &s);
  static const char *className() { return "obx::IntegerType"; }
};
struct BooleanType {
  typedef bool RealType;
  static bool defaultValue() { return false; }
  static std::string toString(const RealType &v);
  static bool fromString(RealType &v, const std::string &s);
  static const char *className() { return "obx::BooleanType"; }
};
struct SizeType {
  typedef Size RealType;
  static Size defaultValue() { return Size(1, 1, 1); }
  static std::string toString(const RealType &v);
  static bool fromString(RealType &v, const std::string &s);
  static const char *className() { return "obx::SizeType"; }
};
struct ColorType {
  typedef Color RealType;
  static Color defaultValue() { return Color(0, 0, 0, 255); }
  static std::string toString(const RealType &v);
  static bool fromString(RealType &v, const std::string &s);
  static const char *className() { return "obx::ColorType"; }
};
struct StringType {
  typedef std::string RealType;
  static std::string defaultValue() { return std::string(); }
  static std::string toString(const RealType &v) { return v; }
  static bool fromString(RealType &v, const std::string &s) {
    v = s;
    return true;
  }
  static const char *className() { return "obx::StringType"; }
};
struct PointType {
  typedef Coord RealType;
  static Coord defaultValue() { return Coord(0, 0, 0); }
  static std::string toString(const RealType &v);
  static bool fromString(RealType &v, const std::string &s);
  static const char *className() { return "obx::PointType"; }
};
struct LineType {
  typedef std::vector<Coord> RealType;
  static RealType defaultValue() { return RealType(); }
  static std::string toString(const RealType &v);
  static bool fromString(RealType &v, const std::string &s);
  static const char *className() { return "obx::LineType"; }
};
struct GraphType {
  typedef Graph *RealType;
  static Graph *defaultValue() { return nullptr; }
  /// The graph's id, or an empty text for none.
  static std::string toString(const RealType &v);
  /// Only the empty text (no graph) can be read without the graph hierarchy.
  static bool fromString(RealType &v, const std::string &s);
  static const char *className() { return "obx::GraphType"; }
};

} // namespace obx
#endif
