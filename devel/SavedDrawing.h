#ifndef OBX_DEVEL_SAVEDDRAWING_H
#define OBX_DEVEL_SAVEDDRAWING_H
// What a graph file written by Save As holds beyond the graphs themselves, so that File Open can
// show the drawing again and draw the network anew: the whole hierarchy of the network shown
// (the imported network, its pathways, the quotient graph and every meta-node's inside at any
// depth) is written from its root, with four attributes of the root:
//   "dravon shown graph"    the id of the graph the view showed (0: the root)
//   "dravon pathways"       how many of the root's first direct sub-graphs are the pathways
//   "dravon network nodes", "dravon network edges"
//                           the imported network is the root's nodes and edges of smaller ids
// A graph file without them (written elsewhere, or by an older Save As) is a network of its own:
// all of it is shown, every direct sub-graph is a pathway.
#include <string>

#include <ombrix/Reflect.h>

namespace obx {
class Graph;
}

namespace savedDrawing {

/// The layout property that shows a network whose nodes all lie on one point, before any
/// drawing: a view of it, never an input of the drawing.
constexpr const char *spreadLayoutName = "viewSpreadLayout";

/// What a file holds, as its first bytes (gzip-compressed or not) tell, whatever its name.
enum class FileContent {
  Unreadable, ///< it cannot be opened or read, or its compressed data ends before any text
  Empty,      ///< nothing, or nothing but white space
  GraphFile,  ///< a graph file
  Xml,        ///< XML by its first character: '<' after white space and a byte-order mark
  Other       ///< neither
};
/// Reads the file only as far as its first character that is not white space.
FileContent contentOf(const std::string &path);

/// Records in root's attributes which graph is shown, how many pathways lead its sub-graphs and
/// which elements are the imported network (those of network, whose ids root shares).
void record(obx::Graph *root, obx::Graph *shown, unsigned pathways, const obx::Graph *network);

/// What a file's root says of itself.
struct Contents {
  obx::Graph *shown = nullptr;
  unsigned pathways = 0;
  unsigned networkNodes = 0, networkEdges = 0;
};
/// Reads the attributes of a loaded root, with the defaults of a plain network for the missing
/// ones; false with the reason when they contradict the graph (an unknown graph, more pathways
/// than sub-graphs, a network element missing).
bool read(obx::Graph *root, Contents &contents, std::string &error);

/// Makes root the imported network again: drops the sub-graphs after the pathways, the nodes and
/// edges the drawing added (ids beyond the network's), the meta-node property and the spread
/// layout; the four attributes then describe the network alone.
void reduceToNetwork(obx::Graph *root, const Contents &contents);

/// The species on each side of every reaction node of the network (its "reaction" property not
/// 0), as the SBML import gives them: a species -> reaction edge makes a reactant, a reaction ->
/// species edge a product.
void reactionSides(obx::Graph *network, obx::ReactionMap &reactants, obx::ReactionMap &products);

} // namespace savedDrawing
#endif
