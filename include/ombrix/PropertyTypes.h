/*
 * Gives each algorithm base a fixed qualified name through AlgorithmClassName specializations,
 * then declares the eight AbstractProperty kinds as extern instantiations, so that a unit
 * including a property header links to the core library's copies instead of compiling its own.
 * These specializations must come before any use of AlgorithmClassName with these arguments, as
 * the language requires for explicit specializations.
 */
#ifndef OBX_PROPERTYTYPES_H
#define OBX_PROPERTYTYPES_H
// Shared tail of the property class headers: the template bodies and the names the compute trace
// writes for each algorithm base.
#include <ombrix/AbstractProperty.h>
#include <ombrix/PropertyAlgorithm.h>

namespace obx {
template <> struct AlgorithmClassName<DoubleAlgorithm> {
  static const char *name() { return "obx::DoubleAlgorithm"; }
};
template <> struct AlgorithmClassName<IntegerAlgorithm> {
  static const char *name() { return "obx::IntegerAlgorithm"; }
};
template <> struct AlgorithmClassName<BooleanAlgorithm> {
  static const char *name() { return "obx::BooleanAlgorithm"; }
};
template <> struct AlgorithmClassName<SizeAlgorithm> {
  static const char *name() { return "obx::SizeAlgorithm"; }
};
template <> struct AlgorithmClassName<ColorAlgorithm> {
  static const char *name() { return "obx::ColorAlgorithm"; }
};
template <> struct AlgorithmClassName<StringAlgorithm> {
  static const char *name() { return "obx::StringAlgorithm"; }
};
template <> struct AlgorithmClassName<LayoutAlgorithm> {
  static const char *name() { return "obx::LayoutAlgorithm"; }
};
// The graph kind's base is named by its full template spelling, with the namespace written on both
// arguments.
template <> struct AlgorithmClassName<PropertyAlgorithm<GraphType, GraphType>> {
  static const char *name() { return "obx::PropertyAlgorithm<obx::GraphType, obx::GraphType>"; }
};

// The eight kinds are instantiated once, in the core library.
extern template class AbstractProperty<DoubleType, DoubleType, DoubleAlgorithm>;
extern template class AbstractProperty<IntegerType, IntegerType, IntegerAlgorithm>;
extern template class AbstractProperty<BooleanType, BooleanType, BooleanAlgorithm>;
extern template class AbstractProperty<SizeType, SizeType, SizeAlgorithm>;
extern template class AbstractProperty<ColorType, ColorType, ColorAlgorithm>;
extern template class AbstractProperty<StringType, StringType, StringAlgorithm>;
// The layout kind pairs point values on nodes with line values on edges; every other kind uses one
// type for both.
extern template class AbstractProperty<PointType, LineType, LayoutAlgorithm>;
extern template class AbstractProperty<GraphType, GraphType, PropertyAlgorithm<GraphType, GraphType>>;
} // namespace obx

#include <ombrix/cxx/AbstractProperty.cxx>
#endif
