/*
 * Provides the bases that property plug-ins derive from and the macros that register them.
 * AbstractAlgorithm joins the parameter and dependency descriptions with run and check, and
 * PropertyAlgorithm supplies defaults that accept and succeed. A local macro stamps out one typed
 * base per value kind, each holding the graph, progress reporter, data set and a result property
 * of that kind; LayoutAlgorithm is written out separately. OBX_PROPERTY_PLUGIN defines a factory
 * class and a global instance of it, whose constructor initializes the kind's factory and
 * registers itself, so a plug-in is registered as soon as that global object is constructed.
 */
#ifndef OBX_PROPERTYALGORITHM_H
#define OBX_PROPERTYALGORITHM_H
#include <string>

#include <ombrix/Plugin.h>
#include <ombrix/PluginContext.h>
#include <ombrix/Types.h>
#include <ombrix/WithDependency.h>
#include <ombrix/WithParameter.h>

namespace obx {

// Only pointers to these classes are used here, so declarations are enough.
class Graph;
class PluginProgress;
class DataSet;
class DoubleProperty;
class IntegerProperty;
class BooleanProperty;
class SizeProperty;
class ColorProperty;
class StringProperty;
class LayoutProperty;

/// Base of every algorithm: a parameter description and a dependency list, then run and check.
class AbstractAlgorithm : public WithParameter, public WithDependency {
public:
  virtual ~AbstractAlgorithm() {}
  virtual bool run() = 0;
  virtual bool check(std::string &) = 0;
};

/// Property algorithms: check accepts and run succeeds unless a plug-in says otherwise.
template <class Tnode, class Tedge> class PropertyAlgorithm : public AbstractAlgorithm {
public:
  // The context is unused at this level; each typed base takes the context in its own constructor.
  explicit PropertyAlgorithm(const PropertyContext &) {}
  ~PropertyAlgorithm() override {}
  bool run() override { return true; }
  bool check(std::string &) override { return true; }
};

// Used only for kinds whose nodes and edges share one value type, so the same Type fills both
// template arguments. The three context pointers mirror PropertyContext fields, while result is
// typed to the kind's property class. The constructor is only declared here.
#define OBX_PROPERTY_ALGORITHM_BASE(Name, Type, Property)                                           \
  class Name : public PropertyAlgorithm<Type, Type> {                                              \
  public:                                                                                          \
    explicit Name(const PropertyContext &context);                                                 \
    ~Name() override {}                                                                            \
    Graph *graph;                                                                                  \
    PluginProgress *pluginProgress;                                                                \
    DataSet *dataSet;                                                                              \
    Property *result;                                                                              \
  };

// Six kinds are generated here; the #undef right after keeps the helper macro from reaching files
// that include this header.
OBX_PROPERTY_ALGORITHM_BASE(DoubleAlgorithm, DoubleType, DoubleProperty)
OBX_PROPERTY_ALGORITHM_BASE(IntegerAlgorithm, IntegerType, IntegerProperty)
OBX_PROPERTY_ALGORITHM_BASE(BooleanAlgorithm, BooleanType, BooleanProperty)
OBX_PROPERTY_ALGORITHM_BASE(SizeAlgorithm, SizeType, SizeProperty)
OBX_PROPERTY_ALGORITHM_BASE(ColorAlgorithm, ColorType, ColorProperty)
OBX_PROPERTY_ALGORITHM_BASE(StringAlgorithm, StringType, StringProperty)
#undef OBX_PROPERTY_ALGORITHM_BASE

/// Layout algorithms fill a position per node and a bend list per edge.
class LayoutAlgorithm : public PropertyAlgorithm<PointType, LineType> {
public:
  // Written out by hand because a layout gives nodes a PointType and edges a LineType, which the
  // one-type macro cannot express.
  explicit LayoutAlgorithm(const PropertyContext &context);
  ~LayoutAlgorithm() override {}
  Graph *graph;
  PluginProgress *pluginProgress;
  DataSet *dataSet;
  LayoutProperty *result;
};

/// Factory base of the property kinds.
template <class TPROPERTY> class PropertyFactory : public Plugin {
public:
  ~PropertyFactory() override {}
  // The override generated by OBX_PROPERTY_PLUGIN creates the object with new and keeps no pointer
  // to it.
  virtual TPROPERTY *createPluginObject(const PropertyContext &context) = 0;
};

} // namespace obx

/// Defines the factory class <C><Kind>Factory of a property plug-in and its static
/// <C><Kind>Factory Initializer, which registers it before main. Arguments: plug-in class,
/// registered name, author, date, info, release, version, group.
#define OBX_PROPERTY_PLUGIN(C, KIND, ALGO, PROP, N, A, D, I, R, V, G)                               \
  class C##KIND##Factory : public ::obx::PropertyFactory<::obx::ALGO> {                            \
  public:                                                                                          \
    C##KIND##Factory() {                                                                           \
      ::obx::PROP::initFactory();                                                                  \
      ::obx::PROP::factory->registerPlugin(this);                                                  \
    }                                                                                              \
    OBX_PLUGIN_METADATA(N, A, D, I, R, V, G)                                                       \
    ::obx::ALGO *createPluginObject(const ::obx::PropertyContext &context) override {               \
      return new C(context);                                                                       \
    }                                                                                              \
  };                                                                                               \
  C##KIND##Factory C##KIND##Factory##Initializer;

// The KIND token is pasted into the names: LAYOUTPLUGINOFGROUP(Foo, ...) defines class
// FooLayoutFactory and its global FooLayoutFactoryInitializer. Because of that global definition,
// each plug-in class may use a given kind's macro only once per program.
#define LAYOUTPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_PROPERTY_PLUGIN(C, Layout, LayoutAlgorithm, LayoutProperty, N, A, D, I, R, V, G)
#define DOUBLEPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_PROPERTY_PLUGIN(C, Double, DoubleAlgorithm, DoubleProperty, N, A, D, I, R, V, G)
#define BOOLEANPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_PROPERTY_PLUGIN(C, Boolean, BooleanAlgorithm, BooleanProperty, N, A, D, I, R, V, G)
#define SIZEPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_PROPERTY_PLUGIN(C, Size, SizeAlgorithm, SizeProperty, N, A, D, I, R, V, G)
#define COLORPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_PROPERTY_PLUGIN(C, Color, ColorAlgorithm, ColorProperty, N, A, D, I, R, V, G)
#define STRINGPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_PROPERTY_PLUGIN(C, String, StringAlgorithm, StringProperty, N, A, D, I, R, V, G)
// The forms without OFGROUP register the plug-in with the empty text as its group.
#define LAYOUTPLUGIN(C, N, A, D, I, R, V) LAYOUTPLUGINOFGROUP(C, N, A, D, I, R, V, "")
#define DOUBLEPLUGIN(C, N, A, D, I, R, V) DOUBLEPLUGINOFGROUP(C, N, A, D, I, R, V, "")
#define BOOLEANPLUGIN(C, N, A, D, I, R, V) BOOLEANPLUGINOFGROUP(C, N, A, D, I, R, V, "")
#define SIZEPLUGIN(C, N, A, D, I, R, V) SIZEPLUGINOFGROUP(C, N, A, D, I, R, V, "")
#define COLORPLUGIN(C, N, A, D, I, R, V) COLORPLUGINOFGROUP(C, N, A, D, I, R, V, "")
#define STRINGPLUGIN(C, N, A, D, I, R, V) STRINGPLUGINOFGROUP(C, N, A, D, I, R, V, "")

#endif
