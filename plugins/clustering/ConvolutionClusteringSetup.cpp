/*
 * Builds the behaviour of the Convolution dialog when widgets are compiled in. The constructor
 * puts a HistogramWidget into the form's frame, sets both slider ranges from the clustering's
 * parameters and writes the resulting values back. After that, every slider move or log toggle
 * goes through updateParameters, which pushes the number of bands and the width into the
 * clustering and repaints. Each paint pulls the histogram and the valleys from the clustering
 * again. askConvolutionParameters runs the dialog modally, but only once a QApplication is known
 * to exist.
 */
#ifdef OBX_WITH_WIDGETS
#include "ConvolutionClusteringSetup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QApplication>
#include <QGridLayout>
#include <QLCDNumber>
#include <QPainter>
#include <QPen>
#include <QSignalBlocker>
#include <QSlider>

#include "ConvolutionClustering.h"

ConvolutionClusteringSetup::ConvolutionClusteringSetup(ConvolutionClustering *clustering, QWidget *parent,
                                                       const char *name, bool modal, Qt::WindowFlags flags)
    : ConvolutionClusteringSetupData(parent, name, modal, flags), histogramWidget(nullptr), clustering(clustering),
      logScale(false) {
  auto *frameLayout = new QGridLayout(Frame3);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  histogramWidget = new HistogramWidget(this, Frame3);
  frameLayout->addWidget(histogramWidget, 0, 0);

  int discretization, threshold, width;
  clustering->getParameters(discretization, threshold, width);
  // Keeps the ranges non-empty: a stored 0 gives a discretization range of 1..2 at 1 and a width
  // range of 1..1.
  discretization = std::max(discretization, 1);
  {
    // Setting ranges and values emits valueChanged; blocking it keeps updateParameters and the LCD
    // connections from running on each half-set step, and they are brought up to date once below.
    const QSignalBlocker blockDiscretization(discretizationSlider);
    const QSignalBlocker blockWidth(widthSlider);
    discretizationSlider->setRange(1, 2 * discretization);
    discretizationSlider->setValue(discretization);
    widthSlider->setRange(1, std::max(1, discretization / 2));
    widthSlider->setValue(width); // brought into the range
  }
  LCDNumber1_3->display(discretizationSlider->value());
  LCDNumber1->display(widthSlider->value());
  // Writes back the values the sliders actually hold, with threshold 0: with D = 100 and W = 80
  // the width range is 1..50, so the clustering gets (100, 0, 50).
  clustering->setParameters(discretizationSlider->value(), 0, widthSlider->value());
}

void ConvolutionClusteringSetup::updateParameters() {
  const int discretization = discretizationSlider->value();
  // Lowering the maximum drops a larger width to it (and the display follows the slider).
  widthSlider->setMaximum(std::max(1, discretization / 2));
  clustering->setParameters(discretization, 0, widthSlider->value());
  histogramWidget->update();
  update();
}

void ConvolutionClusteringSetup::setlog(bool on) {
  // The flag is read only by paintEvent; updateParameters forces that repaint.
  logScale = on;
  updateParameters();
}

HistogramWidget::HistogramWidget(ConvolutionClusteringSetup *setup, QWidget *parent) : QWidget(parent), setup(setup) {
  setObjectName("histogramWidget");
}

QRect HistogramWidget::window(int n) {
  // Integer margins: for n = 64, a = 20 and the window is 148 by 84.
  const int a = n * 20 / 64;
  return QRect(0, 0, a + 2 * n, n + a);
}

void HistogramWidget::paintEvent(QPaintEvent *) {
  ConvolutionClustering *clustering = setup->clustering;
  // getHistogram recomputes from the graph on each call, and getLocalMinimum below recomputes it
  // again.
  const std::vector<double> histogram = *clustering->getHistogram();
  const int n = static_cast<int>(histogram.size());
  const bool logScale = setup->logScale;
  auto scaled = [logScale](double v) { return logScale ? std::log10(v + 1) : v; };
  double top = 0;
  for (double v : histogram)
    top = std::max(top, v);
  top = scaled(top);

  // b is the left and top margin of the plot; c sets where the value axis ends, at c + 2n.
  const int b = n * 10 / 64, c = n * 15 / 64;
  const QRect logical = window(n);
  QPainter painter(this);
  painter.setWindow(logical);
  painter.fillRect(logical, Qt::white);
  // Cosmetic pens: one pixel wide whatever the scale of the window.
  painter.setPen(QPen(Qt::black, 0));
  for (int i = 0; i < n; ++i) {
    int height = 1;
    if (top > 0) {
      // Height in logical units out of n: with n = 64, top 10 and value 5 the bar is 32 high; it
      // is clamped to 1..n.
      const double h = scaled(histogram[i]) * n / top;
      height = std::isfinite(h) ? std::max(1, static_cast<int>(std::min<double>(h, n))) : 1;
    }
    // Starting at b + n - height + 1 puts every bar's last row on the axis line at b + n.
    const QRect bar(b + 2 * i, b + n - height + 1, 2, height);
    painter.fillRect(bar, QColor::fromHsv(static_cast<int>(static_cast<long long>(i) * 360 / n), 255, 255));
    painter.drawRect(bar);
  }
  painter.drawLine(b, b, b, b + n);
  painter.drawLine(b, b + n, c + 2 * n, b + n);

  painter.setPen(QPen(QColor::fromHsv(359, 255, 255), 0));
  // A valley v is drawn at the left edge of band v's bar.
  for (int v : clustering->getLocalMinimum())
    painter.drawLine(b + 2 * v, b, b + 2 * v, b + n);
}

bool convolutionDialogAvailable(std::string &reason) {
  // qobject_cast tells a QApplication apart from a QCoreApplication or QGuiApplication, which
  // cannot host widgets.
  if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
    return true;
  reason = "Convolution: the parameter dialog needs a running QApplication; the graph is left as it was";
  return false;
}

bool askConvolutionParameters(ConvolutionClustering *clustering) {
  std::string reason;
  if (!convolutionDialogAvailable(reason))
    return false;
  std::unique_ptr<ConvolutionClusteringSetup> dialog(new ConvolutionClusteringSetup(clustering, nullptr, nullptr, true));
  // exec returns Accepted only through accept (Ok); Cancel and closing the window give Rejected;
  // the unique_ptr deletes the parentless dialog afterwards.
  return dialog->exec() == QDialog::Accepted;
}
#endif
