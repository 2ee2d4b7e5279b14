// "Adjacency Matrix": reads a square text table, line i being row i and word j column j (words cut
// at blanks, tabs and carriage returns). Off the diagonal a number is an edge from node i to node
// j valued in "viewMetric", "@" an edge without value, "#" no edge and any other word an edge
// labelled in "viewLabel"; on the diagonal a number or a word is node i's own value or label.
// A number is a word whose beginning the strict scanner reads (2.5kg is 2.5; inf, nan and -x are
// words). Rows of any length; a row after empty lines still stands for its own node. Time and
// memory linear in the file.
#include <algorithm>
#include <fstream>
#include <istream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/NumberScanner.h>
#include <ombrix/StringProperty.h>

#include "AdjacencyMatrixReader.h"
#include "ImportFile.h"

using namespace obx;

namespace {
namespace matrixImport {
constexpr ParameterDescriptor<std::string> fileName{
    "file::name", nullptr, ParameterHelp("pathname", "This parameter defines the file pathname to import.")};
} // namespace matrixImport
} // namespace

class AdjacencyMatrixImport : public ImportModule {
public:
  explicit AdjacencyMatrixImport(ClusterContext context) : ImportModule(context) { declare(matrixImport::fileName); }

  bool import(const std::string &) override {
    const std::string path = parameter(dataSet, matrixImport::fileName);
    std::ifstream file;
    if (!openImportFile(path, file, pluginProgress, "read"))
      return failImport(pluginProgress, pluginProgress->getError());
    return readMatrix(file, path);
  }

  /// Reads the table from any stream into the graph. A read that fails before the end of the input
  /// or memory that runs out fails the import, and nothing read stays. `source` names the input in
  /// messages.
  bool readMatrix(std::istream &input, const std::string &source) {
    ImportUndo undo(graph);
    std::string error;
    if (!readAdjacencyMatrix(input, graph, matrixNodes, error)) {
      undo.undo();
      matrixNodes.clear();
      return failImport(pluginProgress, source + ": " + error);
    }
    return true;
  }

  std::vector<node> matrixNodes;
};

namespace obx {

namespace {
void readEntry(std::string_view word, size_t row, size_t column, Graph *graph, std::vector<node> &matrixNodes,
               DoubleProperty *metric, StringProperty *label) {
  // Row i and column j stand for nodes i and j: make every node up to both.
  while (matrixNodes.size() <= std::max(row, column))
    matrixNodes.push_back(graph->addNode());
  std::string_view rest = word;
  double value = 0;
  const bool isNumber = scanDoublePrefix(rest, value);
  if (row == column) {
    if (isNumber)
      metric->setNodeValue(matrixNodes[row], value);
    else if (word != "@" && word != "#")
      label->setNodeValue(matrixNodes[row], std::string(word));
    return;
  }
  if (!isNumber && word == "#")
    return;
  const edge e = graph->addEdge(matrixNodes[row], matrixNodes[column]);
  if (isNumber)
    metric->setEdgeValue(e, value);
  else if (word != "@")
    label->setEdgeValue(e, std::string(word));
}
} // namespace

bool readAdjacencyMatrix(std::istream &input, Graph *graph, std::vector<node> &matrixNodes, std::string &error) {
  DoubleProperty *metric = graph->getProperty<DoubleProperty>("viewMetric");
  StringProperty *label = graph->getProperty<StringProperty>("viewLabel");
  std::string line;
  size_t row = 0;
  try {
    for (; std::getline(input, line); ++row) {
      size_t column = 0;
      size_t at = 0;
      while (at < line.size()) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string::npos)
          break;
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        readEntry(std::string_view(line).substr(at, end - at), row, column++, graph, matrixNodes, metric, label);
        at = end;
      }
    }
  } catch (const std::bad_alloc &) {
    error = "out of memory at line " + std::to_string(row + 1);
    return false;
  }
  if (input.bad()) { // the rows after it would be lost
    error = "read failed at line " + std::to_string(row + 1);
    return false;
  }
  return true;
}

} // namespace obx

IMPORTPLUGINOFGROUP(AdjacencyMatrixImport, "Adjacency Matrix", "", "9/02/2004", "0", "1", "0", "File")
