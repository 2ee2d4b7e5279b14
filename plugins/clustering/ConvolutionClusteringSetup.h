#ifndef OBX_PLUGINS_CLUSTERING_CONVOLUTIONCLUSTERINGSETUP_H
#define OBX_PLUGINS_CLUSTERING_CONVOLUTIONCLUSTERINGSETUP_H
// The behaviour of the "Convolution" parameter dialog: the sliders write the number of bands and
// the kernel width into the clustering at every change, and the histogram view paints the
// smoothed histogram with its valleys.
//
// Opening, with D and W the clustering's number of bands and width: the discretization slider
// spans 1 .. 2D at D, the width slider 1 .. max(1, D / 2) at W brought into that range. Every
// change keeps the width slider's maximum at max(1, d / 2) for the current d.
#include <QWidget>

#include "ConvolutionClusteringSetupData.h"

class ConvolutionClustering;
class HistogramWidget;

class ConvolutionClusteringSetup : public ConvolutionClusteringSetupData {
  Q_OBJECT

public:
  ConvolutionClusteringSetup(ConvolutionClustering *clustering, QWidget *parent = nullptr, const char *name = nullptr,
                             bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());

  HistogramWidget *histogramWidget;
  ConvolutionClustering *clustering;
  bool logScale;

public slots:
  void updateParameters() override;
  void setlog(bool on) override;
};

/// Paints the clustering's smoothed histogram: n bands in a logical window of a + 2n by n + a
/// (a = 20n/64), one bar 2 wide per band coloured by its hue, the two axes, and a vertical line of
/// hue 359 at every valley. Bars are scaled to the largest entry (every bar is 1 high when that
/// is 0); with the log scale every value v is drawn as log10(v + 1).
class HistogramWidget : public QWidget {
  Q_OBJECT

public:
  HistogramWidget(ConvolutionClusteringSetup *setup, QWidget *parent);

  ConvolutionClusteringSetup *setup;

  /// The logical window for n bands: (0, 0) to (a + 2n, n + a), a = 20n/64.
  static QRect window(int n);

protected:
  void paintEvent(QPaintEvent *event) override;
};

#endif
