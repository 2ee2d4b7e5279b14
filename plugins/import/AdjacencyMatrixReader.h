#ifndef OBX_PLUGINS_IMPORT_ADJACENCYMATRIXREADER_H
#define OBX_PLUGINS_IMPORT_ADJACENCYMATRIXREADER_H
// The reading behind "Adjacency Matrix", from any stream: the import, its tests and its fuzz
// target share it.
#include <istream>
#include <string>
#include <vector>

#include <ombrix/Graph.h>

namespace obx {

/// Reads a square text table into `graph` (line i is row i, word j column j; see the import).
/// `matrixNodes` holds the node of each row and column made so far and grows as rows and columns
/// are met. False when a read fails before the end of the input or memory runs out, `error`
/// naming the line; what was read is then still in the graph, for the caller to take back.
bool readAdjacencyMatrix(std::istream &input, Graph *graph, std::vector<node> &matrixNodes, std::string &error);

} // namespace obx
#endif
