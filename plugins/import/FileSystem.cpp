// "FileSystem": the tree of a folder's contents, asked of the user: one node per folder, file or
// other entry, an edge from each folder to each of its entries, with "name", "size", "uid", "gid",
// "lastaccess", "lastmodif" and "lastchange" from each entry's status, and a drawing in
// "viewLayout": files and empty folders 2 apart from left to right, a folder above the middle of
// its entries. Entries are listed in byte order of their names; links are entries, never followed;
// only folders are opened, by absolute path (the current folder never changes). The walk uses an
// explicit stack. No folder chosen, a path that is not a folder and a cancel fail with the reason
// and leave nothing (a stop keeps what was read). Time and memory linear in the entries.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/StringProperty.h>

#include "FolderChooser.h"
#include "FolderListing.h"
#include "ImportFile.h"

using namespace obx;

class FileSystem : public ImportModule {
public:
  explicit FileSystem(ClusterContext context) : ImportModule(context) {}

  bool import(const std::string &) override {
    // The folder is asked for and checked before the graph is touched: a refusal changes nothing.
    const std::string folder = chooseFolder();
    if (folder.empty())
      return failImport(pluginProgress, "FileSystem: no folder chosen");
    struct stat status;
    if (::stat(folder.c_str(), &status) != 0)
      return failImport(pluginProgress, "FileSystem: cannot read " + folder + ": " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
      return failImport(pluginProgress, "FileSystem: cannot read " + folder + ": it is not a folder");
    ImportUndo undo(graph);
    name = graph->getProperty<StringProperty>("name");
    size = graph->getProperty<DoubleProperty>("size");
    uid = graph->getProperty<DoubleProperty>("uid");
    gid = graph->getProperty<DoubleProperty>("gid");
    lastaccess = graph->getProperty<DoubleProperty>("lastaccess");
    lastmodif = graph->getProperty<DoubleProperty>("lastmodif");
    lastchange = graph->getProperty<DoubleProperty>("lastchange");
    shape = graph->getProperty<IntegerProperty>("viewShape");
    layout = graph->getProperty<LayoutProperty>("viewLayout");
    shape->setAllNodeValue(0);
    layout->setAllNodeValue(Coord(0, 0, 0));
    const node root = graph->addNode();
    setStatus(root, status);
    name->setNodeValue(root, folder);
    unsigned int counter = 0;
    readDir(root, folder.back() == '/' ? folder : folder + "/", counter, 2);
    if (pluginProgress->state() == OBX_CANCEL) {
      undo.undo(); // a cancelled run leaves nothing
      return failImport(pluginProgress, "FileSystem: reading " + folder + " was cancelled");
    }
    size->setNodeValue(root, sumOfEntries(root));
    layout->setNodeValue(root, Coord(meanXOfEntries(root), 0, 0));
    return true;
  }

  /// Reads the folder of node p (its path ends in "/") and everything below it. Answers 0 when
  /// it was read, the reporter's state when the reporter asked to end before it.
  int readDir(node p, const std::string &path, unsigned int &counter, unsigned int level) {
    const int state = open(p, path, level);
    if (state != DESCENDED)
      return state;
    while (!stack.empty()) {
      const size_t top = stack.size() - 1;
      if (stack[top].next == stack[top].names.size()) {
        const node done = stack[top].folder;
        stack.pop_back();
        if (!stack.empty())
          finish(done, stack.back().level, 0, counter);
        continue;
      }
      const std::string entry = stack[top].names[stack[top].next++];
      const std::string entryPath = stack[top].path + entry;
      struct stat status;
      if (!entryStatus(entryPath, status)) {
        std::cerr << "FileSystem: cannot read the status of " << entryPath << ", left out" << std::endl;
        continue;
      }
      const node child = graph->addNode();
      graph->addEdge(stack[top].folder, child);
      name->setNodeValue(child, entry);
      setStatus(child, status);
      const unsigned int v = stack[top].level;
      if (!S_ISDIR(status.st_mode)) {
        layout->setNodeValue(child, Coord(static_cast<float>(counter), static_cast<float>(v), 0));
        counter += 2;
        continue;
      }
      counter += 2;
      const int childState = open(child, entryPath + "/", counter);
      if (childState != DESCENDED)
        finish(child, v, childState, counter);
    }
    return 0;
  }

  int progressStep = 0;

private:
  static constexpr int DESCENDED = -1;

  struct Folder {
    node folder;
    std::string path;
    unsigned int level;
    std::vector<std::string> names;
    size_t next;
  };

  /// Starts reading a folder: the reporter's state when it asks to end, 0 for a folder that
  /// cannot be listed (kept empty), DESCENDED when its entries are stacked for reading.
  int open(node folder, const std::string &path, unsigned int level) {
    if (pluginProgress->progress(progressStep, 100) != OBX_CONTINUE)
      return pluginProgress->state();
    progressStep = (progressStep + 1) % 100;
    std::vector<std::string> names;
    if (!listFolder(path, names)) {
      std::cerr << "FileSystem: cannot list " << path << ", kept empty" << std::endl;
      return 0;
    }
    std::sort(names.begin(), names.end());
    stack.push_back({folder, path, level, std::move(names), 0});
    return DESCENDED;
  }

  /// Places a subfolder whose reading ended with `state`, listed at level v of its parent.
  void finish(node folder, unsigned int v, int state, unsigned int &counter) {
    if (state == OBX_CANCEL) {
      graph->delNode(folder);
      return;
    }
    size->setNodeValue(folder, sumOfEntries(folder) / 1024);
    if (graph->outDegree(folder) > 0) {
      layout->setNodeValue(folder, Coord(meanXOfEntries(folder), static_cast<float>(v), 0));
    } else {
      layout->setNodeValue(folder, Coord(static_cast<float>(counter), static_cast<float>(v), 0));
      counter += 2;
    }
  }

  void setStatus(node n, const struct stat &status) {
    size->setNodeValue(n, status.st_size > 0 ? static_cast<double>(status.st_size) : 1.0);
    uid->setNodeValue(n, status.st_uid);
    gid->setNodeValue(n, status.st_gid);
    lastaccess->setNodeValue(n, static_cast<double>(status.st_atime));
    lastmodif->setNodeValue(n, static_cast<double>(status.st_mtime));
    lastchange->setNodeValue(n, static_cast<double>(status.st_ctime));
  }

  double sumOfEntries(node folder) {
    double sum = 0;
    node entry;
    forEach(entry, graph->getOutNeighbours(folder)) sum += size->getNodeValue(entry);
    return sum;
  }

  /// The mean x of the folder's entries; 0 when it has none.
  float meanXOfEntries(node folder) {
    double sum = 0;
    unsigned int count = 0;
    node entry;
    forEach(entry, graph->getOutNeighbours(folder)) {
      sum += layout->getNodeValue(entry).getX();
      ++count;
    }
    return count == 0 ? 0.f : static_cast<float>(sum / count);
  }

  StringProperty *name = nullptr;
  DoubleProperty *size = nullptr, *uid = nullptr, *gid = nullptr, *lastaccess = nullptr, *lastmodif = nullptr,
                 *lastchange = nullptr;
  IntegerProperty *shape = nullptr;
  LayoutProperty *layout = nullptr;
  std::vector<Folder> stack;
};

IMPORTPLUGINOFGROUP(FileSystem, "FileSystem", "", "16/12/2002", "0", "1", "0", "Misc")
