#include "ImportFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include <algorithm>

#include <ombrix/FileKind.h>
#include <ombrix/Graph.h>
#include <ombrix/PluginProgress.h>

bool openImportFile(const std::string &path, std::ifstream &file, obx::PluginProgress *progress,
                    const char *folderVerb) {
  // The status is read before opening: opening a pipe would wait for a writer, and a device such
  // as /dev/zero never ends.
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    progress->setError("cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  if (const char *kind = obx::nonRegularFileKind(status.st_mode)) {
    progress->setError(std::string("cannot ") + folderVerb + " " + path + ": " + kind);
    return false;
  }
  file.open(path, std::ios::binary);
  if (!file) {
    progress->setError("cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool failImport(obx::PluginProgress *progress, const std::string &reason) {
  progress->setError(reason);
  std::cerr << reason << std::endl;
  return false;
}

ImportUndo::ImportUndo(obx::Graph *g) : graph(g) {
  obx::OwnedIterator<obx::node> itN(g->getAllNodes());
  while (itN->hasNext())
    nodes.push_back(itN->next().id);
  obx::OwnedIterator<obx::edge> itE(g->getAllEdges());
  while (itE->hasNext())
    edges.push_back(itE->next().id);
  obx::OwnedIterator<obx::Graph *> itG(g->getDirectSubGraphs());
  while (itG->hasNext())
    subGraphs.push_back(itG->next());
  obx::OwnedIterator<std::string> itP(g->getLocalProperties());
  while (itP->hasNext())
    properties.push_back(itP->next());
  std::sort(nodes.begin(), nodes.end());
  std::sort(edges.begin(), edges.end());
  std::sort(subGraphs.begin(), subGraphs.end());
  std::sort(properties.begin(), properties.end());
}

void ImportUndo::undo() {
  std::vector<obx::Graph *> madeGraphs;
  std::vector<obx::edge> madeEdges;
  std::vector<std::pair<unsigned int, obx::node>> madeNodes; // with their degrees
  std::vector<std::string> madeProperties;
  auto isOld = [this](obx::node n) { return std::binary_search(nodes.begin(), nodes.end(), n.id); };
  {
    obx::OwnedIterator<obx::Graph *> itG(graph->getDirectSubGraphs());
    while (itG->hasNext()) {
      obx::Graph *sg = itG->next();
      if (!std::binary_search(subGraphs.begin(), subGraphs.end(), sg))
        madeGraphs.push_back(sg);
    }
    // New edges between nodes that were there; the others go with their new ends.
    obx::OwnedIterator<obx::edge> itE(graph->getAllEdges());
    while (itE->hasNext()) {
      const obx::edge e = itE->next();
      if (!std::binary_search(edges.begin(), edges.end(), e.id) && isOld(graph->getEdgeSource(e)) &&
          isOld(graph->getEdgeTarget(e)))
        madeEdges.push_back(e);
    }
    obx::OwnedIterator<obx::node> itN(graph->getAllNodes());
    while (itN->hasNext()) {
      const obx::node n = itN->next();
      if (!isOld(n))
        madeNodes.emplace_back(graph->inOutDegree(n), n);
    }
    obx::OwnedIterator<std::string> itP(graph->getLocalProperties());
    while (itP->hasNext()) {
      const std::string name = itP->next();
      if (!std::binary_search(properties.begin(), properties.end(), name))
        madeProperties.push_back(name);
    }
  }
  for (obx::Graph *sg : madeGraphs)
    graph->removeSubGraphTree(sg);
  for (obx::edge e : madeEdges)
    graph->delEdgeEverywhere(e);
  // A node's deletion takes its edges out of the lists of their other ends: the nodes of most
  // edges go first, so that a node with millions of edges is never searched once per edge.
  std::sort(madeNodes.begin(), madeNodes.end(),
            [](const std::pair<unsigned int, obx::node> &a, const std::pair<unsigned int, obx::node> &b) {
              return a.first > b.first;
            });
  for (const auto &n : madeNodes)
    graph->delNodeEverywhere(n.second);
  for (const std::string &name : madeProperties)
    graph->removeLocalProperty(name);
}
