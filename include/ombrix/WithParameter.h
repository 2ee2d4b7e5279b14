#ifndef OBX_WITHPARAMETER_H
#define OBX_WITHPARAMETER_H
#include <string>
#include <type_traits>

#include "Reflect.h"

namespace obx {

/// What the help text of one parameter says, in the shared HTML shape: a grey box of rows
/// ("type", then "values" when given, then "default"), and a description. The "default" row shows
/// the declared default unless told otherwise, so that a default is written once.
struct ParameterHelp {
  enum DefaultRow { DeclaredDefault, NoDefault, OtherDefault };

  ParameterHelp(const char *type, const char *description) : type(type), description(description) {}
  /// Adds the "values" row.
  ParameterHelp &values(const char *text) {
    valuesRow = text;
    return *this;
  }
  /// Leaves out the "default" row.
  ParameterHelp &withoutDefaultRow() {
    defaultRow = NoDefault;
    return *this;
  }
  /// Shows another text than the declared default in the "default" row (some plug-ins preset a
  /// value other than their declared default and say so in their help).
  ParameterHelp &defaultRowText(const char *text) {
    defaultRow = OtherDefault;
    otherDefault = text;
    return *this;
  }
  /// Writes the labels "Type", "Values" and "Default" with a capital.
  ParameterHelp &capitalisedLabels() {
    capitalised = true;
    return *this;
  }
  /// Writes "Values" (capitalised) between a lower-case "type" and "default".
  ParameterHelp &capitalisedValuesLabel() {
    capitalisedValues = true;
    return *this;
  }

  /// The HTML text, given the declared default (null when none).
  std::string html(const char *declaredDefault) const;

  std::string type;
  std::string description;
  std::string valuesRow;
  DefaultRow defaultRow = DeclaredDefault;
  std::string otherDefault;
  bool capitalised = false;
  bool capitalisedValues = false;
};

/// Parses a declared default text as a value of T (the forms of the declaration table: "true",
/// decimal numbers, "(r,g,b,a)", choices each followed by ";"); false when it does not parse.
/// Property types are not parsed here: their default names a property of the graph.
template <typename T> bool parseDefaultText(const std::string &text, T &value);

/// Gives a plug-in its parameter description, filled by its constructor, and reads its parameters
/// back through that description.
///
/// Each parameter is declared once, with `declare` (name, default text, help): the StructDef
/// entry, the help text and the fallback of `parameter` all come from that one declaration.
struct WithParameter {
  StructDef getParameters() const { return parameters; }

  /// Declares a parameter with a hand-written help text (or none).
  template <typename T> void addParameter(const char *name, const char *help = nullptr, const char *defaultValue = nullptr) {
    parameters.template add<T>(name, help, defaultValue);
  }

  /// Declares a parameter of type T (a property class for a property parameter) with its default
  /// text (null for none) and the help text built from `help`.
  template <typename T> void declare(const char *name, const char *defaultValue, const ParameterHelp &help) {
    const std::string text = help.html(defaultValue);
    parameters.template add<T>(name, text.c_str(), defaultValue);
  }
  /// Declares a parameter without a help text.
  template <typename T> void declare(const char *name, const char *defaultValue = nullptr) {
    parameters.template add<T>(name, nullptr, defaultValue);
  }

  /// The value of a declared parameter: the set's entry when the set holds one of type T (a
  /// pointer entry must not be null); otherwise the declared default. For a pointer to a property
  /// class, the default names a property of `graph`: that property when the graph sees one of this
  /// class, a new one of that name when it sees none, null when it sees one of another class or
  /// when no graph is given. Without a usable default the answer is T's zero value.
  template <typename T> T parameter(const DataSet *set, const std::string &name, Graph *graph = nullptr) const;

  /// Whether the set holds a usable entry of type T under the name (present, of type T, not null).
  template <typename T> static bool hasEntry(const DataSet *set, const std::string &name) {
    T value{};
    if (set == nullptr || !set->get(name, value))
      return false;
    if constexpr (std::is_pointer<T>::value)
      return value != nullptr;
    return true;
  }

protected:
  StructDef parameters;
};

} // namespace obx

#include "cxx/WithParameter.cxx"
#endif
