/*
 * Splits a graph's nodes into sub-graphs by the values of its "viewMetric" double property. run
 * reads the property, guesses a band count and a kernel width from the spacing of the distinct
 * values, and lets the dialog change them. It then counts nodes per band, smooths the counts with
 * a triangular kernel and cuts the band axis at the valleys of the smoothed curve. Each node joins
 * the sub-graph of the interval holding its band, and an edge follows when both of its ends share
 * one. Bands are recomputed from the current finite minimum and maximum, so takeMetric must run
 * before any band is asked for.
 */
#include "ConvolutionClustering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <set>
#include <unordered_map>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

using namespace obx;

ConvolutionClustering::ConvolutionClustering(ClusterContext context)
    : Clustering(context), discretization(128), threshold(0), width(0), metric(nullptr) {}

ConvolutionClustering::~ConvolutionClustering() {}

bool ConvolutionClustering::check(std::string &errorText) {
  errorText = "";
  // Refused before anything is read or made: the run could not ask for its parameters.
  return convolutionDialogAvailable(errorText);
}

void ConvolutionClustering::takeMetric() { metric = graph->getProperty<DoubleProperty>("viewMetric"); }

bool ConvolutionClustering::run() {
  discretization = 128;
  takeMetric();
  node n;
  forEach(n, graph->getAllNodes()) {
    const double v = metric->getNodeValue(n);
    if (!std::isfinite(v))
      std::cerr << "Convolution: node " << n.id << " has the value " << v
                << " in \"viewMetric\"; it is put in the first band" << std::endl;
  }
  // The guess runs before the dialog so that it is what the dialog starts from; a refusal in the
  // dialog ends the run before any sub-graph is made.
  autoSetParameter();
  if (!askConvolutionParameters(this))
    return false;
  std::vector<int> ranges;
  // getLocalMinimum already starts with 0, so 0 appears twice here and the interval between the
  // two is empty.
  ranges.push_back(0);
  for (int valley : getLocalMinimum())
    ranges.push_back(valley);
  ranges.push_back(discretization);
  buildSubGraphs(ranges);
  return true;
}

// Returns false and leaves min and max untouched when there is no metric or no finite value; the
// callers' zeros then make band return 0 for every node.
bool ConvolutionClustering::valueRange(long double &min, long double &max) const {
  bool found = false;
  if (metric == nullptr)
    return false;
  node n;
  forEach(n, graph->getAllNodes()) {
    const double v = metric->getNodeValue(n);
    if (!std::isfinite(v))
      continue;
    if (!found || v < min)
      min = v;
    if (!found || v > max)
      max = v;
    found = true;
  }
  return found;
}

int ConvolutionClustering::band(double value, long double min, long double max) const {
  if (!std::isfinite(value) || !(max > min))
    return 0;
  // With discretization 128, min 0 and max 10, the value 5 gives 64 and the value 10 gives 128,
  // one past the last smoothed band.
  const long double b = static_cast<long double>(discretization) * (static_cast<long double>(value) - min) / (max - min);
  if (!(b > 0))
    return 0;
  if (b >= discretization)
    return discretization;
  return static_cast<int>(b);
}

int ConvolutionClustering::getInterval(node n) const {
  long double min = 0, max = 0;
  valueRange(min, max);
  return band(metric->getNodeValue(n), min, max);
}

void ConvolutionClustering::autoSetParameter() {
  std::set<double> values;
  node n;
  forEach(n, graph->getAllNodes()) {
    const double v = metric->getNodeValue(n);
    if (std::isfinite(v))
      values.insert(v);
  }
  if (values.empty())
    return;
  long double sum = 0;
  long double minDelta = -1;
  // The gaps between neighbouring distinct values telescope, so sum ends equal to range.
  for (auto it = values.begin(), next = std::next(it); next != values.end(); ++it, ++next) {
    const long double delta = static_cast<long double>(*next) - static_cast<long double>(*it);
    sum += delta;
    if (minDelta < 0 || delta < minDelta)
      minDelta = delta;
  }
  const long double range = static_cast<long double>(*values.rbegin()) - static_cast<long double>(*values.begin());
  if (minDelta <= 0) {
    // One distinct value: no spacing to read, every node lies in band 0.
    discretization = minDiscretization;
    width = 0;
    return;
  }
  const long double bands = range / minDelta;
  discretization = bands >= maxDiscretization ? maxDiscretization : std::max(minDiscretization, static_cast<int>(bands));
  const double average = static_cast<double>(sum / values.size());
  // Held in long double: with values near the ends of a double's range the product overflows a double.
  const long double product = static_cast<long double>(discretization) * average;
  // sum equals range, so width works out to discretization divided by the number of distinct
  // values. For example, values 0, 1 and 3 give gaps 1 and 2, so bands = 3 and average = 3 / 3 =
  // 1.
  width = static_cast<int>(std::min<long double>(product / range, maxDiscretization));
}

std::vector<double> *ConvolutionClustering::getHistogram() {
  histogram.clear();
  long double min = 0, max = 0;
  valueRange(min, max);
  node n;
  // Each node is counted in its band, including a band equal to discretization.
  forEach(n, graph->getAllNodes())++ histogram[band(metric->getNodeValue(n), min, max)];
  smoothedHistogram.assign(std::max(discretization, 0), 0.0);
  if (width <= 0)
    return &smoothedHistogram;
  // The kernel 1 - |i| / width, zero from |i| = width on; the reciprocal is taken first.
  const long double step = 1.0L / width;
  std::vector<long double> kernel(width);
  for (int i = 0; i < width; ++i)
    kernel[i] = 1.0L - i * step;
  for (const auto &entry : histogram) {
    const int k = entry.first;
    const long double count = entry.second;
    // from and to clip the kernel to the bands 0 to discretization - 1. For a count at band
    // discretization, to is -1, so that count spreads only into the bands below it.
    const int from = std::max(-(width - 1), -k);
    const int to = std::min(width - 1, discretization - 1 - k);
    for (int i = from; i <= to; ++i)
      smoothedHistogram[k + i] = static_cast<double>(smoothedHistogram[k + i] + count * kernel[i < 0 ? -i : i]);
  }
  return &smoothedHistogram;
}

// Counts an equal neighbour as a rise. Where a fall turns into a rise at i, the index i is
// recorded. A peak only flips the direction. The list always starts with 0, and it is only {0}
// when h has fewer than two entries.
std::list<int> ConvolutionClustering::localMinima(const std::vector<double> &h, int width) {
  std::list<int> valleys;
  valleys.push_back(0);
  if (h.size() < 2)
    return valleys;
  bool ascending = h[0] <= h[1];
  for (size_t i = 1; i < h.size(); ++i) {
    const bool step = h[i - 1] <= h[i];
    if (step != ascending) {
      if (!ascending) {
        const int position = static_cast<int>(i);
        const int last = valleys.back();
        // With width 10, a previous valley at 20 and a new one at 23: 3 < 5, so 20 is replaced by
        // the midpoint 21.
        if (position - last < width / 2)
          valleys.back() = (last + position) / 2;
        else
          valleys.push_back(position);
      }
      ascending = step;
    }
  }
  return valleys;
}

std::list<int> ConvolutionClustering::getLocalMinimum() { return localMinima(*getHistogram(), width); }

void ConvolutionClustering::getParameters(int &discretization, int &threshold, int &width) {
  discretization = this->discretization;
  threshold = this->threshold;
  width = this->width;
}

void ConvolutionClustering::setParameters(int discretization, int threshold, int width) {
  // Only the band count is clamped, to between 1 and twice maxDiscretization; the other two values
  // are kept as given.
  this->discretization = std::min(std::max(discretization, 1), 2 * maxDiscretization);
  this->threshold = threshold;
  this->width = width;
}

void ConvolutionClustering::buildSubGraphs(const std::vector<int> &ranges) {
  if (ranges.size() < 2)
    return;
  const size_t intervals = ranges.size() - 1;
  std::vector<Graph *> clusters;
  clusters.reserve(intervals);
  for (size_t j = 0; j < intervals; ++j) {
    char name[32];
    std::snprintf(name, sizeof(name), "Cluster_%05i", static_cast<int>(j));
    clusters.push_back(newSubGraph(graph, name));
  }
  long double min = 0, max = 0;
  valueRange(min, max);
  const bool sorted = std::is_sorted(ranges.begin(), ranges.end());
  std::unordered_map<node, size_t> clusterOf;
  node n;
  forEach(n, graph->getAllNodes()) {
    const int b = band(metric->getNodeValue(n), min, max);
    // The first interval [ranges[j], ranges[j + 1]) holding the band; the band past the last
    // boundary goes to the last interval.
    size_t j = 0;
    if (sorted)
      j = static_cast<size_t>(std::upper_bound(ranges.begin(), ranges.end(), b) - ranges.begin());
    if (sorted && j > 0)
      --j;
    else
      while (j < intervals && !(ranges[j] <= b && b < ranges[j + 1]))
        ++j;
    j = std::min(j, intervals - 1);
    // Every node gets an entry in clusterOf, so the lookups in the edge loop find existing
    // indices.
    clusters[j]->addExistingNode(n);
    clusterOf[n] = j;
  }
  // An edge joins the sub-graph of its ends when both lie in the same one; every sub-graph
  // receives its edges in the graph's edge order.
  edge e;
  forEach(e, graph->getAllEdges()) {
    const size_t source = clusterOf[graph->getEdgeSource(e)];
    if (source == clusterOf[graph->getEdgeTarget(e)])
      clusters[source]->addExistingEdge(e);
  }
  // Sub-graphs keep the index in their name, so the names left after empty ones are removed can
  // have gaps.
  for (Graph *cluster : clusters)
    if (cluster->nbNodes() == 0)
      graph->removeSubGraph(cluster);
}

#ifndef OBX_WITH_WIDGETS
// Builds without widgets have no dialog, so check fails with this reason and run stops before
// building sub-graphs.
bool convolutionDialogAvailable(std::string &reason) {
  reason = "Convolution: this build has no dialog to ask for the parameters";
  return false;
}

bool askConvolutionParameters(ConvolutionClustering *) { return false; }
#endif

CLUSTERINGPLUGIN(ConvolutionClustering, "Convolution", "Dravon team", "14/08/2001", "Alpha", "1", "0")
