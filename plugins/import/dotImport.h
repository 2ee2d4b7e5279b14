// The DOT reader behind the import "dot (graphviz)", reachable without the registry so that tests
// and the fuzz target can feed it bytes.
#ifndef DRAVON_DOTIMPORT_H
#define DRAVON_DOTIMPORT_H
#include <istream>
#include <ostream>
#include <string>

namespace obx {
class Graph;
class PluginProgress;
} // namespace obx

/// Reads DOT text into the graph. `source` names the input in messages ("<source>:<line>:<char>:
/// syntax error near '<token>'"), which go to log. False with the reason in error when the text has
/// no graph body, the parser's stack is exhausted, an error cannot be recovered, the scanner fails,
/// an edge statement asks for more edges than a graph can number, or progress cancels; what was
/// made stays in the graph. progress may be null.
bool readDotGraph(std::istream &input, obx::Graph *graph, const std::string &source, std::ostream &log,
                  std::string &error, obx::PluginProgress *progress = nullptr);

#endif
