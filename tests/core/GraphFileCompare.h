#ifndef OBX_TESTS_CORE_GRAPHFILECOMPARE_H
#define OBX_TESTS_CORE_GRAPHFILECOMPARE_H
// Element-by-element, order-by-order comparison of two graph hierarchies, and a hierarchy that
// uses everything the graph file holds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MetaNode.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "IteratorTools.h"

#include "TinyGraphs.h"

namespace filecheck {

using namespace obx;

inline std::vector<Graph *> preOrder(Graph *top) {
  std::vector<Graph *> out, stack{top};
  while (!stack.empty()) {
    Graph *g = stack.back();
    stack.pop_back();
    out.push_back(g);
    std::vector<Graph *> children = drain(g->getDirectSubGraphs());
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

inline std::vector<std::string> names(Iterator<std::string> *it) { return drain(it); }

/// An attribute's value as text, for the types the graph file holds; its type's tag otherwise.
inline std::string attributeText(const DataType *value) {
  const std::string &tag = value->typeName;
  const void *v = value->value;
  if (tag == TypeTag<std::string>::name())
    return "string " + *static_cast<const std::string *>(v);
  if (tag == TypeTag<int>::name())
    return "int " + std::to_string(*static_cast<const int *>(v));
  if (tag == TypeTag<unsigned int>::name())
    return "uint " + std::to_string(*static_cast<const unsigned int *>(v));
  if (tag == TypeTag<bool>::name())
    return std::string("bool ") + (*static_cast<const bool *>(v) ? "1" : "0");
  if (tag == TypeTag<double>::name())
    return "double " + DoubleType::toString(*static_cast<const double *>(v));
  if (tag == TypeTag<float>::name())
    return "float " + DoubleType::toString(*static_cast<const float *>(v));
  if (tag == TypeTag<Color>::name())
    return "color " + ColorType::toString(*static_cast<const Color *>(v));
  if (tag == TypeTag<Coord>::name())
    return "coord " + PointType::toString(*static_cast<const Coord *>(v));
  if (tag == TypeTag<Size>::name())
    return "size " + SizeType::toString(*static_cast<const Size *>(v));
  return tag;
}

/// (name, value) of each attribute, in the set's order.
inline std::vector<std::pair<std::string, std::string>> attributes(const Graph *g) {
  std::vector<std::pair<std::string, std::string>> out;
  Iterator<std::pair<std::string, DataType *>> *it = g->getAttributeSet().getValues();
  while (it->hasNext()) {
    auto p = it->next();
    out.push_back({p.first, attributeText(p.second)});
  }
  delete it;
  return out;
}

/// The two hierarchies hold the same elements, orders, attributes and properties. Sub-graphs
/// are matched by position in the tree and must carry the same ids.
inline void expectSameHierarchy(Graph *a, Graph *b) {
  std::vector<Graph *> ta = preOrder(a), tb = preOrder(b);
  ASSERT_EQ(ta.size(), tb.size());
  for (size_t i = 0; i < ta.size(); ++i) {
    Graph *ga = ta[i], *gb = tb[i];
    SCOPED_TRACE("graph " + std::to_string(ga->getId()) + " \"" + ga->getName() + "\"");
    if (i > 0) {
      EXPECT_EQ(ga->getId(), gb->getId());
    }
    EXPECT_EQ(ga->getName(), gb->getName());
    EXPECT_EQ(attributes(ga), attributes(gb));
    std::vector<node> na = tiny::nodesOf(ga), nb = tiny::nodesOf(gb);
    std::vector<edge> ea = tiny::edgesOf(ga), eb = tiny::edgesOf(gb);
    EXPECT_EQ(na, nb);
    EXPECT_EQ(ea, eb);
    for (edge e : ea) {
      EXPECT_EQ(ga->getEdgeSource(e), gb->getEdgeSource(e));
      EXPECT_EQ(ga->getEdgeTarget(e), gb->getEdgeTarget(e));
    }
    for (node n : na) {
      std::vector<edge> ia = drain(ga->getIncidentEdges(n)), ib = drain(gb->getIncidentEdges(n));
      EXPECT_EQ(ia, ib) << "edge order of node " << n.id;
    }
    std::vector<std::string> pa = names(ga->getLocalProperties()), pb = names(gb->getLocalProperties());
    ASSERT_EQ(pa, pb);
    for (const std::string &name : pa) {
      SCOPED_TRACE("property " + name);
      PropertyInterface *x = ga->getProperty(name), *y = gb->getProperty(name);
      EXPECT_EQ(x->getTypename(), y->getTypename());
      EXPECT_EQ(x->getNodeDefaultStringValue(), y->getNodeDefaultStringValue());
      EXPECT_EQ(x->getEdgeDefaultStringValue(), y->getEdgeDefaultStringValue());
      for (node n : na)
        EXPECT_EQ(x->getNodeStringValue(n), y->getNodeStringValue(n)) << "node " << n.id;
      for (edge e : ea)
        EXPECT_EQ(x->getEdgeStringValue(e), y->getEdgeStringValue(e)) << "edge " << e.id;
    }
  }
}

/// A root with holes in its ids, loops, parallel edges and a reordered node, a three-level
/// sub-graph tree with attributes, every property kind with changed defaults, bends, texts that
/// need escaping and two nested meta-nodes.
inline Graph *richGraph() {
  Graph *g = newGraph();
  std::vector<node> n;
  for (int i = 0; i < 12; ++i)
    n.push_back(g->addNode());
  std::vector<edge> e;
  for (int i = 0; i < 11; ++i)
    e.push_back(g->addEdge(n[i], n[i + 1]));
  e.push_back(g->addEdge(n[3], n[3]));
  e.push_back(g->addEdge(n[0], n[1]));
  e.push_back(g->addEdge(n[5], n[0]));
  g->delNode(n[7]); // holes in node and edge ids
  g->delEdge(e[2]);
  g->reorderEdges(n[0], {e[13], e[0], e[12]});
  g->setAttribute("name", std::string("network with spaces\nand a line"));
  g->setAttribute("count", 42);
  g->setAttribute("ratio", 0.1);
  g->setAttribute("flag", true);
  g->setAttribute("tint", Color(1, 2, 3, 4));
  g->setAttribute("ids", 7u);
  g->setAttribute("scale", 1.5f);

  Graph *a = newSubGraph(g, "A");
  for (int i : {4, 2, 3, 0, 1, 5})
    a->addExistingNode(n[i]);
  for (int i : {12, 3, 0, 11, 4})
    a->addExistingEdge(e[i]);
  a->setAttribute("where", Coord(1, 2, 3));
  Graph *b = newSubGraph(a, "B");
  b->addExistingNode(n[3]);
  b->addExistingNode(n[2]);
  Graph *c = newSubGraph(b, "C");
  c->addExistingNode(n[2]);
  c->setAttribute("size", Size(4, 5, 6));
  Graph *d = newCloneSubGraph(g, "D");
  newSubGraph(d, ""); // an empty sub-graph with an empty name

  DoubleProperty *metric = g->getProperty<DoubleProperty>("metric");
  metric->setAllNodeValue(-2.5);
  metric->setNodeValue(n[1], 1e-300);
  metric->setNodeValue(n[2], std::numeric_limits<double>::infinity());
  metric->setEdgeValue(e[0], 0.1 + 0.2);
  g->getProperty<IntegerProperty>("viewShape")->setAllNodeValue(4);
  g->getProperty<IntegerProperty>("viewShape")->setNodeValue(n[0], -2147483647 - 1);
  g->getProperty<BooleanProperty>("viewSelection")->setAllEdgeValue(true);
  g->getProperty<BooleanProperty>("viewSelection")->setEdgeValue(e[1], false);
  g->getProperty<SizeProperty>("viewSize")->setNodeValue(n[4], Size(0.5f, 1e-7f, 3));
  g->getProperty<ColorProperty>("viewColor")->setAllEdgeValue(Color(9, 8, 7, 6));
  g->getProperty<ColorProperty>("viewColor")->setNodeValue(n[5], Color(255, 0, 128, 0));
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  label->setAllNodeValue("default label");
  label->setNodeValue(n[0], "");
  label->setNodeValue(n[1], "back\\slash \\n not a newline\nnewline\r and  two blanks ");
  label->setNodeValue(n[2], "\xc3\xa9t\xc3\xa9 \xe2\x86\x92");
  label->setEdgeValue(e[3], std::string("nul\0inside", 10));
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  layout->setNodeValue(n[3], Coord(-1.25f, 3e10f, 0));
  layout->setEdgeValue(e[4], {Coord(1, 2, 3), Coord(4, 5, 6)});
  layout->setEdgeValue(e[12], {Coord(0, 0, 0)});
  a->getLocalProperty<DoubleProperty>("metric")->setNodeValue(n[4], 77); // hides the root's
  b->getLocalProperty<StringProperty>("name with blanks")->setNodeValue(n[3], "x");

  // Meta-nodes: a quotient clone whose nodes 8, 9 and then (that meta-node, 10) are grouped.
  Graph *q = newCloneSubGraph(g, "quotientgraph");
  node m1 = createMetaNode(q, {n[8], n[9]});
  createMetaNode(q, {m1, n[10]});
  return g;
}

/// Names and texts of awkward bytes (empty, blanks, backslashes and escape-like texts, line ends,
/// NUL, bytes that are no UTF-8) as property and attribute names and values, numbers at their
/// limits, a loop whose two ends other edges lie between, and sub-graph ids out of tree order.
inline Graph *awkwardGraph() {
  const std::vector<std::string> texts = {"",      " ",     "  two  blanks ", "\\",    "\\s",  "\\e",
                                          "\\n",   "\n",    "\r\n",           "\t",    "end",  "-",
                                          "\xff\xfe", "\xc3\xa9t\xc3\xa9", std::string("\0", 1), std::string("a\0 b", 4)};
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge ab = g->addEdge(a, b), ba = g->addEdge(b, a), loop = g->addEdge(a, a);
  g->reorderEdges(a, {loop, ab}); // a's order: loop (out), ba, loop (in), ab
  Graph *first = newSubGraph(g, "");
  newSubGraph(g, "second");
  Graph *third = newSubGraph(first, "third"); // ids 1, 3, 2 in the tree's order
  third->addExistingNode(a);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string &t = texts[i], &other = texts[(i + 1) % texts.size()];
    StringProperty *p = g->getLocalProperty<StringProperty>(t);
    p->setAllNodeValue(other);
    p->setAllEdgeValue(t);
    p->setNodeValue(a, t);
    p->setEdgeValue(loop, other);
    third->getLocalProperty<IntegerProperty>(t)->setNodeValue(a, static_cast<int>(i));
    g->setAttribute(t, other);
    third->setAttribute(t, static_cast<double>(i) / 3);
  }
  DoubleProperty *d = g->getLocalProperty<DoubleProperty>("limits");
  d->setAllNodeValue(-0.0);
  d->setNodeValue(a, 0.0);
  d->setNodeValue(b, std::numeric_limits<double>::quiet_NaN());
  d->setEdgeValue(ab, -std::numeric_limits<double>::infinity());
  d->setEdgeValue(ba, std::numeric_limits<double>::denorm_min());
  g->setAttribute("largest", std::numeric_limits<double>::max());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  g->getLocalProperty<SizeProperty>("size")->setNodeValue(a, Size(-0.0f, nan, std::numeric_limits<float>::denorm_min()));
  g->getLocalProperty<LayoutProperty>("layout")->setEdgeValue(ab, {Coord(nan, -0.0f, 1e38f)});
  g->setAttribute("float", nan);
  return g;
}

} // namespace filecheck
#endif
