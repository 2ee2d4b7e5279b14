#ifndef OBX_PLUGINS_IMPORT_IMPORTFILE_H
#define OBX_PLUGINS_IMPORT_IMPORTFILE_H
// Opening the file a file import reads, and taking back what a failed import added.
#include <fstream>
#include <string>
#include <vector>

namespace obx {
class Graph;
class PluginProgress;
} // namespace obx

// Opens path into file (binary). False, with the reason set as the progress's error, when path
// names a folder ("cannot <folderVerb> <path>: it is a folder"), a device, a pipe or a socket
// ("cannot <folderVerb> <path>: it is a device (only regular files are read)": such a read
// would wait or never end), or cannot be opened ("cannot open <path>: " and the system's reason).
bool openImportFile(const std::string &path, std::ifstream &file, obx::PluginProgress *progress,
                    const char *folderVerb = "open");

/// Gives a failed import's reason to the caller (the progress's error) and to the standard error
/// stream; answers false.
bool failImport(obx::PluginProgress *progress, const std::string &reason);

/// What a graph holds before an import, so that a failed import can take back all it added (nodes,
/// edges, direct sub-graphs and the graph's own properties) and leave nothing of the failed read,
/// whoever made the graph. Values the import changed on elements the graph held before stay.
class ImportUndo {
public:
  explicit ImportUndo(obx::Graph *graph);
  /// Deletes what was added since the construction.
  void undo();

private:
  obx::Graph *graph;
  std::vector<unsigned int> nodes, edges;
  std::vector<obx::Graph *> subGraphs;
  std::vector<std::string> properties;
};

#endif
