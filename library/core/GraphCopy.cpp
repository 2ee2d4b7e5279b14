// copyGraph: the tree walked as the graph file's writer walks it, rebuilt as its reader rebuilds
// it, with the values handed over directly.
#include <ombrix/GraphCopy.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "GraphFileFormat.h"
#include "GraphImpl.h"

namespace obx {

namespace {

/// One graph of the source tree, its copy and its elements in the order they joined it.
struct Level {
  const Graph *source;
  Graph *copy;
  std::vector<node> nodes;
  std::vector<edge> edges;
};

class Copier {
public:
  explicit Copier(const Graph *top) : top(top) {}

  Graph *run() {
    std::unique_ptr<GraphImpl> root(new GraphImpl());
    walkTree(root.get());
    copyRootElements(root.get());
    for (size_t i = 1; i < levels.size(); ++i)
      copySubGraph(levels[i]);
    for (const Level &level : levels) {
      level.copy->getAttributeSet() = level.source->getAttributeSet();
      copyProperties(level);
    }
    return root.release();
  }

private:
  /// The source tree parents first, in the order of the written file; the root's copy is made.
  void walkTree(GraphImpl *root) {
    for (const Graph *g : graphfile::treeInFileOrder(top))
      levels.push_back(Level{g, g == top ? root : nullptr, nodesOf(g), edgesOf(g)});
  }

  /// The copied root holds the top's elements by ascending id, as a root holds them, and each
  /// node's edge order.
  void copyRootElements(GraphImpl *root) {
    std::vector<node> nodes = levels[0].nodes;
    std::vector<edge> edges = levels[0].edges;
    std::sort(nodes.begin(), nodes.end());
    std::sort(edges.begin(), edges.end());
    if (!nodes.empty())
      root->reserveNodes(size_t(nodes.back().id) + 1);
    for (node n : nodes)
      root->restoreNode(n);
    for (edge e : edges)
      root->restoreEdge(e, top->getEdgeSource(e), top->getEdgeTarget(e));
    // Edges come in creation order unless reordered: only the reordered nodes are told.
    std::vector<edge> order;
    for (node n : nodes) {
      graphfile::edgeOrder(top, n, order);
      if (!std::is_sorted(order.begin(), order.end()))
        root->restoreEdgeOrder(n, order);
    }
  }

  void copySubGraph(Level &level) {
    Graph *parent = copyOf(level.source->getParentGraph());
    auto *g = static_cast<GraphImpl *>(parent->createSubGraph());
    g->restoreGraphId(level.source->getId());
    level.copy = g;
    copies[level.source] = g;
    for (node n : level.nodes)
      g->addExistingNode(n);
    for (edge e : level.edges)
      g->addExistingEdge(e);
  }

  Graph *copyOf(const Graph *source) const {
    if (source == top)
      return levels[0].copy;
    auto it = copies.find(source);
    return it != copies.end() ? it->second : nullptr;
  }

  /// The top copies every property it sees, the sub-graphs their own.
  void copyProperties(const Level &level) {
    const Graph *g = level.source;
    OwnedIterator<std::string> names(g == top ? g->getProperties() : g->getLocalProperties());
    while (names->hasNext()) {
      const std::string name = names->next();
      PropertyInterface *property = g->getProperty(name);
      if (!(copyAs<DoubleProperty>(property, level, name) || copyAs<IntegerProperty>(property, level, name) ||
            copyAs<BooleanProperty>(property, level, name) || copyAs<SizeProperty>(property, level, name) ||
            copyAs<ColorProperty>(property, level, name) || copyAs<StringProperty>(property, level, name) ||
            copyAs<LayoutProperty>(property, level, name) || copyGraphValues(property, level, name)))
        copyAnyKind(property, level, name);
    }
  }

  /// A property of exactly that class: its defaults, then the values that differ from them.
  template <class Property> bool copyAs(PropertyInterface *property, const Level &level, const std::string &name) {
    if (typeid(*property) != typeid(Property))
      return false;
    auto *from = static_cast<Property *>(property);
    auto *to = level.copy->getLocalProperty<Property>(name);
    const auto nodeDefault = from->getNodeDefaultValue();
    const auto edgeDefault = from->getEdgeDefaultValue();
    to->setAllNodeValue(nodeDefault);
    to->setAllEdgeValue(edgeDefault);
    for (node n : level.nodes) {
      const auto &value = from->getNodeValue(n);
      if (!(value == nodeDefault))
        to->setNodeValue(n, value);
    }
    for (edge e : level.edges) {
      const auto &value = from->getEdgeValue(e);
      if (!(value == edgeDefault))
        to->setEdgeValue(e, value);
    }
    return true;
  }

  /// Graph values point to the copies; a graph outside the tree becomes no graph.
  bool copyGraphValues(PropertyInterface *property, const Level &level, const std::string &name) {
    if (typeid(*property) != typeid(GraphProperty))
      return false;
    auto *from = static_cast<GraphProperty *>(property);
    auto *to = level.copy->getLocalProperty<GraphProperty>(name);
    Graph *const nodeDefault = from->getNodeDefaultValue(), *const edgeDefault = from->getEdgeDefaultValue();
    to->setAllNodeValue(copyOf(nodeDefault));
    to->setAllEdgeValue(copyOf(edgeDefault));
    for (node n : level.nodes)
      if (Graph *value = from->getNodeValue(n); value != nodeDefault)
        to->setNodeValue(n, copyOf(value));
    for (edge e : level.edges)
      if (Graph *value = from->getEdgeValue(e); value != edgeDefault)
        to->setEdgeValue(e, copyOf(value));
    return true;
  }

  /// Any other class of property makes its own empty likeness, which takes the values one by one.
  void copyAnyKind(PropertyInterface *property, const Level &level, const std::string &name) {
    PropertyInterface *to = property->clonePrototype(level.copy, name);
    if (to == nullptr)
      return;
    for (node n : level.nodes)
      if (!property->isNodeDefault(n))
        to->copy(n, n, property);
    for (edge e : level.edges)
      if (!property->isEdgeDefault(e))
        to->copy(e, e, property);
  }

  const Graph *top;
  std::vector<Level> levels;
  std::unordered_map<const Graph *, Graph *> copies;
};

} // namespace

Graph *copyGraph(const Graph *graph) {
  if (graph == nullptr)
    return nullptr;
  return Copier(graph).run();
}

} // namespace obx
