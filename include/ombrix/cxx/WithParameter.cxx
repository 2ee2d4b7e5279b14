/*
 * Reads typed parameter values, first from a data set entry and otherwise from default text that
 * is either parsed into a plain value or looked up as a graph property by name. parseDefaultText
 * turns text into a plain value. entry reads from the set and checks property pointers by their
 * dynamic class. valueOfText chooses between parsing and property lookup. Both parameter overloads
 * try entry first, then the default text, and answer a value-initialized T when neither gives a
 * value.
 */
#include <typeinfo>

#include <ombrix/Color.h>
#include <ombrix/Graph.h>
#include <ombrix/NumberScanner.h>
#include <ombrix/PropertyInterface.h>
#include <ombrix/StringCollection.h>

namespace obx {

namespace detail {
bool parseColorText(const std::string &text, Color &value);
} // namespace detail

// Only the listed types are parsed; any other T answers false without touching value. Booleans
// must be exactly "true" or "false", so "True" or "1" fail.
template <typename T> bool parseDefaultText(const std::string &text, T &value) {
  if constexpr (std::is_same<T, bool>::value) {
    if (text != "true" && text != "false")
      return false;
    value = text == "true";
    return true;
  } else if constexpr (std::is_same<T, int>::value) {
    return scanInt(text, value);
  } else if constexpr (std::is_same<T, unsigned int>::value) {
    return scanUnsigned(text, value);
  } else if constexpr (std::is_same<T, float>::value) {
    return scanFloat(text, value);
  } else if constexpr (std::is_same<T, double>::value) {
    return scanDouble(text, value);
  } else if constexpr (std::is_same<T, std::string>::value) {
    value = text;
    return true;
  } else if constexpr (std::is_same<T, StringCollection>::value) {
    value = StringCollection(text);
    // A text that gives an empty collection counts as a failure, even though value has already
    // been replaced.
    return !value.empty();
  } else if constexpr (std::is_same<T, Color>::value) {
    return detail::parseColorText(text, value);
  } else {
    return false;
  }
}

template <typename T> bool WithParameter::entry(const DataSet *set, const std::string &name, T &value) {
  if (set == nullptr)
    return false;
  if constexpr (std::is_pointer<T>::value) {
    typedef typename std::remove_pointer<T>::type Pointee;
    // The entry is read as a PropertyInterface pointer and narrowed with dynamic_cast, so a
    // property of another class fails instead of being misread.
    if constexpr (std::is_class<Pointee>::value && std::is_base_of<PropertyInterface, Pointee>::value) {
      PropertyInterface *property = nullptr;
      if (!set->get(name, property))
        return false;
      T typed = dynamic_cast<T>(property);
      if (typed == nullptr)
        return false;
      value = typed;
      return true;
    } else {
      T pointer = nullptr;
      // A null entry fails like a missing one, leaving value unchanged.
      if (!set->get(name, pointer) || pointer == nullptr)
        return false;
      value = pointer;
      return true;
    }
  } else {
    return set->get(name, value);
  }
}

template <typename T> std::string WithParameter::defaultRowOf(const char *defaultValue) {
  if (defaultValue == nullptr)
    return std::string();
  // For a collection, the default row is its current string, not the whole declaration text.
  if constexpr (std::is_same<T, StringCollection>::value)
    return StringCollection(defaultValue).getCurrentString();
  return defaultValue;
}

template <typename T> T WithParameter::valueOfText(const char *text, Graph *graph) {
  if (text == nullptr)
    return T{};
  if constexpr (std::is_pointer<T>::value) {
    typedef typename std::remove_pointer<T>::type Property;
    // An empty name or a missing graph gives null without asking the graph.
    if (graph == nullptr || *text == '\0')
      return nullptr;
    if constexpr (std::is_same<Property, PropertyInterface>::value) {
      return graph->hasProperty(text) ? graph->getProperty(text) : nullptr;
    } else {
      if (graph->hasProperty(text)) {
        PropertyInterface *existing = graph->getProperty(text);
        // The typed getProperty is reached only when the name is absent or already names a
        // property of exactly this class; a different class gives null.
        if (typeid(*existing) != typeid(Property))
          return nullptr;
      }
      return graph->template getProperty<Property>(text);
    }
  } else {
    T value{};
    if (!parseDefaultText(text, value))
      return T{};
    return value;
  }
}

template <typename T> T WithParameter::parameter(const DataSet *set, const std::string &name, Graph *graph) const {
  T value{};
  if (entry(set, name, value))
    return value;
  // Without a declared default the answer is a value-initialized T: 0, false, empty or null.
  if (!parameters.hasDefValue(name))
    return T{};
  return valueOfText<T>(parameters.getDefValue(name).c_str(), graph);
}

template <typename T, typename Read>
typename ParameterValue<T, Read>::type
WithParameter::parameter(const DataSet *set, const ParameterDescriptor<T, Read> &descriptor, Graph *graph) {
  typedef typename ParameterValue<T, Read>::type Value;
  Value value{};
  if (entry(set, descriptor.name, value))
    return value;
  if constexpr (std::is_pointer<Value>::value &&
                std::is_base_of<PropertyInterface, std::remove_pointer_t<Value>>::value) {
    PropertyInterface *held = nullptr;
    // With noneFromEmptyEntry, an entry that exists but gave no property of the requested class
    // yields null instead of the default.
    if (descriptor.noneFromEmptyEntry && set != nullptr && set->get(descriptor.name, held))
      return nullptr; // an entry, but no property of the class
  }
  if constexpr (std::is_same<Value, StringCollection>::value) {
    // The choices come from defaultText, then the current choice is set to runDefaultText.
    if (descriptor.runDefaultText != nullptr) { // one of the declared choices
      value = valueOfText<Value>(descriptor.defaultText, graph);
      value.setCurrent(std::string(descriptor.runDefaultText));
      return value;
    }
  }
  return valueOfText<Value>(descriptor.runText(), graph);
}

} // namespace obx
