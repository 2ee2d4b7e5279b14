// Layouts that only carry a name, to show the registry's byte order ("Random" is the sixth).
#include <ombrix/ombrix.h>

// Defines a LayoutAlgorithm subclass with only a constructor and registers it under NAME, so check
// and run keep the base defaults.
#define OBX_NAME_ONLY_LAYOUT(C, NAME)                                                              \
  class C : public obx::LayoutAlgorithm {                                                          \
  public:                                                                                          \
    explicit C(const obx::PropertyContext &context) : obx::LayoutAlgorithm(context) {}             \
  };                                                                                               \
  LAYOUTPLUGIN(C, NAME, "tests", "01/01/2024", "Name only", "1", "1")

// "circular_new" is the name ComputeTest uses as one registered only for layouts, which a double
// computation answers as unknown.
OBX_NAME_ONLY_LAYOUT(CircularNew, "circular_new")
OBX_NAME_ONLY_LAYOUT(UndirectedHierarchical, "Undirected Hierarchical Graph")
OBX_NAME_ONLY_LAYOUT(HierarchicalGraph3D, "Hierarchical Graph 3D")
OBX_NAME_ONLY_LAYOUT(HierarchicalGraph, "Hierarchical Graph")
OBX_NAME_ONLY_LAYOUT(Tutte, "3-Connected (Tutte)")
OBX_NAME_ONLY_LAYOUT(ConnectedComponent, "Connected Component")
OBX_NAME_ONLY_LAYOUT(ConnectedTreeComponent, "Connected_Tree Component")
