#ifndef OBX_PLUGINS_CLUSTERING_CONVOLUTIONCLUSTERING_H
#define OBX_PLUGINS_CLUSTERING_CONVOLUTIONCLUSTERING_H
// "Convolution": splits a graph by the values of its "viewMetric". The nodes are counted per
// value band (discretization equal bands between the smallest and the largest value), the counts
// are smoothed by a triangular kernel of half-width `width` bands, the user adjusts both numbers
// in a modal dialog that shows the smoothed histogram, and on Ok the value range is cut at the
// valleys: each run of bands between two cuts becomes a direct sub-graph "Cluster_%05i" with its
// nodes and the edges between them (empty ones are removed). Cancel, or closing the dialog's
// window, leaves the graph as it was and answers false.
//
// Band of a node with value v: the integer part of discretization * (v - min) / (max - min),
// differences taken in long double and the band clamped into 0..discretization (the largest value
// gets band discretization, which the last sub-graph takes). min and max are taken over the
// finite values; a node whose value is not finite, and every node when all values are equal, is
// put in band 0.
//
// Cost: a histogram takes O(nodes + bands x width); the dialog recomputes it twice per paint.
// No parameter, no dependency, no DataSet key. The dialog exists in builds with widgets only: in
// a build without them, or in a program without a QApplication, check refuses with the reason.
#include <list>
#include <map>
#include <string>
#include <vector>

#include <ombrix/Clustering.h>
#include <ombrix/Node.h>

namespace obx {
class DoubleProperty;
}

class ConvolutionClustering : public obx::Clustering {
public:
  /// Bounds of the automatic number of bands; the dialog offers at most twice the upper one.
  static constexpr int minDiscretization = 64;
  static constexpr int maxDiscretization = 16384;

  explicit ConvolutionClustering(obx::ClusterContext context);
  ~ConvolutionClustering() override;

  bool check(std::string &errorText) override;
  bool run() override;
  void reset() override {}

  /// The smoothed histogram, recomputed from the graph with the current parameters.
  std::vector<double> *getHistogram();
  /// The valley positions of the histogram, recomputed first.
  std::list<int> getLocalMinimum();
  void getParameters(int &discretization, int &threshold, int &width);
  /// The number of bands is kept within 1 .. 2 x maxDiscretization.
  void setParameters(int discretization, int threshold, int width);

  // Steps of run, usable alone.
  /// Takes the graph's "viewMetric" (made on the graph when it sees none).
  void takeMetric();
  /// Number of bands and width from the spacing of the distinct finite values.
  void autoSetParameter();
  /// One sub-graph per interval [b(j), b(j+1)) of the boundary list b(0) = 0 .. b(m) = discretization.
  void buildSubGraphs(const std::vector<int> &ranges);
  /// The band of a node, as described above.
  int getInterval(obx::node n) const;

  /// The valleys of a histogram h for a kernel half-width: the list starts as [0]; at the first
  /// band i after the bottom of each descent (flat steps count as ascending) a valley closer than
  /// width / 2 to the last one listed replaces it by their middle, else i is appended.
  static std::list<int> localMinima(const std::vector<double> &h, int width);

private:
  /// Smallest and largest finite value; false when there is none.
  bool valueRange(long double &min, long double &max) const;
  int band(double value, long double min, long double max) const;

  std::vector<double> smoothedHistogram;
  std::map<int, int> histogram;
  int discretization;
  int threshold;
  int width;
  obx::DoubleProperty *metric;
};

/// Whether the parameter dialog can be shown (a build with widgets, a running QApplication);
/// when not, false with the reason. (ConvolutionClusteringSetup.cpp.)
bool convolutionDialogAvailable(std::string &reason);
/// Runs the parameter dialog for the clustering; true when the user confirmed with Ok, false
/// too when the dialog cannot be shown. (ConvolutionClusteringSetup.cpp.)
bool askConvolutionParameters(ConvolutionClustering *clustering);

#endif
