#ifndef OBX_WITHPARAMETER_H
#define OBX_WITHPARAMETER_H
#include <string>
#include <type_traits>

#include <ombrix/Reflect.h>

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
  /// value other than their declared default and say so in their help). Without it the row of a
  /// string collection shows its first choice.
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

  /// The HTML text, given the text of the default row (null when none).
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

  /// Declares a parameter of type T (a property class for a property parameter) with its default
  /// text (null for none) and the help text built from `help`.
  template <typename T> void declare(const char *name, const char *defaultValue, const ParameterHelp &help) {
    const std::string row = defaultRowOf<T>(defaultValue);
    const std::string text = help.html(defaultValue != nullptr ? row.c_str() : nullptr);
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
  /// For a pointer to a property class, any non-null property entry of that class counts, however
  /// it was stored (as that class or as PropertyInterface*).
  template <typename T> static bool hasEntry(const DataSet *set, const std::string &name) {
    T value{};
    return entry(set, name, value);
  }

private:
  /// Reads the usable entry of type T (see hasEntry) into value; false, value untouched, without one.
  template <typename T> static bool entry(const DataSet *set, const std::string &name, T &value);
  /// The text of the "default" row for a declared default: a collection's first choice, the one a
  /// run takes without an entry; other defaults as written.
  template <typename T> static std::string defaultRowOf(const char *defaultValue);

protected:
  StructDef parameters;
};

} // namespace obx

#include <ombrix/cxx/WithParameter.cxx>
#endif
