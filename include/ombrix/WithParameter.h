#ifndef OBX_WITHPARAMETER_H
#define OBX_WITHPARAMETER_H
#include <string>
#include <type_traits>

#include <ombrix/Reflect.h>

namespace obx {

/// What the help text of one parameter says, in the shared HTML shape: a grey box of rows
/// ("type", then "values" when given, then "default"), and a description. The "default" row shows
/// the declared default unless told otherwise, so that a default is written once. A literal type:
/// a parameter's help can be part of a constant descriptor (see ParameterDescriptor).
struct ParameterHelp {
  enum DefaultRow { DeclaredDefault, NoDefault, OtherDefault };

  constexpr ParameterHelp(const char *type, const char *description) : type(type), description(description) {}

private:
  /// The same help with one field changed. Defined before its callers: clang evaluates a constant
  /// descriptor only with a member template it has already seen.
  template <typename Field, typename Value> constexpr ParameterHelp with(Field ParameterHelp::*field, Value value) const {
    ParameterHelp help = *this;
    help.*field = value;
    return help;
  }

public:
  /// Adds the "values" row.
  constexpr ParameterHelp values(const char *text) const { return with(&ParameterHelp::valuesRow, text); }
  /// Leaves out the "default" row.
  constexpr ParameterHelp withoutDefaultRow() const { return with(&ParameterHelp::defaultRow, NoDefault); }
  /// Shows another text than the declared default in the "default" row (some plug-ins preset a
  /// value other than their declared default and say so in their help). Without it the row of a
  /// string collection shows its first choice.
  constexpr ParameterHelp defaultRowText(const char *text) const {
    return with(&ParameterHelp::defaultRow, OtherDefault).with(&ParameterHelp::otherDefault, text);
  }
  /// Writes the labels "Type", "Values" and "Default" with a capital.
  constexpr ParameterHelp capitalisedLabels() const { return with(&ParameterHelp::capitalised, true); }
  /// Writes "Values" (capitalised) between a lower-case "type" and "default".
  constexpr ParameterHelp capitalisedValuesLabel() const { return with(&ParameterHelp::capitalisedValues, true); }
  /// The same help with another text in the "type" row.
  constexpr ParameterHelp typeRow(const char *text) const { return with(&ParameterHelp::type, text); }

  /// The HTML text, given the text of the default row (null when none).
  std::string html(const char *declaredDefault) const;

  const char *type;
  const char *description;
  const char *valuesRow = nullptr; // null: no "values" row
  DefaultRow defaultRow = DeclaredDefault;
  const char *otherDefault = nullptr;
  bool capitalised = false;
  bool capitalisedValues = false;
};

/// One parameter of a plug-in, written once as a constant: its name, its type T (a property class
/// for a property parameter, read as a pointer to it), its declared default text (null for none) and
/// its help. A plug-in declares it with `declare(descriptor)` and reads it with
/// `parameter(dataSet, descriptor)`; neither restates the name or the default. `Read`, when given,
/// is the type the parameter reads as, for the few declared as one type and read as another (an
/// int read as unsigned int, which takes an entry of either).
///
/// A few parameters run with another value than the declared default when the set has no entry
/// (GEM's "initialisation" is declared "true" and runs as false): the descriptor holds that run
/// default too (`runningWith`), so the run default is also written once, beside the declared one.
/// Constant-initialised, so that a descriptor is usable while plug-ins register before main.
template <typename T, typename Read = void> struct ParameterDescriptor {
  /// A parameter with a help text.
  constexpr ParameterDescriptor(const char *name, const char *defaultText, const ParameterHelp &help)
      : name(name), defaultText(defaultText), help(help), helped(true) {}
  /// A parameter without a help text.
  constexpr explicit ParameterDescriptor(const char *name, const char *defaultText = nullptr)
      : name(name), defaultText(defaultText), help(nullptr, nullptr), helped(false) {}

  /// The same parameter, run with `text` when the set has no usable entry: a value text as in a
  /// declared default, one of the choices for a string collection, a property name for a property.
  constexpr ParameterDescriptor runningWith(const char *text) const {
    ParameterDescriptor descriptor = *this;
    descriptor.runDefaultText = text;
    return descriptor;
  }
  /// The same parameter, its help showing another "type" row.
  constexpr ParameterDescriptor withHelpType(const char *type) const {
    ParameterDescriptor descriptor = *this;
    descriptor.help = help.typeRow(type);
    return descriptor;
  }
  /// The same property parameter, read as null (no property) from an entry that holds none of its
  /// class (a null pointer, or a property of another class) rather than with the run default: for
  /// the plug-ins whose caller asks for no property by storing a null one.
  constexpr ParameterDescriptor readingNoneFromEmptyEntry() const {
    ParameterDescriptor descriptor = *this;
    descriptor.noneFromEmptyEntry = true;
    return descriptor;
  }
  /// The text a run takes without an entry: the run default, else the declared default (null: T's
  /// zero value).
  constexpr const char *runText() const { return runDefaultText != nullptr ? runDefaultText : defaultText; }

  const char *name;
  const char *defaultText;
  ParameterHelp help;
  bool helped;
  const char *runDefaultText = nullptr;
  bool noneFromEmptyEntry = false;
};

/// What a parameter of type T reads as: `Read` when given; else a pointer for a property class, T
/// itself otherwise.
template <typename T, typename Read = void> struct ParameterValue { typedef Read type; };
template <typename T> struct ParameterValue<T, void> {
  typedef
      typename std::conditional<std::is_class<T>::value && std::is_base_of<PropertyInterface, T>::value, T *, T>::type
          type;
};

/// Parses a declared default text as a value of T (the forms of the declaration table: "true",
/// decimal numbers, "(r,g,b,a)", choices each followed by ";"); false when it does not parse.
/// Property types are not parsed here: their default names a property of the graph.
template <typename T> bool parseDefaultText(const std::string &text, T &value);

/// Gives a plug-in its parameter description, filled by its constructor, and reads its parameters
/// back through that description.
///
/// Each parameter is a ParameterDescriptor, declared once with `declare(descriptor)` and read with
/// `parameter(dataSet, descriptor)`: the StructDef entry, the help text and the fallback of the
/// read all come from that one constant. The forms by name serve readers that hold only a
/// StructDef (a dialog, a test of every registered plug-in).
struct WithParameter {
  StructDef getParameters() const { return parameters; }

  /// Declares the parameter a descriptor describes.
  template <typename T, typename Read> void declare(const ParameterDescriptor<T, Read> &descriptor) {
    if (descriptor.helped)
      declare<T>(descriptor.name, descriptor.defaultText, descriptor.help);
    else
      declare<T>(descriptor.name, descriptor.defaultText);
  }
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

  /// The value of a parameter: the set's entry when the set holds a usable one (of the parameter's
  /// type; for a property, a non-null property of its class, however it was stored); otherwise the
  /// descriptor's run text (its run default, else its declared default). For a property the text
  /// names a property of `graph`: that property when the graph sees one of this class, a new one of
  /// that name when it sees none, null when it sees one of another class or when no graph is given.
  /// For a string collection a run default picks the current choice of the declared collection.
  /// Without a usable text the answer is the zero value. A property descriptor read as none from
  /// an empty entry (readingNoneFromEmptyEntry) answers null for an entry without a property of
  /// its class.
  template <typename T, typename Read>
  static typename ParameterValue<T, Read>::type
  parameter(const DataSet *set, const ParameterDescriptor<T, Read> &descriptor, Graph *graph = nullptr);
  /// The set's usable entry for the parameter, else `fallback` (for values a run carries over from
  /// an earlier run rather than taking a default).
  template <typename T, typename Read>
  static typename ParameterValue<T, Read>::type parameterOr(const DataSet *set,
                                                            const ParameterDescriptor<T, Read> &descriptor,
                                                            const typename ParameterValue<T, Read>::type &fallback) {
    typename ParameterValue<T, Read>::type value = fallback;
    entry(set, descriptor.name, value);
    return value;
  }

  /// The set's entry for the parameter where it lies, for values too large to copy (a reaction
  /// map); null without a set or when the set holds none of the parameter's type. Valid until the
  /// entry is set again.
  template <typename T, typename Read>
  static const T *storedParameter(const DataSet *set, const ParameterDescriptor<T, Read> &descriptor) {
    return set != nullptr ? set->valueOf<T>(descriptor.name) : nullptr;
  }

  /// The value of a declared parameter, by name: as above, with the declared default of this
  /// plug-in's description (an undeclared name reads as T's zero value).
  template <typename T> T parameter(const DataSet *set, const std::string &name, Graph *graph = nullptr) const;

private:
  /// Reads the usable entry of type T (present, of type T, not null; for a pointer to a property
  /// class any non-null property entry of that class, however it was stored) into value; false,
  /// value untouched, without one.
  template <typename T> static bool entry(const DataSet *set, const std::string &name, T &value);
  /// The value a default text stands for (see parameter); null text: T's zero value.
  template <typename T> static T valueOfText(const char *text, Graph *graph);
  /// The text of the "default" row for a declared default: a collection's first choice, the one a
  /// run takes without an entry; other defaults as written.
  template <typename T> static std::string defaultRowOf(const char *defaultValue);

protected:
  StructDef parameters;
};

} // namespace obx

#include <ombrix/cxx/WithParameter.cxx>
#endif
