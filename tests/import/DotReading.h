#ifndef OBX_TESTS_IMPORT_DOTREADING_H
#define OBX_TESTS_IMPORT_DOTREADING_H
// The DOT import's tests: a text read into a new graph, and what the import wrote there.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ColorProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "dotImport.h"

namespace dotreading {

/// A text read into a new graph, with the reader's answer, log and error.
struct Read {
  std::unique_ptr<obx::Graph> graph;
  std::string log, error;
  bool ok;
};

inline Read readDot(const std::string &text, obx::PluginProgress *progress = nullptr,
                    const std::string &file = "t.dot") {
  std::istringstream in(text);
  std::ostringstream log;
  Read r;
  r.graph.reset(obx::newGraph());
  r.ok = readDotGraph(in, r.graph.get(), file, log, r.error, progress);
  r.log = log.str();
  return r;
}

inline std::vector<obx::node> nodesOf(obx::Graph *g) {
  std::vector<obx::node> out;
  obx::node n;
  forEach(n, g->getAllNodes()) out.push_back(n);
  return out;
}

/// The edges in order made as "a>b" by the labels of their ends, separated by spaces.
inline std::string edgesByLabel(obx::Graph *g) {
  obx::StringProperty *label = g->getProperty<obx::StringProperty>("viewLabel");
  std::string out;
  obx::edge e;
  forEach(e, g->getAllEdges()) {
    out += (out.empty() ? "" : " ") + label->getNodeValue(g->getEdgeSource(e)) + ">" +
           label->getNodeValue(g->getEdgeTarget(e));
  }
  return out;
}

/// The properties of the graph that the import writes node and edge attributes into.
struct Written {
  obx::StringProperty *label, *comment, *url;
  obx::IntegerProperty *shape;
  obx::SizeProperty *size;
  obx::LayoutProperty *layout;
  obx::ColorProperty *fill, *border, *font;
  explicit Written(obx::Graph *g)
      : label(g->getProperty<obx::StringProperty>("viewLabel")),
        comment(g->getProperty<obx::StringProperty>("comment")), url(g->getProperty<obx::StringProperty>("URL")),
        shape(g->getProperty<obx::IntegerProperty>("viewShape")), size(g->getProperty<obx::SizeProperty>("viewSize")),
        layout(g->getProperty<obx::LayoutProperty>("viewLayout")),
        fill(g->getProperty<obx::ColorProperty>("viewColor")),
        border(g->getProperty<obx::ColorProperty>("viewBorderColor")),
        font(g->getProperty<obx::ColorProperty>("viewLabelColor")) {}
};

} // namespace dotreading

#endif
