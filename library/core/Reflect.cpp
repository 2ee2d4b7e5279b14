/*
 * Keeps typed values under string keys, and describes named, typed parameters with help and
 * default text. A DataType owns one value through the copy and delete functions it carries, so
 * copying one copies the value; a DataSet owns its DataType entries, one per key, in insertion
 * order. A StructDef lists its fields as name and type tag, keeps help and default text by name,
 * and buildDefaultDataSet turns each default text into a value of its field's type, taking
 * properties from a graph by name. demangleObxClassName makes a mangled type name readable and
 * strips the namespace prefix.
 */
#include <ombrix/Reflect.h>

#include <cxxabi.h>
#include <cstdlib>

#include <ombrix/BooleanProperty.h>
#include <ombrix/Color.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/NumberScanner.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>
#include <ombrix/StringProperty.h>

namespace obx {

// A null value stays null; otherwise the other's copy function makes a value of this object's own,
// so neither object deletes the other's value.
DataType::DataType(const DataType &other)
    : value(other.value ? other.copyFn(other.value) : nullptr), typeName(other.typeName), copyFn(other.copyFn),
      deleteFn(other.deleteFn), propertyFn(other.propertyFn) {}

DataType &DataType::operator=(const DataType &other) {
  if (this == &other)
    return *this;
  // The copy is made first, so if the copy function throws, this object still holds its old value.
  void *copy = other.value ? other.copyFn(other.value) : nullptr;
  // The old value goes to its own delete function, before that function is replaced by the
  // other's.
  if (value)
    deleteFn(value);
  value = copy;
  typeName = other.typeName;
  copyFn = other.copyFn;
  deleteFn = other.deleteFn;
  propertyFn = other.propertyFn;
  return *this;
}

DataType::~DataType() {
  if (value)
    deleteFn(value);
}

DataSet::DataSet(const DataSet &set) {
  for (const auto &entry : set.data)
    data.emplace_back(entry.first, new DataType(*entry.second));
}

DataSet &DataSet::operator=(const DataSet &set) {
  if (this == &set)
    return *this;
  // The copies go into a separate list, and the old entries are deleted only once every copy
  // exists.
  std::list<std::pair<std::string, DataType *>> copy;
  for (const auto &entry : set.data)
    copy.emplace_back(entry.first, new DataType(*entry.second));
  for (auto &entry : data)
    delete entry.second;
  data.swap(copy);
  return *this;
}

DataSet::~DataSet() {
  for (auto &entry : data)
    delete entry.second;
}

// Takes ownership of value. An existing key keeps its place in the order and has its old DataType
// deleted; a new key goes to the end.
void DataSet::store(const std::string &key, DataType *value) {
  for (auto &entry : data) {
    if (entry.first == key) {
      delete entry.second;
      entry.second = value;
      return;
    }
  }
  data.emplace_back(key, value);
}

// A linear search in insertion order that returns null for an absent key; exist and getTypeName
// depend on that.
const DataType *DataSet::find(const std::string &key) const {
  for (const auto &entry : data)
    if (entry.first == key)
      return entry.second;
  return nullptr;
}

bool DataSet::exist(const std::string &key) const { return find(key) != nullptr; }

std::string DataSet::getTypeName(const std::string &key) const {
  const DataType *dt = find(key);
  return dt ? dt->typeName : std::string();
}

// A new iterator over the entries, owned by the caller; the DataType pointers stay owned by the
// set.
Iterator<std::pair<std::string, DataType *>> *DataSet::getValues() const {
  typedef std::list<std::pair<std::string, DataType *>>::const_iterator It;
  return new StlIterator<std::pair<std::string, DataType *>, It>(data.begin(), data.end());
}

// Fields keep their declaration order. Help and default text are stored only when given, so
// getHelp and getDefValue return an empty string for other fields.
void StructDef::addField(const char *name, const std::string &tag, const char *helpText, const char *defaultValue) {
  if (name == nullptr)
    return; // a parameter without a name cannot be declared
  for (const auto &field : data)
    if (field.first == name)
      return; // the first declaration wins, help and default included
  data.emplace_back(name, tag);
  if (helpText != nullptr)
    help[name] = helpText;
  if (defaultValue != nullptr)
    defValue[name] = defaultValue;
}

Iterator<std::pair<std::string, std::string>> *StructDef::getField() const {
  typedef std::list<std::pair<std::string, std::string>>::const_iterator It;
  return new StlIterator<std::pair<std::string, std::string>, It>(data.begin(), data.end());
}

std::string StructDef::getHelp(const std::string &name) const {
  auto it = help.find(name);
  return it == help.end() ? std::string() : it->second;
}

std::string StructDef::getDefValue(const std::string &name) const {
  auto it = defValue.find(name);
  return it == defValue.end() ? std::string() : it->second;
}

bool StructDef::hasField(const std::string &name) const {
  for (const auto &field : data)
    if (field.first == name)
      return true;
  return false;
}

// Removes the field with its help and default text; an absent name changes nothing.
void StructDef::erase(const std::string &name) {
  data.remove_if([&](const std::pair<std::string, std::string> &f) { return f.first == name; });
  help.erase(name);
  defValue.erase(name);
}

namespace {
// Sets the key only when the graph has a property of that name whose dynamic type is Prop;
// otherwise the key stays unset.
template <class Prop> void storeProperty(DataSet &ds, const std::string &key, const std::string &value, Graph *g) {
  if (g != nullptr && g->hasProperty(value) && dynamic_cast<Prop *>(g->getProperty(value)) != nullptr)
    ds.set(key, static_cast<Prop *>(g->getProperty(value)));
}
} // namespace

// Fills only fields that have a default and no value in ds yet, so values already set are kept. A
// default that does not parse as its field's type, such as "yes" for a bool, leaves the field
// unset.
void StructDef::buildDefaultDataSet(DataSet &ds, Graph *g) const {
  for (const auto &field : data) {
    const std::string &name = field.first;
    const std::string &tag = field.second;
    if (ds.exist(name) || !defValue.count(name))
      continue;
    const std::string &text = defValue.at(name);
    if (tag == TypeTag<bool>::name()) {
      if (text == "true" || text == "false")
        ds.set(name, text == "true");
    } else if (tag == TypeTag<int>::name()) {
      int v;
      if (scanInt(text, v))
        ds.set(name, v);
    } else if (tag == TypeTag<unsigned int>::name()) {
      unsigned int v;
      if (scanUnsigned(text, v))
        ds.set(name, v);
    } else if (tag == TypeTag<float>::name()) {
      float v;
      if (scanFloat(text, v))
        ds.set(name, v);
    } else if (tag == TypeTag<double>::name()) {
      double v;
      if (scanDouble(text, v))
        ds.set(name, v);
    } else if (tag == TypeTag<std::string>::name()) {
      ds.set(name, text);
    } else if (tag == TypeTag<StringCollection>::name()) {
      ds.set(name, StringCollection(text));
    } else if (tag == TypeTag<Color>::name()) {
      Color c;
      if (ColorType::fromString(c, text))
        ds.set(name, c);
    } else if (tag == TypeTag<DoubleProperty>::name()) {
      storeProperty<DoubleProperty>(ds, name, text, g);
    } else if (tag == TypeTag<LayoutProperty>::name()) {
      storeProperty<LayoutProperty>(ds, name, text, g);
    } else if (tag == TypeTag<SizeProperty>::name()) {
      storeProperty<SizeProperty>(ds, name, text, g);
    } else if (tag == TypeTag<BooleanProperty>::name()) {
      storeProperty<BooleanProperty>(ds, name, text, g);
    } else if (tag == TypeTag<IntegerProperty>::name()) {
      storeProperty<IntegerProperty>(ds, name, text, g);
    } else if (tag == TypeTag<StringProperty>::name()) {
      storeProperty<StringProperty>(ds, name, text, g);
    } else if (tag == TypeTag<PropertyInterface *>::name()) {
      // Any property type is accepted here, with no dynamic type check.
      if (g != nullptr && g->hasProperty(text))
        ds.set(name, g->getProperty(text));
    }
  }
}

// Uses the mangled text when demangling fails; std::free does nothing on null. Only a leading
// prefix goes, so "obx::A<obx::B>" becomes "A<obx::B>".
std::string demangleObxClassName(const char *className) {
  int status = 0;
  char *demangled = abi::__cxa_demangle(className, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled != nullptr) ? std::string(demangled) : std::string(className);
  std::free(demangled);
  static const std::string prefix = "obx::";
  if (name.compare(0, prefix.size(), prefix) == 0)
    name = name.substr(prefix.size());
  return name;
}

} // namespace obx
