#ifndef OBX_DOUBLEPROPERTY_H
#define OBX_DOUBLEPROPERTY_H
#include <map>

#include <ombrix/ObservableGraph.h>
#include <ombrix/PropertyTypes.h>

namespace obx {

/// A measure: a double per node and per edge (default 0). Keeps the minimum and maximum per
/// graph asked for, until a value or that graph changes.
class DoubleProperty : public AbstractProperty<DoubleType, DoubleType, DoubleAlgorithm>, private GraphObserver {
public:
  explicit DoubleProperty(Graph *g);
  // A copy would share the graphs the cache watches without watching them.
  DoubleProperty(const DoubleProperty &) = delete;
  ~DoubleProperty() override;
  std::string getTypename() const override { return "double"; }
  PropertyInterface *clonePrototype(Graph *g, const std::string &name) override;

  /// Smallest and greatest value over the nodes (edges) of sg, or of the property's graph when
  /// sg is null; the default when there is none.
  double getNodeMin(Graph *sg = nullptr);
  double getNodeMax(Graph *sg = nullptr);
  double getEdgeMin(Graph *sg = nullptr);
  double getEdgeMax(Graph *sg = nullptr);
  /// Replaces every node and edge value by its class among k classes of (nearly) equal
  /// population, numbered 0 to k-1 in ascending order of value.
  void uniformQuantification(unsigned int k);

  DoubleProperty &operator=(DoubleProperty &prop) {
    AbstractProperty<DoubleType, DoubleType, DoubleAlgorithm>::operator=(prop);
    return *this;
  }

protected:
  // Most writes happen while no minimum or maximum is kept: the hooks run only while one is
  // (computing one sets their flags, clearing the cache clears them).
  void beforeSetNodeValue(const node, const double &) override { clearCache(); }
  void beforeSetEdgeValue(const edge, const double &) override { clearCache(); }
  void beforeSetAllNodeValue(const double &) override { clearCache(); }
  void beforeSetAllEdgeValue(const double &) override { clearCache(); }

private:
  struct MinMax {
    double nodeMin, nodeMax, edgeMin, edgeMax;
    bool nodeValid, edgeValid;
  };
  MinMax &cacheFor(Graph *sg);
  void computeNodeMinMax(Graph *sg, MinMax &m);
  void computeEdgeMinMax(Graph *sg, MinMax &m);
  void clearCache();
  void addNode(Graph *, const node) override;
  void addEdge(Graph *, const edge) override;
  void delNode(Graph *, const node) override;
  void delEdge(Graph *, const edge) override;
  void destroy(Graph *) override;
  std::map<Graph *, MinMax> minMaxCache;
};

} // namespace obx
#endif
