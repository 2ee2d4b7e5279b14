// "GEM (Frick)": force-directed layout of a general graph, after A. Frick, A. Ludwig and
// H. Mehldau, "A fast adaptive layout algorithm for undirected graphs" (Graph Drawing 1994).
//
// Every node is a particle with a position, a heat (how far one step may move it), a mass that
// grows with its degree and the direction of its last move. Two phases:
// - insertion (only with "initialisation" true): the nodes join one by one from a central node,
//   each placed at the barycentre of its placed neighbours and relaxed against the placed nodes;
// - arrangement: randomly chosen particles move along the force on them (random shake, gravity to
//   the barycentre, repulsion from every particle, attraction along the edges), their heat rising
//   while they keep their direction and falling when they oscillate or turn. The phase ends when
//   the sum of the squared heats falls under a level set by the edge length, or after 3 n^2 moves.
// One force costs O(n + degree), so a round of n moves costs O(n^2) and the whole run up to
// O(n^4); the strength clustering keeps it to graphs of at most 300 nodes. Reals are 32-bit floats.
//
// Parameters (absent entries and entries of another type read as the value in brackets):
// "3D layout" (false), "use length" (false: every edge counts with length 10), "edge length"
// (the graph's "viewMetric"), "initialisation" (false, although declared "true"), "initial layout"
// (the graph's "viewLayout": the start positions when the insertion does not run).
// Every edge of the result loses its bends. A cancel leaves the node positions as they were and
// answers false; a stop keeps the positions reached. The process-wide random draw is used, never
// seeded here.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Random.h>

using namespace obx;

namespace {

/// Cap of the attraction factor.
const float MAXATTRACT = 8192.0f;
/// Edge length when the metric is not used.
const float DEFAULT_EDGE_LENGTH = 10.0f;
/// Lower bound of the base length taken from the metric.
const float MIN_BASE_LENGTH = 2.0f;
/// Lower bound of a heat after a displacement.
const float MIN_HEAT = 0.01f;
/// Divisor of the mass at each phase start.
const float MASS_DIVISOR = 3.0f;

namespace gem {
constexpr ParameterDescriptor<bool> threeD{
    "3D layout", "false",
    ParameterHelp("Boolean", "If true the layout is in 3D else it is computed in 2D").withoutDefaultRow()};
constexpr ParameterDescriptor<bool> useLength{
    "use length", "false",
    ParameterHelp("Boolean",
                  "If true the layout will use edge length given in parameter else all edge have a size equal to one.")
        .withoutDefaultRow()};
constexpr ParameterDescriptor<DoubleProperty> edgeLength{
    "edge length", "viewMetric",
    ParameterHelp("DoubleProperty", "This DoubleProperty is used for edges weights.").withoutDefaultRow()};
// Declared "true", but a run without the entry starts from the initial layout.
constexpr ParameterDescriptor<bool> initialisation =
    ParameterDescriptor<bool>{"initialisation", "true",
                              ParameterHelp("Boolean", "If true the algorithm will compute initial position of "
                                                       "elements else layout given in parameter will be used.")
                                  .withoutDefaultRow()}
        .runningWith("false");
constexpr ParameterDescriptor<LayoutProperty> initialLayout{
    "initial layout", "viewLayout",
    ParameterHelp("LayoutProperty", "The layout used when initialisation is not activated.").withoutDefaultRow()};
} // namespace gem

inline float dot3(const Coord &a, const Coord &b) {
  return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ();
}

inline float length3(const Coord &a) { return std::sqrt(dot3(a, a)); }

inline Coord cross3(const Coord &a, const Coord &b) {
  return Coord(a.getY() * b.getZ() - a.getZ() * b.getY(), a.getZ() * b.getX() - a.getX() * b.getZ(),
               a.getX() * b.getY() - a.getY() * b.getX());
}

} // namespace

/// One node as a particle.
struct GEMparticule {
  node n;
  Coord position;
  /// Insertion phase: 0 not reached yet; negative while waiting (one less per inserted
  /// neighbour entry); 1 inserted.
  int insertionCounter;
  /// Unit direction of the last displacement.
  Coord impulse;
  float heat;
  float mass;
  int index;
};

/// The constants of one phase.
struct GEMphaseSettings {
  float maxTemperature;
  float startTemperature;
  float finalTemperature;
  int maxIterations;
  float gravity;
  float oscillation;
  float rotation;
  float shake;
  GEMphaseSettings(float maxT, float startT, float finalT, int maxI, float gravity, float oscillation,
                   float rotation, float shake)
      : maxTemperature(maxT), startTemperature(startT), finalTemperature(finalT), maxIterations(maxI),
        gravity(gravity), oscillation(oscillation), rotation(rotation), shake(shake) {}
};

class GEMLayout : public LayoutAlgorithm {
public:
  explicit GEMLayout(const PropertyContext &context)
      : LayoutAlgorithm(context), heatSquareSum(0), maxTemperature(0), oscillation(0), rotation(0),
        iterationCount(0), insertionSettings(1.0f, 0.3f, 0.05f, 10, 0.05f, 0.5f, 0.5f, 0.2f),
        arrangementSettings(1.5f, 1.0f, 0.02f, 3, 0.1f, 1.0f, 1.0f, 0.3f), dimension(2), nodeCount(0),
        useLength(false), edgeLengthMetric(nullptr), baseEdgeLength(DEFAULT_EDGE_LENGTH) {
    declare(gem::threeD);
    declare(gem::useLength);
    declare(gem::edgeLength);
    declare(gem::initialisation);
    declare(gem::initialLayout);
  }
  ~GEMLayout() override {}

  bool run() override;

private:
  std::vector<GEMparticule> particles;
  /// The particles' positions again, x y z after one another, for the repulsion loop.
  std::vector<float> flatPositions;
  MutableContainer<GEMparticule *> particleOfNode;
  float heatSquareSum;
  Coord positionSum;
  float maxTemperature, oscillation, rotation;
  /// Displacements of the arrangement phase (64 bits: the budget 3 n^2 exceeds 32 bits).
  uint64_t iterationCount;
  GEMphaseSettings insertionSettings, arrangementSettings;
  unsigned int dimension;
  unsigned int nodeCount;
  bool useLength;
  DoubleProperty *edgeLengthMetric;
  /// baseLength() of the run (the metric does not change during it).
  float baseEdgeLength;

  void setFlatPosition(const GEMparticule &p) {
    float *xyz = &flatPositions[3 * static_cast<size_t>(p.index)];
    xyz[0] = p.position.getX();
    xyz[1] = p.position.getY();
    xyz[2] = p.position.getZ();
  }
  void vertexdata_init(float startTemperature);
  Coord computeForces(unsigned int v, float shake, float gravity, bool onlyInserted);
  void displace(int v, Coord force);
  unsigned int select();
  void a_round();
  void updateLayout();
  void insert();
  void arrange();
  /// The base edge length: 10 without the metric; with it, the smallest finite edge value of the
  /// metric's graph, at least 2.
  float baseLength() const;
  /// Length of one edge in the attraction; a non-finite metric value counts as the base length.
  float edgeLength(edge e, float base) const;
};

void GEMLayout::vertexdata_init(float startTemperature) {
  heatSquareSum = 0;
  positionSum = Coord(0, 0, 0);
  for (GEMparticule &p : particles) {
    p.heat = startTemperature;
    heatSquareSum += startTemperature * startTemperature;
    p.impulse = Coord(0, 0, 0);
    p.mass = p.mass / MASS_DIVISOR + 1.0f;
    positionSum += p.position;
  }
}

float GEMLayout::baseLength() const {
  if (!useLength || edgeLengthMetric == nullptr)
    return DEFAULT_EDGE_LENGTH;
  // The minimum over the metric's own graph, as the metric's edge minimum gives it, leaving out
  // values that are not finite (one such value would make every force infinite or NaN).
  Graph *metricGraph = edgeLengthMetric->getGraph();
  bool any = false;
  double smallest = 0;
  edge e;
  forEach(e, metricGraph->getAllEdges()) {
    const double value = edgeLengthMetric->getEdgeValue(e);
    if (!std::isfinite(value))
      continue;
    if (!any || value < smallest)
      smallest = value;
    any = true;
  }
  if (!any) {
    const double value = edgeLengthMetric->getEdgeDefaultValue();
    smallest = std::isfinite(value) ? value : 0;
  }
  const float length = static_cast<float>(smallest);
  return length > MIN_BASE_LENGTH ? length : MIN_BASE_LENGTH;
}

float GEMLayout::edgeLength(edge e, float base) const {
  if (!useLength || edgeLengthMetric == nullptr)
    return DEFAULT_EDGE_LENGTH;
  const float length = static_cast<float>(edgeLengthMetric->getEdgeValue(e));
  return std::isfinite(length) ? length : base;
}

Coord GEMLayout::computeForces(unsigned int v, float shake, float gravity, bool onlyInserted) {
  GEMparticule &particle = particles[v];
  const Coord p = particle.position;
  const float m = particle.mass;
  Coord force(0, 0, 0);
  for (unsigned int axis = 0; axis < dimension; ++axis)
    force[axis] = shake - static_cast<float>(randomDraw()) * (2.0f * shake) / static_cast<float>(RANDOM_DRAW_MAX);

  // Gravity towards the barycentre.
  const Coord barycentre = positionSum / static_cast<float>(nodeCount);
  force += (barycentre - p) * m * gravity;

  const float base = baseEdgeLength;
  const float base2 = base * base;

  // Repulsion from every (inserted) particle; coincident particles do not act on each other.
  // Written on plain floats: this loop is the layout's cost.
  const float px = p.getX(), py = p.getY(), pz = p.getZ();
  float fx = force.getX(), fy = force.getY(), fz = force.getZ();
  const float *position = flatPositions.data();
  for (size_t u = 0; u < particles.size(); ++u, position += 3) {
    if (onlyInserted && particles[u].insertionCounter <= 0)
      continue;
    const float dx = px - position[0], dy = py - position[1], dz = pz - position[2];
    const float n = dx * dx + dy * dy + dz * dz;
    if (n > 0) {
      fx += dx * base2 / n;
      fy += dy * base2 / n;
      fz += dz * base2 / n;
    }
  }
  force = Coord(fx, fy, fz);

  // Attraction along the edges.
  edge e;
  forEach(e, graph->getIncidentEdges(particle.n)) {
    const node w = graph->getOtherEnd(e, particle.n);
    const GEMparticule *q = particleOfNode.get(w.id);
    if (onlyInserted && q->insertionCounter <= 0)
      continue;
    const float l = edgeLength(e, base);
    const Coord d = p - q->position;
    const float f = std::min(length3(d) / m, MAXATTRACT);
    force -= d * f / (l * l + 1.0f);
  }
  return force;
}

void GEMLayout::displace(int v, Coord force) {
  const float g = length3(force);
  if (!(g > 0))
    return;
  GEMparticule &particle = particles[v];
  const Coord n = force / g;
  float t = particle.heat;
  heatSquareSum -= t * t;
  // Oscillation: heat rises when the particle keeps its direction, falls when it turns back.
  t += t * oscillation * dot3(n, particle.impulse);
  if (t > maxTemperature)
    t = maxTemperature;
  // Rotation: heat falls when the particle turns sideways.
  t -= t * rotation * length3(cross3(n, particle.impulse));
  if (t < MIN_HEAT)
    t = MIN_HEAT;
  heatSquareSum += t * t;
  particle.heat = t;
  const Coord step = n * t;
  particle.position += step;
  setFlatPosition(particle);
  positionSum += step;
  particle.impulse = n;
}

unsigned int GEMLayout::select() { return static_cast<unsigned int>(randomDraw()) % nodeCount; }

void GEMLayout::a_round() {
  for (unsigned int i = 0; i < nodeCount; ++i) {
    const unsigned int v = select();
    displace(static_cast<int>(v),
             computeForces(v, arrangementSettings.shake, arrangementSettings.gravity, false));
    ++iterationCount;
  }
}

void GEMLayout::updateLayout() {
  for (const GEMparticule &p : particles)
    result->setNodeValue(p.n, p.position);
}

void GEMLayout::insert() {
  vertexdata_init(insertionSettings.startTemperature);
  maxTemperature = insertionSettings.maxTemperature;
  oscillation = insertionSettings.oscillation;
  rotation = insertionSettings.rotation;

  const node centre = graphCenterHeuristic(graph);
  for (GEMparticule &p : particles)
    p.insertionCounter = 0;
  particleOfNode.get(centre.id)->insertionCounter = -1;

  for (unsigned int i = 0; i < nodeCount; ++i) {
    if (pluginProgress->isPreviewMode())
      updateLayout();
    if (pluginProgress->progress(static_cast<int>(i), static_cast<int>(nodeCount)) != OBX_CONTINUE)
      return;
    // The waiting particle with the most inserted neighbour entries, lowest index first. When
    // none waits (the graph has several components), the first particle not inserted yet.
    int chosen = -1;
    int firstFree = -1;
    for (const GEMparticule &p : particles) {
      if (p.insertionCounter < 0 && (chosen < 0 || p.insertionCounter < particles[chosen].insertionCounter))
        chosen = p.index;
      if (firstFree < 0 && p.insertionCounter <= 0)
        firstFree = p.index;
    }
    if (chosen < 0)
      chosen = firstFree;
    if (chosen < 0)
      return;
    GEMparticule &v = particles[chosen];
    v.insertionCounter = 1;
    node u;
    forEach(u, graph->getAllNeighbours(v.n)) {
      GEMparticule *q = particleOfNode.get(u.id);
      if (q->insertionCounter <= 0)
        --q->insertionCounter;
    }
    v.position = Coord(0, 0, 0);
    setFlatPosition(v);
    if (i == 0)
      continue; // the first node stays at the origin
    Coord sum(0, 0, 0);
    unsigned int count = 0;
    forEach(u, graph->getAllNeighbours(v.n)) {
      const GEMparticule *q = particleOfNode.get(u.id);
      if (q->insertionCounter > 0) {
        sum += q->position;
        ++count;
      }
    }
    v.position = count > 1 ? sum / static_cast<float>(count) : sum;
    setFlatPosition(v);
    for (int k = 0; k < insertionSettings.maxIterations && v.heat > insertionSettings.finalTemperature; ++k)
      displace(chosen,
               computeForces(static_cast<unsigned int>(chosen), insertionSettings.shake, insertionSettings.gravity, true));
  }
}

void GEMLayout::arrange() {
  const float e2 = baseEdgeLength * baseEdgeLength;
  vertexdata_init(arrangementSettings.startTemperature);
  oscillation = arrangementSettings.oscillation;
  rotation = arrangementSettings.rotation;
  maxTemperature = arrangementSettings.maxTemperature;

  const float stopLevel = e2 * arrangementSettings.finalTemperature * arrangementSettings.finalTemperature *
                          static_cast<float>(nodeCount);
  const uint64_t budget = 3ull * nodeCount * nodeCount;
  iterationCount = 0;
  if (heatSquareSum <= stopLevel || budget == 0)
    return;
  // The reporter takes ints: a half budget beyond INT_MAX is reported on a scale of INT_MAX.
  const uint64_t half = budget / 2;
  const bool scaled = half > static_cast<uint64_t>(INT_MAX);
  for (;;) {
    int step, maximum;
    if (scaled) {
      maximum = INT_MAX;
      step = static_cast<int>(std::min<double>(INT_MAX, static_cast<double>(iterationCount) /
                                                            static_cast<double>(half) * INT_MAX));
    } else {
      maximum = static_cast<int>(half);
      step = static_cast<int>(std::min<uint64_t>(iterationCount, static_cast<uint64_t>(INT_MAX)));
    }
    if (pluginProgress->progress(step, maximum) != OBX_CONTINUE)
      return;
    if (pluginProgress->isPreviewMode())
      updateLayout();
    a_round();
    if (heatSquareSum <= stopLevel || iterationCount >= budget)
      return;
  }
}

bool GEMLayout::run() {
  // Both default properties are looked up (made when absent) on every run, even when the set
  // names others.
  parameter(nullptr, gem::edgeLength, graph);
  parameter(nullptr, gem::initialLayout, graph);
  const bool threeD = parameter(dataSet, gem::threeD);
  useLength = parameter(dataSet, gem::useLength);
  edgeLengthMetric = parameter(dataSet, gem::edgeLength, graph);
  const bool initialisation = parameter(dataSet, gem::initialisation);
  LayoutProperty *initialLayout = parameter(dataSet, gem::initialLayout, graph);
  dimension = threeD ? 3 : 2;
  nodeCount = graph->nbNodes();

  result->setAllEdgeValue(std::vector<Coord>());

  particles.clear();
  particles.reserve(nodeCount);
  particleOfNode.setAll(nullptr);
  node n;
  forEach(n, graph->getAllNodes()) {
    GEMparticule p;
    p.n = n;
    p.position = (!initialisation && initialLayout != nullptr) ? initialLayout->getNodeValue(n) : Coord(0, 0, 0);
    p.insertionCounter = 0;
    p.impulse = Coord(0, 0, 0);
    p.heat = 0;
    p.mass = static_cast<float>(graph->inOutDegree(n));
    p.index = static_cast<int>(particles.size());
    particles.push_back(p);
  }
  flatPositions.assign(3 * particles.size(), 0.0f);
  for (GEMparticule &p : particles) {
    particleOfNode.set(p.n.id, &p);
    setFlatPosition(p);
  }

  baseEdgeLength = baseLength();

  if (nodeCount > 0 && initialisation && initialLayout != nullptr &&
      insertionSettings.startTemperature > insertionSettings.finalTemperature)
    insert();
  if (pluginProgress->progress(100, 100) == OBX_CONTINUE &&
      arrangementSettings.startTemperature > arrangementSettings.finalTemperature)
    arrange();
  if (pluginProgress->progress(100, 100) != OBX_CANCEL)
    updateLayout();
  return pluginProgress->state() != OBX_CANCEL;
}

LAYOUTPLUGINOFGROUP(GEMLayout, "GEM (Frick)", "Dravon team", "29/09/2006", "Alpha", "0", "1", "Force Directed")
