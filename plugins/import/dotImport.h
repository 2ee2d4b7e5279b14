// The DOT reader behind the import "dot (graphviz)", reachable without the registry so that tests
// and the fuzz target can feed it bytes.
#ifndef OBX_PLUGINS_IMPORT_DOTIMPORT_H
#define OBX_PLUGINS_IMPORT_DOTIMPORT_H
#include <istream>
#include <ostream>
#include <string>

namespace obx {
class Graph;
class PluginProgress;
} // namespace obx

/// Reads DOT text into the graph. `source` names the input in messages ("<source>:<line>:<char>:
/// <reason>"). False with the reason in error, also written to log, on the first syntax error, at
/// an end of input inside a comment or string, when subgraphs nest too deep, the scanner fails,
/// an edge statement asks for more edges than a graph can number, memory runs out or progress
/// cancels: then the graph is left as it was given (what the reading added is taken back). When
/// progress says stop, what was made stays and the answer is true. progress may be null.
bool readDotGraph(std::istream &input, obx::Graph *graph, const std::string &source, std::ostream &log,
                  std::string &error, obx::PluginProgress *progress = nullptr);

#endif
