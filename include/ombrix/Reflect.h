#ifndef OBX_REFLECT_H
#define OBX_REFLECT_H
#include <list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <ombrix/Iterator.h>
#include <ombrix/PropertyInterface.h>

namespace obx {

class Graph;

class DataSet;
class StringCollection;
class Color;
class PropertyInterface;
class DoubleProperty;
class IntegerProperty;
class BooleanProperty;
class SizeProperty;
class ColorProperty;
class StringProperty;
class LayoutProperty;
class GraphProperty;

/// The type tag of a value type: a fixed text for every type that parameter sets and parameter
/// declarations carry (the table below, independent of the compiler's own names: g++ 12 names a
/// text string and the reaction map differently), and the mangled run-time type name for any
/// other type. A pointer's tag is "P" before its pointee's, "PK" for a pointer to const.
template <typename T> struct TypeTag {
  static std::string name() { return typeid(T).name(); }
};
template <typename T> struct TypeTag<T *> {
  static std::string name() { return "P" + TypeTag<T>::name(); }
};
template <typename T> struct TypeTag<const T *> {
  static std::string name() { return "PK" + TypeTag<T>::name(); }
};

/// The reaction map: a reaction node to the set of species nodes on one side of it. Ordered by
/// node id so that every run that walks it is reproducible.
typedef std::map<node, std::set<node>> ReactionMap;

#define OBX_TYPE_TAG(Type, Tag)                                                                      \
  template <> struct TypeTag<Type> {                                                                 \
    static std::string name() { return Tag; }                                                        \
  };
OBX_TYPE_TAG(bool, "b")
OBX_TYPE_TAG(int, "i")
OBX_TYPE_TAG(unsigned int, "j")
OBX_TYPE_TAG(float, "f")
OBX_TYPE_TAG(double, "d")
OBX_TYPE_TAG(std::string, "Ss")
OBX_TYPE_TAG(std::vector<node>, "St6vectorIN3obx4nodeESaIS1_EE")
OBX_TYPE_TAG(std::vector<edge>, "St6vectorIN3obx4edgeESaIS1_EE")
OBX_TYPE_TAG(ReactionMap, "N9__gnu_cxx8hash_mapIN3obx4nodeENS_8hash_setIS2_NS_4hashIS2_EESt8equal_toIS2_ESaIS2_EEES5_S7_SaIS9_EEE")
OBX_TYPE_TAG(DataSet, "N3obx7DataSetE")
OBX_TYPE_TAG(StringCollection, "N3obx16StringCollectionE")
OBX_TYPE_TAG(Color, "N3obx5ColorE")
OBX_TYPE_TAG(Graph, "N3obx5GraphE")
OBX_TYPE_TAG(PropertyInterface, "N3obx17PropertyInterfaceE")
OBX_TYPE_TAG(DoubleProperty, "N3obx14DoublePropertyE")
OBX_TYPE_TAG(IntegerProperty, "N3obx15IntegerPropertyE")
OBX_TYPE_TAG(BooleanProperty, "N3obx15BooleanPropertyE")
OBX_TYPE_TAG(SizeProperty, "N3obx12SizePropertyE")
OBX_TYPE_TAG(ColorProperty, "N3obx13ColorPropertyE")
OBX_TYPE_TAG(StringProperty, "N3obx14StringPropertyE")
OBX_TYPE_TAG(LayoutProperty, "N3obx14LayoutPropertyE")
OBX_TYPE_TAG(GraphProperty, "N3obx13GraphPropertyE")
#undef OBX_TYPE_TAG

/// One stored value: untyped storage owned by the entry, with the tag of its type.
struct DataType {
  void *value;
  std::string typeName;

  DataType() : value(nullptr), copyFn(nullptr), deleteFn(nullptr), propertyFn(nullptr) {}
  DataType(const DataType &);
  DataType &operator=(const DataType &);
  ~DataType();

  template <typename T> static DataType *make(const T &v);
  /// The stored value as a property, when it is a pointer to a property class; null otherwise.
  PropertyInterface *asProperty() const { return propertyFn ? propertyFn(value) : nullptr; }
  bool holdsPropertyPointer() const { return propertyFn != nullptr; }

private:
  void *(*copyFn)(const void *);
  void (*deleteFn)(void *);
  PropertyInterface *(*propertyFn)(void *);
};

/// An ordered list of named values of any type. A new name joins at the end; a name set again
/// keeps its place. The set owns copies of its values (never what stored pointers designate).
/// get answers false, leaving the caller's variable alone, when the name is absent or when the
/// stored value is of another type; a pointer to a property class reads as PropertyInterface*,
/// and an int reads as unsigned int.
class DataSet {
public:
  DataSet() {}
  DataSet(const DataSet &set);
  DataSet &operator=(const DataSet &set);
  ~DataSet();

  template <typename T> void set(const std::string &key, const T &value);
  template <typename T> bool get(const std::string &key, T &value) const;
  /// The value stored under key where it lies, for values too large to copy; null when the name
  /// is absent or holds another type (no conversion). Valid until the name is set again.
  template <typename T> const T *valueOf(const std::string &key) const;
  bool exist(const std::string &key) const;
  /// Type tag of the value stored under the key, or an empty text.
  std::string getTypeName(const std::string &key) const;
  /// New iterator over (name, value) in list order; the values stay the set's.
  Iterator<std::pair<std::string, DataType *>> *getValues() const;
  unsigned int size() const { return static_cast<unsigned int>(data.size()); }

private:
  void store(const std::string &key, DataType *value);
  const DataType *find(const std::string &key) const;
  std::list<std::pair<std::string, DataType *>> data;
};

/// A plug-in's declared parameters: (name, type tag) in declaration order, and by name an HTML
/// help text and a default written as text. A name declared twice keeps its first declaration.
class StructDef {
public:
  /// Declares one parameter of type T; help and defaultValue may be null.
  template <typename T> void add(const char *name, const char *help = nullptr, const char *defaultValue = nullptr);
  /// New iterator over the (name, type tag) pairs in declaration order.
  Iterator<std::pair<std::string, std::string>> *getField() const;
  /// The help text, or an empty text when none was declared.
  std::string getHelp(const std::string &name) const;
  /// The default text, or an empty text when none was declared.
  std::string getDefValue(const std::string &name) const;
  bool hasField(const std::string &name) const;
  /// Whether the name was declared with a help text (an empty one counts) or with a default.
  bool hasHelp(const std::string &name) const { return help.count(name) != 0; }
  bool hasDefValue(const std::string &name) const { return defValue.count(name) != 0; }
  /// Forgets the declaration of the name.
  void erase(const std::string &name);
  /// Stores into the set, for every declared parameter the set lacks, its default converted to
  /// the declared type (properties are looked up by name on the graph, when one is given).
  void buildDefaultDataSet(DataSet &ioDataSet, Graph *g = nullptr) const;
  unsigned int size() const { return static_cast<unsigned int>(data.size()); }

private:
  std::list<std::pair<std::string, std::string>> data;
  std::map<std::string, std::string> help;
  std::map<std::string, std::string> defValue;
  void addField(const char *name, const std::string &tag, const char *help, const char *defaultValue);
};

/// The class name, less its namespace, of a mangled type name ("N3obx15DoubleAlgorithmE" gives
/// "DoubleAlgorithm").
std::string demangleObxClassName(const char *className);

} // namespace obx

#include <ombrix/cxx/Reflect.cxx>
#endif
