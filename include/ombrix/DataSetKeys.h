#ifndef OBX_DATASETKEYS_H
#define OBX_DATASETKEYS_H
#include <string>
#include <vector>

#include <ombrix/Node.h>
#include <ombrix/Reflect.h>
#include <ombrix/WithParameter.h>

namespace obx {

/// The names under which the window and the plug-ins hand one another values in a parameter set,
/// each written once. They sit in the core, below every part, so that the side that stores a value
/// and the side that reads it name it through one constant, although plug-ins never include one
/// another's headers.
namespace dataSetKeys {

// Read by the metabolic drawing without being declared: no parameter description lists them. Each
// is a descriptor, so that it is read in one call with its type; without an entry it reads empty.

/// The pathways to draw, each name followed by "_" (the window, for "Unfolding2").
constexpr ParameterDescriptor<std::string> pathways{"pathways"};
/// The species that each reaction consumes (the SBML reader, for "Unfolding2" and "circular_new").
constexpr ParameterDescriptor<ReactionMap> reactants{"list_of_reactants"};
/// The species that each reaction produces (likewise).
constexpr ParameterDescriptor<ReactionMap> products{"list_of_products"};
/// At most one node per connected component, where the depth-first order starts ("Unfolding2",
/// for "Undirected Hierarchical Graph").
constexpr ParameterDescriptor<std::vector<node>> roots{"roots"};

// The window's.

/// The SBML document to read: the name of the parameter that "SBMLImport" declares.
constexpr const char *fileName = "filename";
/// The view's rendering parameters (a DataSet), kept by File Open and applied again by Draw network.
constexpr const char *displaying = "displaying";

// Handed back by a run into its caller's set.

/// The quotient graph of "QuotientClustering" (Graph*).
constexpr const char *quotientGraph = "quotientGraph";
/// The quotient graph of "Strength", or the clustered graph itself when it stays one cluster (Graph*).
constexpr const char *strengthGraph = "strengthGraph";
/// The tallest stack of "Scatter Plot" minus one (int).
constexpr const char *histoMax = "histoMax";
/// The edges that "Mixed Model" did not leave out of its planar drawing (std::vector<edge>).
constexpr const char *planarEdges = "planar_edges";

// Sub-graph names: "Unfolding2" names the clones it makes so, and the window finds them by name.

/// The clone of the drawn network that holds the pathway, group and cycle meta-nodes.
constexpr const char *quotientSubGraph = "quotientgraph";
/// The clone of the quotient graph kept planar for its outer drawing.
constexpr const char *planarSubGraph = "planar";

} // namespace dataSetKeys
} // namespace obx
#endif
