#include "SavedDrawing.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <ombrix/CompressedFile.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>

using namespace obx;

namespace savedDrawing {

namespace {
const char *const shownKey = "dravon shown graph";
const char *const pathwaysKey = "dravon pathways";
const char *const nodesKey = "dravon network nodes";
const char *const edgesKey = "dravon network edges";

/// The elements of the iteration (which it deletes) whose id is bound or more.
template <class Element> std::vector<Element> beyond(Iterator<Element> *elements, unsigned bound) {
  std::vector<Element> out;
  Element x;
  forEach (x, elements)
    if (x.id >= bound)
      out.push_back(x);
  return out;
}

/// One more than the largest node and edge id of g (0 when it has none).
std::pair<unsigned, unsigned> idBounds(const Graph *g) {
  unsigned nodes = 0, edges = 0;
  node n;
  forEach (n, g->getAllNodes())
    nodes = std::max(nodes, n.id + 1);
  edge e;
  forEach (e, g->getAllEdges())
    edges = std::max(edges, e.id + 1);
  return {nodes, edges};
}
} // namespace

FileContent contentOf(const std::string &path) {
  CompressedInput input(path);
  if (!input.isOpen())
    return FileContent::Unreadable;
  static const char magic[] = "OBX-GRAPH ";
  const size_t magicLength = sizeof(magic) - 1;
  static const char *const whiteSpace = " \t\r\n";
  std::string head; // from the file's start, or from the block after white space dropped
  bool dropped = false;
  size_t first = std::string::npos; // in head: the first byte that is not white space
  char block[4096];
  int got;
  while ((got = input.read(block, sizeof(block))) > 0) {
    head.append(block, size_t(got));
    first = head.find_first_not_of(whiteSpace);
    if (first != std::string::npos && head.size() >= magicLength)
      break;
    if (first == std::string::npos) {
      head.clear();
      dropped = true;
    }
  }
  // A folder, or compressed data that does not inflate or ends before any text, which the reader
  // the file goes to names.
  if (got < 0)
    return FileContent::Unreadable;
  if (first == std::string::npos)
    return FileContent::Empty;
  if (!dropped && head.compare(0, magicLength, magic) == 0)
    return FileContent::GraphFile;
  // A byte-order mark (UTF-8, UTF-16 either way) starts text that the XML reader decodes.
  static const char *const marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  for (const char *mark : marks)
    if (!dropped && head.compare(0, std::strlen(mark), mark) == 0)
      return FileContent::Xml;
  return head[first] == '<' ? FileContent::Xml : FileContent::Other;
}

void record(Graph *root, Graph *shown, unsigned pathways, const Graph *network) {
  const auto bounds = idBounds(network != nullptr ? network : root);
  root->setAttribute(shownKey, shown == root ? 0u : shown->getId());
  root->setAttribute(pathwaysKey, pathways);
  root->setAttribute(nodesKey, bounds.first);
  root->setAttribute(edgesKey, bounds.second);
}

bool read(Graph *root, Contents &contents, std::string &error) {
  unsigned shown = 0;
  const auto bounds = idBounds(root);
  contents = Contents();
  contents.pathways = root->numberOfSubGraphs();
  contents.networkNodes = bounds.first;
  contents.networkEdges = bounds.second;
  root->getAttribute(shownKey, shown);
  root->getAttribute(pathwaysKey, contents.pathways);
  root->getAttribute(nodesKey, contents.networkNodes);
  root->getAttribute(edgesKey, contents.networkEdges);
  contents.shown = shown == 0 ? root : root->getDescendantGraph(shown);
  if (contents.shown == nullptr) {
    error = "the graph shown when it was saved (number " + std::to_string(shown) + ") is not in the file";
    return false;
  }
  if (contents.pathways > root->numberOfSubGraphs()) {
    error = "it names " + std::to_string(contents.pathways) + " pathways but holds " +
            std::to_string(root->numberOfSubGraphs()) + " sub-graphs";
    return false;
  }
  return true;
}

void reduceToNetwork(Graph *root, const Contents &contents) {
  // A drawing adds sub-graphs after the pathways, and the layout and sizes the import does not
  // make: gone with it, so that the next drawing starts from the network as imported.
  const bool wasDrawn = root->numberOfSubGraphs() > contents.pathways;
  if (wasDrawn) {
    for (const char *drawnOnly : {"viewLayout", "viewSize"})
      if (root->hasLocalProperty(drawnOnly))
        root->removeLocalProperty(drawnOnly);
    // The drawing gives every node its own shape; the SBML import gives them all shape 1, and
    // the drawing reads it.
    if (auto *shapes = dynamic_cast<IntegerProperty *>(root->getProperty("viewShape")))
      shapes->setAllNodeValue(1);
  }
  std::vector<Graph *> drawn;
  unsigned index = 0;
  Graph *sub;
  forEach (sub, root->getDirectSubGraphs())
    if (index++ >= contents.pathways)
      drawn.push_back(sub);
  for (Graph *g : drawn)
    root->removeSubGraphTree(g);
  for (const char *drawnOnly : {"viewMetaGraph", spreadLayoutName})
    if (root->hasLocalProperty(drawnOnly))
      root->removeLocalProperty(drawnOnly);
  for (node v : beyond(root->getAllNodes(), contents.networkNodes))
    root->delNode(v);
  for (edge f : beyond(root->getAllEdges(), contents.networkEdges))
    root->delEdge(f);
  // Attributes cannot be taken out: they are made to say what the graph now is.
  record(root, root, contents.pathways, root);
}

void reactionSides(Graph *network, ReactionMap &reactants, ReactionMap &products) {
  reactants.clear();
  products.clear();
  auto *reaction = dynamic_cast<IntegerProperty *>(network->getProperty("reaction"));
  if (reaction == nullptr)
    return;
  edge e;
  forEach (e, network->getAllEdges()) {
    const node s = network->getEdgeSource(e), t = network->getEdgeTarget(e);
    if (reaction->getNodeValue(s) == 0 && reaction->getNodeValue(t) != 0)
      reactants[t].insert(s);
    else if (reaction->getNodeValue(s) != 0 && reaction->getNodeValue(t) == 0)
      products[s].insert(t);
  }
}

} // namespace savedDrawing
