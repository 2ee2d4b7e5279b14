#ifndef OBX_METABOLIC_UNFOLDING_H
#define OBX_METABOLIC_UNFOLDING_H
// "Unfolding2": the drawing of a metabolic network as a quotient graph of pathways, cycles and
// chains.
//
// Given a network (a root graph whose direct sub-graphs are its pathways, with the integer
// properties "reaction" and "reversible" of the SBML reader), the run
//   - keeps the pathways named in "pathways" that do not overlap an earlier named one, colours the
//     others so that no two of one class share a node, and picks the class holding the most nodes;
//   - makes the clone "quotientgraph" and in it a meta-node per pathway of that class, a group
//     meta-node of the private nodes of every other pathway, a cycle meta-node for the longest
//     flow cycle of each, then cycle meta-nodes for the cycles left at the top and path
//     meta-nodes for the chains left (runs of nodes with at most two edges, cut where the flow
//     changes direction);
//   - draws the inside of every meta-node, then the quotient graph in its clone "planar";
//   - leaves every edge 0.1 wide (wider where it stands for several) and every node shape 4.
//
// Parameters (none declared; a missing set or entry chooses nothing and works with empty maps):
// "pathways" (text: names each followed by "_"), "list_of_reactants" and "list_of_products"
// (ReactionMap). The run always answers true and reports no progress; each chosen pathway gives
// one line " found , graph id : <id>" on the standard error stream.
//
// Cost: the grouping steps are linear in the network per meta-node made, apart from the flow
// cycle searches, each held to FlowCycleSearch::DEFAULT_BUDGET steps.
//
// The operations are spread over the sources by concern: Unfolding.cpp (driver),
// UnfoldingPathways.cpp (choice, overlap graphs, colours), UnfoldingClusters.cpp (pathway, group
// and cycle meta-nodes), UnfoldingCycles.cpp (components, cycles, edge counts), UnfoldingPaths.cpp
// (path meta-nodes), UnfoldingDrawing.cpp (inner drawings, edge widths), UnfoldingPlanar.cpp
// (planar drawing of the quotient graph).
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <ombrix/Clustering.h>
#include <ombrix/Coord.h>
#include <ombrix/Edge.h>
#include <ombrix/MixedModelDrawing.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>
#include <ombrix/ReactionMap.h>

namespace obx {
class Graph;
class IntegerProperty;
class LayoutProperty;
class PlanarConMap;
class SizeProperty;
} // namespace obx

class Unfolding : public obx::Clustering {
public:
  explicit Unfolding(obx::ClusterContext context);
  ~Unfolding() override;
  bool run() override;
  bool check(std::string &errorText) override;
  void reset() override;

  /// Appends every maximal run of characters of text that holds none of the delimiters.
  static void tokenize(const std::string &text, std::vector<std::string> &tokens, const std::string &delimiters);
  /// Splits a "pathways" text: at each position the longest of the names followed by "_" (or by
  /// the end of the text) is taken; text that starts with none of them is cut at "_" as tokenize
  /// does. So names holding "_" can be chosen.
  static std::vector<std::string> splitPathwayNames(const std::string &text, const std::vector<std::string> &names);

  // The steps of a run.
  /// Reads the chosen pathways and the reaction lists of the data set.
  void readChoice();
  /// Decides which pathways become meta-nodes, builds the overlap graphs and colours them;
  /// answers the main colour class (kept in mainColor).
  int chooseMetaNodePathways(obx::MutableContainer<obx::Graph *> &pathwayOf);
  /// Groups the meta-nodes of the quotient graph: pathways, then cycles, then paths.
  void buildQuotient(obx::MutableContainer<obx::Graph *> &pathwayOf);
  /// Draws every meta-node's inside, then the quotient graph, then the edges across levels.
  void drawQuotient(obx::MutableContainer<obx::Graph *> &pathwayOf);

  // Pathway choice, overlap graph and colouring.
  void computeVisualizedPathways();
  obx::Graph *depGraph(obx::MutableContainer<obx::Graph *> &pathwayOf);
  obx::Graph *depGraphWithChoice(obx::MutableContainer<obx::Graph *> &pathwayOf);
  void colorize(obx::Graph *g);
  /// The colour class whose pathways hold the most nodes, given to every chosen pathway; when no
  /// pathway has a class, the chosen ones take a class of their own.
  int computeMainColor(obx::MutableContainer<obx::Graph *> &pathwayOf);

  // Quotient graph and its meta-nodes.
  void computeClusters(obx::MutableContainer<obx::Graph *> &pathwayOf, int mainColor);
  /// A pathway of the main colour becomes one meta-node (its longest cycle one inside it).
  void groupWholePathway(obx::Graph *pathway, obx::MutableContainer<bool> &taken);
  /// A pathway of another colour groups the nodes no overlapping pathway holds.
  void groupPrivateNodes(obx::node n, obx::Graph *pathway, obx::MutableContainer<obx::Graph *> &pathwayOf);
  /// Edge sizes, then one edge between two nodes, inside a new meta-node.
  void makeInsideSimple(obx::Graph *inner);
  void computeRecursiveCycle();

  // Cycles and paths.
  void conComp(obx::Graph *g);
  /// The longest flow cycle of g without this run's meta-nodes (see FlowCycleSearch), each node
  /// once; empty when none. lastCycleSearchCut tells whether the work budget stopped it.
  std::vector<obx::node> findMaxCycle(obx::Graph *g);
  void computeEdgeSize(obx::Graph *g);
  void computePaths();
  void getMaxIndependantPaths(obx::Graph *g, std::vector<std::set<obx::node>> &paths);
  std::set<obx::node> getMaxPath(obx::Graph *g);
  unsigned int getMaxPathFrom(unsigned int k, const std::vector<obx::node> &walk, std::set<obx::node> &run,
                              obx::Graph *g);
  void getGraphNodes(obx::node a, std::vector<obx::node> &walk, obx::Graph *g);

  // Inner drawings of meta-nodes.
  void recursiveDrawing(obx::Graph *g);
  void drawCircle(obx::Graph *inner, obx::Graph *outer, obx::node metaNode);
  obx::node drawHierarchical(obx::Graph *inner, obx::Graph *outer, obx::node metaNode);
  void recursiveEdgeDrawing(obx::Graph *g);

  // Planar drawing of the quotient graph.
  void planarize(obx::Graph *quotient, obx::Graph *planar);
  void computeConstraints(obx::Graph *overlap, obx::MutableContainer<obx::Graph *> &pathwayOf, int mainColor);
  bool run2();
  /// Draws one component of four nodes or more; false when the run must end now, with answer.
  bool drawMixedModelComponent(obx::Graph *component, bool &answer);
  void drawAsFallbackRow(obx::Graph *component);
  /// Packs the drawn components of the quotient side by side.
  void packComponents();
  /// Runs the constrained ordering on planarMap: addedEdges, then the partition (kept only when
  /// it holds every node of the map once; partitionComplete tells).
  void initPartition();
  obx::MixedModelDrawing::Outcome assignInOutPoints();
  obx::node leftV(unsigned int k) const { return mixed.leftV(k); }
  obx::node rightV(unsigned int k) const { return mixed.rightV(k); }
  obx::MixedModelDrawing::Outcome computeCoords();
  void placeNodesEdges();
  /// Routes the quotient edges of the component that the map lacks: under their part, or down to
  /// a channel below the drawing, along it and up a channel on the left or right.
  void addUnPlanarEdges();
  /// Lays out the component's nodes in one row, 8 apart, at depth -0.5 (the rule for two and
  /// three nodes, and the fallback of a component whose ordering failed).
  void drawRow(obx::Graph *component, bool bendOuterEdge);

  /// Orders overlap-graph nodes by decreasing degree in the graph held.
  struct CompNodes {
    const obx::Graph *g;
    bool operator()(obx::node a, obx::node b) const;
  };

  std::vector<obx::Graph *> chosenPathways;
  obx::MutableContainer<bool> isChosen;
  obx::MutableContainer<bool> touchesChosen;
  obx::ReactionMap reactants;
  obx::ReactionMap products;
  obx::Graph *overlapGraph = nullptr;
  obx::Graph *unchosenOverlapGraph = nullptr;
  obx::MutableContainer<int> pathwayColor;
  obx::Graph *quotientClone = nullptr;
  obx::MutableContainer<obx::node> metaNodeOf;
  obx::MutableContainer<bool> isCycle;
  obx::MutableContainer<bool> isMetaNode;
  obx::IntegerProperty *reversibleProperty = nullptr;
  std::map<unsigned int, std::map<unsigned int, unsigned int>> edgeMultiplicity;
  obx::MutableContainer<bool> countedEdges;
  obx::Graph *planarClone = nullptr;
  std::map<obx::node, std::set<obx::node>> constraints;
  obx::Graph *fatherGraph = nullptr;
  obx::Graph *componentGraph = nullptr;
  obx::PlanarConMap *planarMap = nullptr;
  std::vector<obx::edge> addedEdges;
  /// The mixed-model tables of the component being drawn (partition, ranks, in/out edges and
  /// points, coordinates, boxes), with its map; 8 apart, boxes 20 wider than the nodes.
  obx::MixedModelDrawing mixed;
  /// Components of four nodes or more that run2 laid out as a row because their ordering failed.
  unsigned rowFallbacks = 0;
  /// Edges around a left-out edge that planarize tests before the edge's block (then 15 times
  /// as many): a refusal next to a hub is settled there instead of by a test of a block of
  /// thousands of edges. Changes the time only, never the answer.
  size_t neighbourhoodEdges = 200;
  /// Threads that test left-out edges ahead of planarize's put-back, on copies of the clone; -1
  /// (the default) takes the cores that the machine's load leaves idle, at most 3. Changes the
  /// time only, never the answer.
  int putBackHelpers = -1;
  /// Whether the last initPartition got a complete ordering, or was stopped by the reporter.
  bool partitionComplete = false;
  bool partitionStopped = false;
  obx::SizeProperty *planarSizes = nullptr;
  obx::LayoutProperty *planarLayout = nullptr;

  /// The main colour the run chose (-1 for none).
  int mainColor = -1;
  /// Whether the last findMaxCycle was stopped by its work budget, and the walk steps it made.
  bool lastCycleSearchCut = false;
  unsigned long long lastCycleSearchCalls = 0;
  /// Steps allowed to each cycle search.
  unsigned long long cycleSearchBudget;

private:
  /// The "reaction" property of the network, or null when it has none.
  obx::IntegerProperty *reactionProperty() const;
};

#endif
