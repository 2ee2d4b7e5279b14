// "Mixed Model": a planar polyline drawing of a simple graph, component by component (Gutwenger
// and Mutzel's mixed model over Kant's canonical ordering).
//
// A component of four nodes or more is reduced to a planar working graph: all of it when it is
// planar, else a breadth-first spanning tree plus every further edge that still fits a face of
// the embedding (greedily, in edge order); the working graph is made biconnected, ordered by the
// core's canonical ordering and drawn by the core's mixed-model engine: boxes on rows, every
// edge leaving its lower end at an out-point and entering its upper end at an in-point, at most
// three bends. Edges left out of the working graph get one bend out of the plane (z < 0), edge
// shape 4 and a light grey. Components of one to three nodes stand in a row; several components
// are packed by "Connected Componnent Packing". "horizontal" turns the drawing a quarter turn.
//
// Parameters: "nodeSize" (sizes, "viewSize"), "orientation" ("vertical" unless the set says
// "horizontal"), "y node-node spacing" and "x node-node and edge-node spacing" (floats, finite
// and not negative, and small enough for the drawing of the graph to stay finite; each run that
// gives one keeps it for the later runs of the process, both 2 at start). "planar_edges" (the
// edges not left out) is written into the parameter set.
// Cost: near-linear (ordered tables) for planar components; the greedy completion of non-planar
// components costs one face walk per edge left over.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/BooleanProperty.h>
#include <ombrix/CanonicalOrdering.h>
#include <ombrix/Clustering.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/DataSetKeys.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MixedModelDrawing.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PlanarityTest.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SimpleTest.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>

#include "DatasetTools.h"

using namespace obx;

namespace {
namespace mixedModel {
constexpr ParameterDescriptor<float> ySpacing{
    "y node-node spacing", "2",
    ParameterHelp("float", "This parameter defines the minimum y-spacing between any two nodes.")};
constexpr ParameterDescriptor<float> xSpacing{
    "x node-node and edge-node spacing", "2",
    ParameterHelp("float",
                  "This parameter defines the minimum x-spacing between any two nodes or between a node and an edge.")};
} // namespace mixedModel

/// Shared by every run of the process, the declared defaults at start; a run changes them only
/// from its parameter set.
float spacing = WithParameter::parameter(nullptr, mixedModel::ySpacing);
float edgeNodeSpacing = WithParameter::parameter(nullptr, mixedModel::xSpacing);
} // namespace

class MixedModel : public LayoutAlgorithm {
public:
  explicit MixedModel(const PropertyContext &context) : LayoutAlgorithm(context) {
    declare(layoutParameters::nodeSize);
    declare(layoutParameters::orientation);
    declare(mixedModel::ySpacing);
    declare(mixedModel::xSpacing);
    addDependency(typeid(DoubleAlgorithm).name(), "Connected Component");
    addDependency(typeid(Clustering).name(), "Equal Value");
  }

  bool check(std::string &errorText) override {
    if (!SimpleTest::isSimple(graph)) {
      errorText = std::string("The graph must be ") + "simple and without self-loop ";
      return false;
    }
    // Without an entry a run keeps the spacing it had, which was checked when given, but on
    // another graph perhaps: its size is checked again. A spacing lines up at most twice per box
    // (rows, and shifts counted twice) and once per edge end, and the components' drawings are
    // packed side by side.
    const double places = 4.0 * (static_cast<double>(graph->nbNodes()) + graph->nbEdges()) + 4;
    const std::pair<const ParameterDescriptor<float> *, float> spacings[] = {{&mixedModel::ySpacing, spacing},
                                                                             {&mixedModel::xSpacing, edgeNodeSpacing}};
    for (const auto &given : spacings) {
      const float value = parameterOr(dataSet, *given.first, given.second);
      if (!std::isfinite(value) || value < 0) {
        std::ostringstream text;
        text << "\"" << given.first->name << "\" must be a finite number not below 0, got " << value;
        errorText = text.str();
        return false;
      }
      if (!layoutParameters::checkSpacing(given.first->name, value, places, errorText))
        return false;
    }
    errorText = "";
    return true;
  }

  bool run() override;

private:
  /// Small component: a row, `spacing` apart; a triangle's outer edge bends over the middle.
  void drawSmall(Graph *component);
  /// The edges among candidates that fit a face of the map as it grows (each one placed).
  std::vector<edge> getPlanarSubGraph(PlanarConMap *map, std::vector<edge> candidates);
  /// Draws one component of four nodes or more; answers false when the run must end (stop or
  /// cancel), everything it added removed.
  bool drawComponent(Graph *component, std::vector<edge> &planarEdges);
  /// The planar sub-graph of the component that the engine draws: a clone of a planar component,
  /// else a breadth-first spanning tree plus every further edge that still fits a face. Its edges
  /// go to planarEdges, the edges left out to nonPlanarEdges (each edge listed once).
  Graph *planarWorkingGraph(Graph *component, std::vector<edge> &planarEdges, std::vector<edge> &nonPlanarEdges);
  /// Node sizes and centres from the engine's boxes; the edges between parts get their bends.
  /// Answers the largest x and y over the ends of those edges (node centres where the points
  /// coincide with them), which scale the edges left out.
  Coord storeDrawing(PlanarConMap *map, const MixedModelDrawing &drawing);
  /// Edges left out of the working graph: one bend below the plane, edge shape 4 and a light
  /// grey, so they stand apart from the planar drawing.
  void drawLeftOutEdges(Graph *component, const MixedModelDrawing &drawing, const std::vector<edge> &nonPlanarEdges,
                        float maxX, float maxY);
  void swapSizes();

  SizeProperty *sizes = nullptr;
  std::vector<node> sizedNodes;
};

void MixedModel::swapSizes() {
  for (node n : sizedNodes) {
    const Size s = sizes->getNodeValue(n);
    sizes->setNodeValue(n, Size(s.getH(), s.getW(), s.getD()));
  }
}

void MixedModel::drawSmall(Graph *component) {
  SizeProperty *own = component->getProperty<SizeProperty>("viewSize");
  std::vector<node> nodes;
  node n;
  forEach(n, component->getAllNodes()) nodes.push_back(n);
  float x = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0)
      x += own->getNodeValue(nodes[i - 1]).getW() / 2 + spacing + own->getNodeValue(nodes[i]).getW() / 2;
    result->setNodeValue(nodes[i], Coord(x, 0, 0));
  }
  if (nodes.size() != 3)
    return;
  edge e = component->findEdge(nodes[0], nodes[2]);
  if (!e.isValid())
    e = component->findEdge(nodes[2], nodes[0]);
  if (!e.isValid())
    return;
  // Each term cut to a whole number, in double: a spacing past the int range gives no overflow.
  const double halfHeight = std::max(own->getNodeValue(nodes[0]).getH(), own->getNodeValue(nodes[1]).getH()) / 2;
  const float y = static_cast<float>(std::trunc(halfHeight) + std::trunc(static_cast<double>(edgeNodeSpacing)));
  const float xc = result->getNodeValue(nodes[2]).getX();
  const Coord above0(0, y, 0), above2(xc, y, 0);
  if (component->getEdgeSource(e) == nodes[0])
    result->setEdgeValue(e, std::vector<Coord>{above0, above2});
  else
    result->setEdgeValue(e, std::vector<Coord>{above2, above0});
}

std::vector<edge> MixedModel::getPlanarSubGraph(PlanarConMap *map, std::vector<edge> candidates) {
  std::vector<edge> kept;
  for (edge e : candidates) {
    const Face f = map->sameFace(graph->getEdgeSource(e), graph->getEdgeTarget(e));
    if (!f.isValid())
      continue;
    map->splitFace(f, e);
    kept.push_back(e);
  }
  return kept;
}

bool MixedModel::drawComponent(Graph *component, std::vector<edge> &planarEdges) {
  std::vector<edge> nonPlanarEdges;
  Graph *working = planarWorkingGraph(component, planarEdges, nonPlanarEdges);
  if (pluginProgress != nullptr)
    pluginProgress->progress(5, 1000);
  std::vector<edge> biEdges, addedEdges;
  if (!BiconnectedTest::isBiconnected(working))
    BiconnectedTest::makeBiconnected(working, biEdges, true);
  std::unique_ptr<PlanarConMap> map(new PlanarConMap(working));
  auto cleanUp = [&]() {
    for (const std::vector<edge> *list : {&addedEdges, &biEdges})
      for (edge e : *list)
        if (graph->getRootGraph()->hasEdge(e))
          component->delEdgeEverywhere(e);
    map.reset();
    component->removeSubGraphTree(working);
  };
  bool goOn = true;
  if (pluginProgress != nullptr) {
    pluginProgress->progress(1, 100);
    pluginProgress->progress(2, 100);
    goOn = pluginProgress->progress(5, 100) == OBX_CONTINUE;
  }
  if (!goOn) {
    cleanUp();
    return false;
  }
  MixedModelDrawing::Settings settings;
  settings.spacing = spacing;
  settings.boxMargin = edgeNodeSpacing;
  settings.shiftCountsTwice = true;
  MixedModelDrawing drawing(settings);
  drawing.map = map.get();
  const std::vector<std::vector<node>> parts = computeCanonicalOrdering(map.get(), &addedEdges, pluginProgress);
  if (pluginProgress != nullptr && pluginProgress->state() == OBX_CANCEL) {
    cleanUp();
    return false;
  }
  MixedModelDrawing::Outcome outcome = MixedModelDrawing::BROKEN;
  if (drawing.setPartition(parts))
    outcome = drawing.assignInOutPoints(pluginProgress);
  if (outcome == MixedModelDrawing::STOPPED) {
    cleanUp();
    return false;
  }
  if (outcome == MixedModelDrawing::DONE)
    outcome = drawing.computeCoords(sizes);
  if (outcome != MixedModelDrawing::DONE) {
    std::cerr << "[ERROR] canonical ordering" << std::endl;
    cleanUp();
    return true;
  }
  const Coord reach = storeDrawing(map.get(), drawing);
  drawLeftOutEdges(component, drawing, nonPlanarEdges, reach.getX(), reach.getY());
  cleanUp();
  return true;
}

Graph *MixedModel::planarWorkingGraph(Graph *component, std::vector<edge> &planarEdges,
                                      std::vector<edge> &nonPlanarEdges) {
  if (PlanarityTest::isPlanar(component)) {
    Graph *working = newCloneSubGraph(component, "unnamed");
    edge e;
    forEach(e, component->getAllEdges()) planarEdges.push_back(e);
    return working;
  }
  BooleanProperty *selection = component->getProperty<BooleanProperty>("viewSelection");
  std::unique_ptr<Bfs> tree(new Bfs(component, selection));
  component->removeSubGraph(tree->getTree());
  Graph *working = newSubGraph(component, "unnamed");
  edge e;
  forEach(e, component->getAllEdges()) {
    if (selection->getEdgeValue(e)) {
      for (node end : {component->getEdgeSource(e), component->getEdgeTarget(e)})
        if (!working->hasNode(end))
          working->addExistingNode(end);
      working->addExistingEdge(e);
      planarEdges.push_back(e);
    } else {
      nonPlanarEdges.push_back(e);
    }
  }
  {
    PlanarConMap spanningMap(working);
    std::unordered_set<unsigned> kept;
    for (edge k : getPlanarSubGraph(&spanningMap, nonPlanarEdges)) {
      if (!working->hasEdge(k))
        working->addExistingEdge(k);
      selection->setEdgeValue(k, true);
      planarEdges.push_back(k);
      kept.insert(k.id);
    }
    // Each edge is listed once: what is kept leaves the list, the others keep their order.
    nonPlanarEdges.erase(std::remove_if(nonPlanarEdges.begin(), nonPlanarEdges.end(),
                                        [&](edge k) { return kept.count(k.id) != 0; }),
                         nonPlanarEdges.end());
  }
  selection->setAllEdgeValue(false);
  selection->setAllNodeValue(false);
  return working;
}

Coord MixedModel::storeDrawing(PlanarConMap *map, const MixedModelDrawing &drawing) {
  SizeProperty *viewSize = graph->getProperty<SizeProperty>("viewSize");
  node n;
  forEach(n, map->getAllNodes()) {
    const Coord box = drawing.boxSizes.get(n.id);
    viewSize->setNodeValue(n, Size(box.getX() - edgeNodeSpacing, box.getY(), 0.3f));
    result->setNodeValue(n, drawing.coordOf(n));
  }
  // Edges between parts: out-point, corner and in-point.
  float maxX = 0, maxY = 0;
  edge e;
  forEach(e, map->getAllEdges()) {
    const node s = map->getEdgeSource(e), t = map->getEdgeTarget(e);
    if (drawing.rankOf(s) == drawing.rankOf(t))
      continue;
    const bool sourceUp = drawing.rankOf(s) > drawing.rankOf(t);
    const node up = sourceUp ? s : t, down = sourceUp ? t : s;
    const auto in = drawing.inPoints.find(e);
    const auto out = drawing.outPoint.find(e);
    const Coord A = (in == drawing.inPoints.end() || in->second.empty() ? Coord(0, 0, 0) : in->second.front()) +
                    drawing.coordOf(up);
    const Coord C = (out == drawing.outPoint.end() ? Coord(0, 0, 0) : out->second) + drawing.coordOf(down);
    maxX = std::max({maxX, A.getX(), C.getX()});
    maxY = std::max({maxY, A.getY(), C.getY()});
    const std::vector<Coord> bends = drawing.bends(e);
    if (!bends.empty())
      result->setEdgeValue(e, bends);
  }
  return Coord(maxX, maxY, 0);
}

void MixedModel::drawLeftOutEdges(Graph *component, const MixedModelDrawing &drawing,
                                  const std::vector<edge> &nonPlanarEdges, float maxX, float maxY) {
  IntegerProperty *shapes = graph->getProperty<IntegerProperty>("viewShape");
  ColorProperty *colours = graph->getProperty<ColorProperty>("viewColor");
  const float depth = static_cast<float>((static_cast<double>(maxX) + maxY) / 3);
  for (edge f : nonPlanarEdges) {
    const Coord s = drawing.coordOf(component->getEdgeSource(f)), t = drawing.coordOf(component->getEdgeTarget(f));
    result->setEdgeValue(f, std::vector<Coord>{Coord((s.getX() + t.getX()) / 2 - maxX / 8,
                                                     (s.getY() + t.getY()) / 2 - maxY / 8, -depth)});
    shapes->setEdgeValue(f, 4);
    colours->setEdgeValue(f, Color(218, 218, 218, 255));
  }
}

bool MixedModel::run() {
  // The graph's "viewSize" is looked up (made when absent, refused with an exception when of
  // another kind) even when the set names other sizes.
  graph->getProperty<SizeProperty>(layoutParameters::nodeSize.defaultText);
  sizes = parameter(dataSet, layoutParameters::nodeSize, graph);
  const std::string orientation = parameter(dataSet, layoutParameters::orientation).getCurrentString();
  spacing = parameterOr(dataSet, mixedModel::ySpacing, spacing);
  edgeNodeSpacing = parameterOr(dataSet, mixedModel::xSpacing, edgeNodeSpacing);
  const bool horizontal = orientation == "horizontal";
  sizedNodes.clear();
  node n;
  forEach(n, graph->getAllNodes()) sizedNodes.push_back(n);
  if (horizontal)
    swapSizes();
  graph->getProperty<IntegerProperty>("viewShape")->setAllEdgeValue(0);
  if (pluginProgress != nullptr)
    pluginProgress->progress(1, 1000);

  Graph *componentsGraph = newCloneSubGraph(graph, "Father");
  const std::vector<Graph *> components = componentSubGraphs(componentsGraph);
  std::vector<edge> planarEdges;
  unsigned count = 0;
  for (Graph *component : components) {
    ++count;
    const unsigned size = component->nbNodes();
    if (size == 1) {
      result->setNodeValue(component->getAnyNode(), Coord(0, 0, 0));
    } else if (size <= 3) {
      drawSmall(component);
      edge e;
      forEach(e, component->getAllEdges()) planarEdges.push_back(e);
    } else if (!drawComponent(component, planarEdges)) {
      // A stop or a cancel: what was added is gone; nothing packed, turned or stored.
      graph->removeSubGraphTree(componentsGraph);
      if (horizontal)
        swapSizes();
      return pluginProgress == nullptr || pluginProgress->state() != OBX_CANCEL;
    }
  }
  if (count != 1) {
    LayoutProperty packed(graph);
    DataSet parameters;
    parameters.set(layoutParameters::packedCoordinates.name, result);
    std::string ignored;
    graph->computeProperty("Connected Componnent Packing", &packed, ignored, nullptr, &parameters);
    forEach(n, graph->getAllNodes()) result->setNodeValue(n, packed.getNodeValue(n));
    edge e;
    forEach(e, graph->getAllEdges()) result->setEdgeValue(e, packed.getEdgeValue(e));
  }
  graph->removeSubGraphTree(componentsGraph);
  if (horizontal) {
    swapSizes();
    turnQuarterLeft(result, graph);
  }
  if (dataSet != nullptr)
    dataSet->set(dataSetKeys::planarEdges, planarEdges);
  return true;
}

LAYOUTPLUGINOFGROUP(MixedModel, "Mixed Model", "", "09/11/2005", "Ok", "1", "0", "Planar")
