#ifndef OBX_REFLECT_H
#define OBX_REFLECT_H
#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Iterator.h"
#include "PropertyInterface.h"

namespace obx {

class Graph;

/// The type tag of a value type: its mangled run-time type name, with fixed texts where g++'s own
/// name differs from the one the system uses ("Ss" for a text string).
template <typename T> struct TypeTag {
  static std::string name() { return typeid(T).name(); }
};
template <> struct TypeTag<std::string> {
  static std::string name() { return "Ss"; }
};
template <typename T> struct TypeTag<T *> {
  static std::string name() { return "P" + TypeTag<T>::name(); }
};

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

#include "cxx/Reflect.cxx"
#endif
