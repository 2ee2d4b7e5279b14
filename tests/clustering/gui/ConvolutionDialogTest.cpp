// The "Convolution" dialog under a real X server: the clustering run by name and answered
// through the dialog's own widgets, and the dialog's sliders, displays and picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLCDNumber>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <ombrix/ombrix.h>

#include "ConvolutionClustering.h"
#include "ConvolutionClusteringSetup.h"
#include "ModalDialogs.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

/// Runs answer on the dialog once it is shown while action runs; a guard closes any dialog left.
bool whenDialog(const std::function<void()> &action, const std::function<void(ConvolutionClusteringSetup *)> &answer) {
  // Answers whenModal's own result, which every test expects to be true.
  return whenModal<ConvolutionClusteringSetup>(action, answer);
}

/// Two groups of values, 0 and 1 then 9 and 10, three nodes each, with a chain of edges through
/// all of them.
TestGraph twoGroups() {
  // The chain joins consecutive nodes, so each run of three equal values holds two edges inside it
  // and one edge to the next run.
  const std::vector<double> values{0, 0, 0, 1, 1, 1, 9, 9, 9, 10, 10, 10};
  TestGraph t = makeGraph(static_cast<unsigned>(values.size()), tiny::chain(static_cast<unsigned>(values.size())));
  DoubleProperty *metric = t.graph->getProperty<DoubleProperty>("viewMetric");
  for (size_t i = 0; i < values.size(); ++i)
    metric->setNodeValue(t.nodes[i], values[i]);
  return t;
}

// Names are appended, not replaced, so a caller reusing the vector must clear it between calls.
std::vector<unsigned> clusterSizes(Graph *g, std::vector<std::string> &names) {
  std::vector<unsigned> sizes;
  for (Graph *sg : drain(g->getDirectSubGraphs())) {
    names.push_back(sg->getName());
    sizes.push_back(sg->nbNodes());
  }
  return sizes;
}

/// A clustering of the graph's "viewMetric" with the given parameters, and its dialog.
struct OpenDialog {
  // The dialog keeps a raw pointer to the clustering; since it is declared after it, the dialog is
  // destroyed first.
  std::unique_ptr<ConvolutionClustering> clustering;
  std::unique_ptr<ConvolutionClusteringSetup> dialog;
  OpenDialog(Graph *g, int discretization, int width) {
    ClusterContext context;
    context.graph = g;
    clustering.reset(new ConvolutionClustering(context));
    clustering->takeMetric();
    // The threshold is always passed as 0, which is why every parameters() check below expects 0
    // in the middle.
    clustering->setParameters(discretization, 0, width);
    dialog.reset(new ConvolutionClusteringSetup(clustering.get(), nullptr, nullptr, true));
  }
  std::vector<int> parameters() const {
    int d, threshold, w;
    clustering->getParameters(d, threshold, w);
    return {d, threshold, w};
  }
  QImage picture() {
    // Showing and waiting for exposure lets the histogram lay itself out and paint before it is
    // grabbed; converting to RGB32 makes pixel and image comparisons use one format.
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog->histogramWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

int countColour(const QImage &image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += image.pixelColor(x, y).rgb() == colour.rgb();
  return count;
}

} // namespace

TEST(ConvolutionDialog, OkPressedCutsWithTheSettingsTheDialogLeft) {
  TestGraph t = twoGroups();
  std::string message;
  bool answer = false;
  // The automatic settings (64 bands, width 16) see two hills, cut once between them.
  EXPECT_TRUE(whenDialog([&] { answer = clusterizeGraph(t.graph.get(), message, nullptr, "Convolution"); },
                         [](ConvolutionClusteringSetup *d) {
                           EXPECT_EQ(d->discretizationSlider->value(), 64);
                           EXPECT_EQ(d->widthSlider->value(), 16);
                           QTest::mousePress(d->okButton, Qt::LeftButton); // pressing is enough
                         }));
  EXPECT_TRUE(answer);
  std::vector<std::string> names;
  // Two clusters of six: the runs at 0 and 1 together, and those at 9 and 10 together, named with
  // a count from one.
  EXPECT_EQ(clusterSizes(t.graph.get(), names), (std::vector<unsigned>{6, 6}));
  EXPECT_EQ(names, (std::vector<std::string>{"Cluster_00001", "Cluster_00002"}));

  // A width of 1 leaves every occupied band its own hill: four sub-graphs, the largest values
  // (band 64, past the last band) in the last one.
  TestGraph u = twoGroups();
  EXPECT_TRUE(whenDialog([&] { answer = clusterizeGraph(u.graph.get(), message, nullptr, "Convolution"); },
                         [](ConvolutionClusteringSetup *d) {
                           d->widthSlider->setValue(1);
                           QTest::mousePress(d->okButton, Qt::LeftButton);
                         }));
  EXPECT_TRUE(answer);
  names.clear();
  EXPECT_EQ(clusterSizes(u.graph.get(), names), (std::vector<unsigned>{3, 3, 3, 3}));
  std::vector<Graph *> clusters = drain(u.graph->getDirectSubGraphs());
  EXPECT_TRUE(clusters.back()->hasNode(u.nodes[11]));
  // Two edges each: the chain edges joining one run to the next cross clusters and are left out.
  for (Graph *sg : clusters)
    EXPECT_EQ(sg->nbEdges(), 2u) << sg->getName() << ": only the edges inside it";
}

TEST(ConvolutionDialog, CancelOrClosingTheWindowLeavesTheGraphUnchanged) {
  const std::function<void(ConvolutionClusteringSetup *)> answers[] = {
      [](ConvolutionClusteringSetup *d) { QTest::mousePress(d->cancelButton, Qt::LeftButton); },
      [](ConvolutionClusteringSetup *d) { d->close(); },
  };
  for (const auto &answer : answers) {
    TestGraph t = twoGroups();
    std::string message;
    // The result starts true, so the check below shows clusterizeGraph really returned false.
    bool result = true;
    EXPECT_TRUE(whenDialog([&] { result = clusterizeGraph(t.graph.get(), message, nullptr, "Convolution"); }, answer));
    EXPECT_FALSE(result);
    EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
  }
}

TEST(ConvolutionDialog, EmptyAndEqualGraphsEndNormally) {
  struct Case {
    std::vector<double> values;
    unsigned subGraphs;
  } cases[] = {{{}, 0}, {{5}, 1}, {{2, 2, 2}, 1}};
  for (const Case &c : cases) {
    TestGraph t = makeGraph(static_cast<unsigned>(c.values.size()), {});
    DoubleProperty *metric = t.graph->getProperty<DoubleProperty>("viewMetric");
    for (size_t i = 0; i < c.values.size(); ++i)
      metric->setNodeValue(t.nodes[i], c.values[i]);
    std::string message;
    bool result = false;
    EXPECT_TRUE(whenDialog([&] { result = clusterizeGraph(t.graph.get(), message, nullptr, "Convolution"); },
                           [](ConvolutionClusteringSetup *d) {
                             EXPECT_EQ(d->widthSlider->value(), 1);
                             QTest::mousePress(d->okButton, Qt::LeftButton);
                           }));
    EXPECT_TRUE(result);
    EXPECT_EQ(t.graph->numberOfSubGraphs(), c.subGraphs) << c.values.size() << " nodes";
  }
}

TEST(ConvolutionDialog, TheFormCarriesItsNamesTextsAndSize) {
  TestGraph t = twoGroups();
  OpenDialog o(t.graph.get(), 128, 10);
  ConvolutionClusteringSetup *d = o.dialog.get();
  EXPECT_EQ(d->objectName(), "ConvolutionClusteringSetupData");
  EXPECT_EQ(d->windowTitle(), "Convolution Clustering Parameters");
  EXPECT_EQ(d->Frame3->toolTip(), "Histogram of value");
  EXPECT_EQ(d->okButton->text(), "Ok");
  EXPECT_EQ(d->cancelButton->text(), "Cancel");
  EXPECT_EQ(d->CheckBox1->text(), "log");
  EXPECT_TRUE(d->findChild<QObject *>("ConvolutionClusteringSetupDataLayout") != nullptr);
  // Lower bounds only, since the window may be laid out larger than its form.
  EXPECT_GE(d->width(), 396);
  EXPECT_GE(d->height(), 259);
}

TEST(ConvolutionDialog, SlidersOpenOnTheClusteringsParametersAndKeepTheWidthWithinHalfTheBands) {
  TestGraph t = twoGroups();
  OpenDialog o(t.graph.get(), 128, 10);
  ConvolutionClusteringSetup *d = o.dialog.get();
  EXPECT_EQ(d->discretizationSlider->minimum(), 1);
  EXPECT_EQ(d->discretizationSlider->maximum(), 256);
  EXPECT_EQ(d->discretizationSlider->value(), 128);
  EXPECT_EQ(d->widthSlider->minimum(), 1);
  EXPECT_EQ(d->widthSlider->maximum(), 64);
  EXPECT_EQ(d->widthSlider->value(), 10);
  EXPECT_EQ(d->LCDNumber1_3->intValue(), 128);
  EXPECT_EQ(d->LCDNumber1->intValue(), 10);

  d->discretizationSlider->setValue(7);
  // The width maximum is half the bands rounded down: 128 gives 64 and 7 gives 3. The width of 10
  // is pulled down to 3, and the clustering's own parameters follow the sliders at once.
  EXPECT_EQ(d->widthSlider->maximum(), 3);
  EXPECT_EQ(d->widthSlider->value(), 3);
  EXPECT_EQ(d->LCDNumber1->intValue(), 3);
  EXPECT_EQ(o.parameters(), (std::vector<int>{7, 0, 3}));
  d->discretizationSlider->setValue(1);
  // Half of one band rounds down to 0, yet the maximum stays at the slider's minimum of 1.
  EXPECT_EQ(d->widthSlider->maximum(), 1);
  EXPECT_EQ(o.parameters(), (std::vector<int>{1, 0, 1}));

  // A width of 0 (evenly spaced values) starts at the slider's minimum.
  OpenDialog zero(t.graph.get(), 64, 0);
  EXPECT_EQ(zero.dialog->widthSlider->value(), 1);
  // Opening the dialog writes the slider's 1 back into the clustering, replacing the width of 0.
  EXPECT_EQ(zero.parameters(), (std::vector<int>{64, 0, 1}));
}

TEST(ConvolutionDialog, ThePictureShowsBarsByHueAndValleysAndLogChangesOnlyThePicture) {
  // The histogram window depends only on the band count, as these two sizes show.
  EXPECT_EQ(HistogramWidget::window(64), QRect(0, 0, 148, 84));
  EXPECT_EQ(HistogramWidget::window(1), QRect(0, 0, 2, 1));

  // Uneven counts (1, 3 and 30 nodes) so that the log scale changes the bar heights.
  std::vector<double> values{0, 5, 5, 5};
  // Padding to 34 with 10 gives 1 node at 0, 3 at 5 and 30 at 10.
  values.resize(34, 10);
  TestGraph t = makeGraph(static_cast<unsigned>(values.size()), {});
  DoubleProperty *metric = t.graph->getProperty<DoubleProperty>("viewMetric");
  for (size_t i = 0; i < values.size(); ++i)
    metric->setNodeValue(t.nodes[i], values[i]);
  OpenDialog o(t.graph.get(), 64, 4);
  // A large window gives the histogram room, so that most of its pixels are white background.
  o.dialog->resize(800, 600);
  const QImage linear = o.picture();
  EXPECT_EQ(linear.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_GT(countColour(linear, QColor(Qt::white)), linear.width() * linear.height() / 2);
  EXPECT_GT(countColour(linear, QColor::fromHsv(0, 255, 255)), 0) << "the bar of band 0";
  EXPECT_GT(countColour(linear, QColor::fromHsv(359, 255, 255)), 0) << "the valley lines";
  // The parameters are kept so the log switch can be shown to leave them untouched.
  const std::vector<int> before = o.parameters();

  o.dialog->CheckBox1->setChecked(true);
  EXPECT_TRUE(o.dialog->logScale);
  // Pending events run before the second grab, so the picture reflects the log scale.
  QApplication::processEvents();
  const QImage logarithmic = o.picture();
  EXPECT_NE(linear, logarithmic);
  EXPECT_EQ(o.parameters(), before);
}
