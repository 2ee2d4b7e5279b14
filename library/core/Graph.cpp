/*
 * Gives the base Graph generic helpers built only on its virtual element queries: batch adds,
 * block visits of nodes and edges, and incidence lists. It also defines the plugin factory
 * registries and free functions that make graphs and sub-graphs and that run clustering and import
 * plugins. The block visitors fill arrays of BLOCK entries and call back each time the arrays
 * fill, then once more for any rest. The plugin runners check the factory, own a default progress
 * reporter when none is given, and hold observers during the run.
 */
#include <ombrix/Graph.h>

#include <iostream>
#include <memory>
#include <new>

#include <ombrix/Clustering.h>
#include <ombrix/ExportModule.h>
#include <ombrix/ImportModule.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/TemplateFactory.h>

#include "GraphImpl.h"

namespace obx {

// The registries start null, so the runners below find no algorithm until a factory is installed.
std::map<std::string, TemplateFactoryInterface *> *TemplateFactoryInterface::allFactories = nullptr;
TemplateFactory<ClusteringFactory, Clustering, ClusterContext> *ClusteringFactory::factory = nullptr;
TemplateFactory<ImportModuleFactory, ImportModule, ClusterContext> *ImportModuleFactory::factory = nullptr;
TemplateFactory<ExportModuleFactory, ExportModule, ClusterContext> *ExportModuleFactory::factory = nullptr;

Graph::Graph() : id(0) {}
Graph::~Graph() {}

// The edges are made in the order of the pairs, so made[i] joins the ends in ends[i].
std::vector<edge> Graph::addEdges(const std::vector<std::pair<node, node>> &ends) {
  std::vector<edge> made;
  made.reserve(ends.size());
  for (const auto &st : ends)
    made.push_back(addEdge(st.first, st.second));
  return made;
}

void Graph::addExistingNodes(const std::vector<node> &nodes) {
  for (node n : nodes)
    addExistingNode(n);
}

// Through the element queries; GraphImpl reads its storage instead.
// A graph whose elements come in one fixed order keeps it.
void Graph::setNodeOrder(const std::vector<node> &) {}
void Graph::setEdgeOrder(const std::vector<edge> &) {}

void Graph::forNodeBlocks(
    const std::function<void(const node *, const unsigned int *, const unsigned int *, unsigned int)> &visit) const {
  // The arrays are on the stack and reused for each block, so the callback must copy whatever it
  // keeps after the call.
  node nodes[BLOCK];
  unsigned int in[BLOCK], out[BLOCK];
  unsigned int count = 0;
  OwnedIterator<node> it(getAllNodes());
  while (it->hasNext()) {
    const node n = it->next();
    nodes[count] = n;
    in[count] = inDegree(n);
    out[count] = outDegree(n);
    // With BLOCK+3 nodes, visit gets one full call here and a final call of 3 after the loop.
    if (++count == BLOCK) {
      visit(nodes, in, out, count);
      count = 0;
    }
  }
  // An empty graph makes no call at all.
  if (count != 0)
    visit(nodes, in, out, count);
}

void Graph::forNodesInBlocks(const std::function<void(const node *, unsigned int)> &visit) const {
  node nodes[BLOCK];
  unsigned int count = 0;
  OwnedIterator<node> it(getAllNodes());
  while (it->hasNext()) {
    nodes[count] = it->next();
    if (++count == BLOCK) {
      visit(nodes, count);
      count = 0;
    }
  }
  if (count != 0)
    visit(nodes, count);
}

void Graph::forEdgeBlocks(const std::function<void(const edge *, const node *, const node *, unsigned int)> &visit) const {
  edge edges[BLOCK];
  node sources[BLOCK], targets[BLOCK];
  unsigned int count = 0;
  OwnedIterator<edge> it(getAllEdges());
  while (it->hasNext()) {
    const edge e = it->next();
    edges[count] = e;
    sources[count] = getEdgeSource(e);
    targets[count] = getEdgeTarget(e);
    if (++count == BLOCK) {
      visit(edges, sources, targets, count);
      count = 0;
    }
  }
  if (count != 0)
    visit(edges, sources, targets, count);
}

void Graph::forEdgeEndBlocks(const std::function<void(const edge *, const EdgeEnds *, unsigned int)> &visit) const {
  edge edges[BLOCK];
  EdgeEnds ends[BLOCK];
  unsigned int count = 0;
  OwnedIterator<edge> it(getAllEdges());
  while (it->hasNext()) {
    const edge e = it->next();
    edges[count] = e;
    ends[count] = {getEdgeSource(e), getEdgeTarget(e)};
    if (++count == BLOCK) {
      visit(edges, ends, count);
      count = 0;
    }
  }
  if (count != 0)
    visit(edges, ends, count);
}

void Graph::forNodeDegreeBlocks(Incidence incidence,
                                const std::function<void(const node *, const unsigned int *, unsigned int)> &visit) const {
  forNodeBlocks([&](const node *nodes, const unsigned int *in, const unsigned int *out, unsigned int count) {
    unsigned int degrees[BLOCK];
    for (unsigned int i = 0; i < count; ++i)
      degrees[i] = incidence == Incidence::Outgoing ? out[i] : incidence == Incidence::Incoming ? in[i] : in[i] + out[i];
    visit(nodes, degrees, count);
  });
}

void Graph::appendIncidences(const node *nodes, size_t count, Incidence incidence, std::vector<edge> &edges,
                             std::vector<node> &ends) const {
  for (size_t k = 0; k < count; ++k) {
    const node n = nodes[k];
    OwnedIterator<edge> es(incidence == Incidence::Outgoing   ? getOutgoingEdges(n)
                           : incidence == Incidence::Incoming ? getIncomingEdges(n)
                                                              : getIncidentEdges(n));
    OwnedIterator<node> far(incidence == Incidence::Outgoing   ? getOutNeighbours(n)
                            : incidence == Incidence::Incoming ? getInNeighbours(n)
                                                               : getAllNeighbours(n));
    // The edge and neighbour iterators are walked in step, pairing the k-th edge with the k-th
    // neighbour, and the walk stops when either one runs out.
    while (es->hasNext() && far->hasNext()) {
      edges.push_back(es->next());
      ends.push_back(far->next());
    }
  }
}

std::string Graph::getName() const {
  std::string name;
  // An unset name attribute leaves the empty string.
  attributes.get("name", name);
  return name;
}

namespace detail {
void wrongPropertyClass(const std::string &name, const char *found, const char *asked) {
  std::cerr << "property \"" << name << "\" is a " << demangleObxClassName(found) << ", not a "
            << demangleObxClassName(asked) << std::endl;
  // After printing the mismatch it throws ImpossibleOperation, so the caller never gets a property
  // of the wrong class.
  throw ImpossibleOperation();
}
} // namespace detail

// g1 is an ancestor when it is g2's root, g2 itself, or on g2's parent chain; the walk ends at the
// graph that is its own parent.
bool isAncestor(const Graph *g1, const Graph *g2) {
  if (g1 == g2->getRootGraph())
    return true;
  for (const Graph *g = g2; g->getParentGraph() != g; g = g->getParentGraph())
    if (g == g1)
      return true;
  return false;
}

Graph *newGraph() { return new GraphImpl(); }

Graph *newSubGraph(Graph *g, const std::string &name) {
  // The new sub-graph starts empty, with only its name attribute set.
  Graph *sg = g->createSubGraph();
  sg->setAttribute("name", name);
  return sg;
}

Graph *newCloneSubGraph(Graph *g, const std::string &name) {
  Graph *sg = g->createSubGraph();
  sg->setAttribute("name", name);
  // A map answers its graph's elements in its graph's orders, and makes its sub-graphs there.
  Graph *holder = g;
  // Unwraps PlanarConMap layers down to the graph underneath, because a map's sub-graphs are made
  // there.
  while (PlanarConMap *map = dynamic_cast<PlanarConMap *>(holder))
    holder = map->getGraph();
  GraphImpl *impl = dynamic_cast<GraphImpl *>(sg);
  // The fast fill from the parent's storage is used only for a GraphImpl made directly under the
  // unwrapped graph; otherwise elements are added one by one through the queries.
  if (impl != nullptr && impl->getParentGraph() == holder && holder != sg) {
    impl->fillFromParent();
    return sg;
  }
  OwnedIterator<node> itN(g->getAllNodes());
  while (itN->hasNext())
    sg->addExistingNode(itN->next());
  OwnedIterator<edge> itE(g->getAllEdges());
  while (itE->hasNext())
    sg->addExistingEdge(itE->next());
  return sg;
}

Graph *inducedSubGraph(Graph *g, const std::set<node> &nodes, const std::string &name) {
  Graph *sg = g->createSubGraph();
  sg->setAttribute("name", name);
  // Nodes that are not in g are skipped, and every edge of g whose two ends were kept is added, so
  // the result is the sub-graph of g induced by those nodes.
  for (node n : nodes)
    if (g->hasNode(n))
      sg->addExistingNode(n);
  OwnedIterator<edge> itE(g->getAllEdges());
  while (itE->hasNext()) {
    edge e = itE->next();
    if (sg->hasNode(g->getEdgeSource(e)) && sg->hasNode(g->getEdgeTarget(e)))
      sg->addExistingEdge(e);
  }
  return sg;
}

namespace {
/// Owns a default progress reporter when the caller gave none.
struct ProgressHolder {
  PluginProgress *progress;
  bool owned;
  // With a null pointer a new reporter is made, and it is deleted together with the holder.
  explicit ProgressHolder(PluginProgress *p) : progress(p ? p : new PluginProgress()), owned(p == nullptr) {}
  ~ProgressHolder() {
    if (owned)
      delete progress;
  }
};

// Holds observer notifications for the scope and releases them when it ends, also when an
// exception leaves it.
struct HoldObservers {
  HoldObservers() { Observable::holdObservers(); }
  ~HoldObservers() { Observable::unholdObservers(); }
};
} // namespace

bool clusterizeGraph(Graph *g, std::string &errorMsg, DataSet *dataSet, const std::string &alg,
                     PluginProgress *progress) {
  if (ClusteringFactory::factory == nullptr || !ClusteringFactory::factory->pluginExists(alg)) {
    errorMsg = "No algorithm available with this name";
    return false;
  }
  ProgressHolder holder(progress);
  HoldObservers hold;
  ClusterContext context;
  context.graph = g;
  context.pluginProgress = holder.progress;
  context.dataSet = dataSet;
  std::unique_ptr<Clustering> clustering(ClusteringFactory::factory->getPluginObject(alg, context));
  if (!clustering) {
    errorMsg = "No algorithm available with this name";
    return false;
  }
  // run is called only when check passes; a failure that left no message gets one from
  // failedRunMessage.
  const bool answer = clustering->check(errorMsg) && clustering->run();
  if (!answer && errorMsg.empty())
    errorMsg = failedRunMessage(alg, holder.progress);
  return answer;
}

Graph *importGraph(const std::string &alg, DataSet &dataSet, PluginProgress *progress, Graph *graph,
                   std::string *errorMsg) {
  if (ImportModuleFactory::factory == nullptr || !ImportModuleFactory::factory->pluginExists(alg)) {
    if (errorMsg)
      *errorMsg = "No algorithm available with this name";
    return nullptr;
  }
  ProgressHolder holder(progress);
  // A graph is made here only when none was given, and the unique_ptr deletes it on every failing
  // return.
  std::unique_ptr<Graph> made(graph == nullptr ? newGraph() : nullptr);
  Graph *target = graph != nullptr ? graph : made.get();
  bool ok = false;
  std::string failure;
  try {
    // Observers are released when the try block ends, before the outcome is read.
    HoldObservers hold;
    ClusterContext context;
    context.graph = target;
    context.pluginProgress = holder.progress;
    context.dataSet = &dataSet;
    std::unique_ptr<ImportModule> module(ImportModuleFactory::factory->getPluginObject(alg, context));
    if (!module) {
      if (errorMsg)
        *errorMsg = "No algorithm available with this name";
      return nullptr;
    }
    // import is called with an empty string.
    ok = module->import("");
    if (!ok)
      failure = failedRunMessage(alg, holder.progress);
  } catch (const std::bad_alloc &) {
    // A file whose graph does not fit in memory fails like any other bad file. What the import
    // made of it is its own business (the file imports take it back themselves).
    failure = alg + ": out of memory while importing";
    std::cerr << failure << std::endl;
  }
  if (!ok) {
    if (errorMsg)
      *errorMsg = failure;
    return nullptr; // a graph made here is deleted with `made`
  }
  // Warnings of a successful import (what was left out) reach the caller too.
  if (errorMsg)
    *errorMsg = holder.progress->getError();
  // release hands a graph made here over to the caller; a graph the caller gave is returned as it
  // is.
  made.release();
  return target;
}

} // namespace obx
