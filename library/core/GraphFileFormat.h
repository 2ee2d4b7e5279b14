#ifndef OBX_LIBRARY_CORE_GRAPHFILEFORMAT_H
#define OBX_LIBRARY_CORE_GRAPHFILEFORMAT_H
// Internal: what the graph file's writer and reader share.
//
// Version 1, one record per line, fields separated by one blank; names are escaped so that they
// hold no blank, texts at the end of a line may:
//   OBX-GRAPH 1
//   nodes <n>                          then lines "<a>" or "<a> <b>": ascending runs of root node ids
//   edges <m>                          then m lines "<source> <target>", the id following the last
//                                      one, or "@<id> <source> <target>"
//   nextids <node> <edge> <graph>      the ids handed out next
//   edgeorders <k>                     then k lines "<node> <edge>...": a node's whole edge order,
//                                      for nodes whose order is not ascending ids; a loop whose
//                                      two ends lie together is listed once, one with other
//                                      edges between its ends twice (outgoing end first)
//   graphs <k>                         then per sub-graph, parents first, in tree order:
//     graph <id> <parent> <n> <m>      then runs of node ids, then runs of edge ids, in the
//                                      sub-graph's own orders
//   attributes <graph> <k>             then k lines "<type> <name> <value>"
//   property <graph> <kind> <name>     then "nodedefault <v>", "edgedefault <v>",
//                                      "nodevalues <k>" and k lines "<id> <v>",
//                                      "edgevalues <k>" and k lines "<id> <v>"
//   end
// The root is graph 0. Values: numbers in their shortest exact decimal form ("inf", "nan" too),
// bool 0/1, vectors as blank-separated components, a bend list as its length then the
// coordinates, a graph as its id or "-" for none, texts escaped; an empty name is written "\e".
// Files whose loops all lie together and whose names are never empty read in builds older than
// the "\e" escape and the loops listed twice; the version stays 1. Those builds wrote an empty
// name as an empty field (nothing after the blank that ends a property line, two blanks in an
// attribute line): it reads as the empty name.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <ombrix/Graph.h>

namespace obx {
namespace graphfile {

constexpr const char *MAGIC = "OBX-GRAPH";
constexpr unsigned VERSION = 1;

/// Ids may run ahead of the elements listed by at most this factor plus SLACK, so that a file
/// cannot make the reader allocate for ids it does not hold.
constexpr unsigned long long SPARSENESS = 16;
constexpr unsigned long long SLACK = 1u << 20;
/// Longest line accepted.
constexpr size_t MAX_LINE = 64u << 20;

/// Backslash escapes: "\\", "\n", "\r", and, when blanks is true (a name, a field of its own),
/// "\s" for a blank and "\e" for an empty name, which would leave no field.
inline void escape(std::string &out, std::string_view text, bool blanks) {
  if (blanks && text.empty())
    out += "\\e";
  for (char c : text) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case ' ':
      if (blanks)
        out += "\\s";
      else
        out += ' ';
      break;
    default:
      out += c;
    }
  }
}

/// False for an unknown escape or a lone backslash at the end.
inline bool unescape(std::string_view text, std::string &out) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size())
      return false;
    switch (text[i]) {
    case '\\':
      out += '\\';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 's':
      out += ' ';
      break;
    case 'e':
      break;
    default:
      return false;
    }
  }
  return true;
}

/// top then its descendants, parents first, in tree order: the order of the file's graphs.
template <class G> std::vector<G *> treeInFileOrder(G *top) {
  std::vector<G *> tree, stack{top};
  while (!stack.empty()) {
    G *g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    std::vector<G *> children;
    OwnedIterator<Graph *> it(g->getDirectSubGraphs());
    while (it->hasNext())
      children.push_back(it->next());
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return tree;
}

/// A node's edges in the order its walks show them, a loop listed once when its two ends lie
/// together: what "edgeorders" keeps (GraphImpl::restoreEdgeOrder reads it back).
inline void edgeOrder(const Graph *top, node n, std::vector<edge> &order) {
  order.clear();
  OwnedIterator<edge> it(top->getIncidentEdges(n));
  while (it->hasNext()) {
    edge e = it->next();
    if (!order.empty() && order.back() == e) // the second end of a loop, right after its first
      continue;
    order.push_back(e);
  }
}

} // namespace graphfile
} // namespace obx
#endif
