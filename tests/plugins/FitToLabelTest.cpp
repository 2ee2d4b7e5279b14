/*
 * Checks text measurement by TextRenderer against Qt's metrics for the same font file, then tests
 * the "Fit to label" size algorithm. qtMetrics registers the font under OmbrixLibDir with Qt once
 * per process and returns unhinted metrics at pixel size 12, the size the renderer is given, so
 * extents can be compared within half a pixel. The renderer is driven in order: setContext, then
 * setString, then getBoundingBox, which writes height and width. The FitToLabelRun tests compare
 * node sizes with floored extents and check the defaults for unlabelled nodes and for edges.
 * LibDirOverride redirects the library directory so the font cannot be read.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <cmath>
#include <string>
#include <vector>

#include <ombrix/OmbrixLib.h>
#include <ombrix/text/TextRenderer.h>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

// Built from OmbrixLibDir on each call, so an active LibDirOverride changes the path seen by later
// calls.
std::string fontFile() { return OmbrixLibDir + "obx/bitmaps/font.ttf"; }

/// The shipped font as Qt measures it at pixel size 12, without hinting.
QFontMetricsF qtMetrics() {
  // Static, so the font is added only on the first call. Later calls reuse that id even if
  // OmbrixLibDir has changed since.
  static int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile()));
  QStringList families = QFontDatabase::applicationFontFamilies(id);
  // An EXPECT rather than an ASSERT, because the function must return a value. With an unreadable
  // font, Qt falls back to another family and the comparisons that follow fail instead.
  EXPECT_FALSE(families.isEmpty()) << "Qt cannot read " << fontFile();
  QFont font(families.value(0));
  font.setPixelSize(12);
  // Hinting can round glyph advances to whole pixels. Turning it off keeps the fractional widths
  // that the 0.5 tolerance compares against.
  font.setHintingPreference(QFont::PreferNoHinting);
  return QFontMetricsF(font);
}

/// Sets OmbrixLibDir for the length of a test.
struct LibDirOverride {
  // saved is initialised before the constructor body runs, so it keeps the previous directory. The
  // destructor restores it even when an ASSERT ends the test early.
  std::string saved = OmbrixLibDir;
  explicit LibDirOverride(const std::string &dir) { OmbrixLibDir = dir; }
  ~LibDirOverride() { OmbrixLibDir = saved; }
};

// Each text fits within the 256-pixel limit, so it renders as one line: one font height tall and
// as wide as Qt's advance. The last text checks multibyte UTF-8 input.
TEST(TextRenderer, SingleLineExtentsMatchQtFontMetrics) {
  QFontMetricsF qt = qtMetrics();
  TextRenderer renderer;
  renderer.setMode(POLYGON_FONT);
  // On failure, getError carries the reason into the test output.
  ASSERT_TRUE(renderer.setContext(fontFile(), 12, 255, 255, 255)) << renderer.getError();
  for (const char *text : {"ATP", "H2O", "L-glutamate", "glucose-6-phosphate", "AVATAR To", "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93"}) {
    SCOPED_TRACE(text);
    renderer.setString(text, WRAPPED_TEXT);
    float height = -1, width = -1;
    renderer.getBoundingBox(256, height, width);
    EXPECT_NEAR(height, qt.height(), 0.5);
    EXPECT_NEAR(width, qt.horizontalAdvance(QString::fromUtf8(text)), 0.5);
  }
}

// SINGLE_LINE_TEXT still breaks at '\n': two lines give one height plus one line spacing, with the
// width of the longer line. It does not wrap at the limit, so the long phrase stays one line wider
// than 256. WRAPPED_TEXT splits the same phrase into two lines, each between 128 and 256 wide.
TEST(TextRenderer, LinesBreakAtNewlinesAndWrapAtTheMaximumWidth) {
  QFontMetricsF qt = qtMetrics();
  TextRenderer renderer;
  ASSERT_TRUE(renderer.setContext(fontFile(), 12, 0, 0, 0));
  float height, width;

  renderer.setString("short\nlonger line", SINGLE_LINE_TEXT);
  renderer.getBoundingBox(256, height, width);
  EXPECT_NEAR(height, qt.height() + qt.lineSpacing(), 0.5);
  EXPECT_NEAR(width, qt.horizontalAdvance("longer line"), 0.5);

  const std::string words = "3-hydroxy-3-methylglutaryl-coenzyme A reductase (NADPH) of the cytosol";
  renderer.setString(words, SINGLE_LINE_TEXT);
  renderer.getBoundingBox(256, height, width);
  EXPECT_NEAR(width, qt.horizontalAdvance(QString::fromStdString(words)), 0.5);
  EXPECT_NEAR(height, qt.height(), 0.5);

  renderer.setString(words, WRAPPED_TEXT);
  renderer.getBoundingBox(256, height, width);
  EXPECT_LE(width, 256.f);
  EXPECT_GT(width, 128.f);
  EXPECT_NEAR(height, qt.height() + qt.lineSpacing(), 0.5);

  // A word wider than the limit keeps a line of its own.
  const std::string longWord(60, 'W');
  // The 60 W's exceed 256 on their own, so "a", the word and "b" take three lines. The width is
  // that of the word alone.
  renderer.setString("a " + longWord + " b", WRAPPED_TEXT);
  renderer.getBoundingBox(256, height, width);
  EXPECT_NEAR(width, qt.horizontalAdvance(QString::fromStdString(longWord)), 0.5);
  EXPECT_NEAR(height, qt.height() + 2 * qt.lineSpacing(), 0.5);
}

// Covers a missing file, a file that is not a font, a zero size and a negative size. Each leaves
// no font and a non-empty error. Measuring then writes zero over the -1 starting values rather
// than leaving them.
TEST(TextRenderer, WithoutUsableFontEverythingMeasuresZero) {
  struct Case {
    std::string file;
    int size;
  };
  // A real file that is not a font.
  const std::string notAFont = std::string(OBX_TEST_DATA) + "/../CMakeLists.txt";
  for (const Case &c : {Case{"/nonexistent/font.ttf", 12}, Case{notAFont, 12}, Case{fontFile(), 0}, Case{fontFile(), -3}}) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.size));
    TextRenderer renderer;
    EXPECT_FALSE(renderer.setContext(c.file, c.size, 1, 2, 3));
    EXPECT_FALSE(renderer.hasFont());
    EXPECT_FALSE(renderer.getError().empty());
    renderer.setString("text", WRAPPED_TEXT);
    float height = -1, width = -1;
    renderer.getBoundingBox(256, height, width);
    EXPECT_EQ(height, 0.f);
    EXPECT_EQ(width, 0.f);
  }
}

// Byte sequences that are not valid UTF-8 still measure with positive width and height instead of
// an empty box.
TEST(TextRenderer, MalformedUtf8IsMeasuredNotRejected) {
  TextRenderer renderer;
  ASSERT_TRUE(renderer.setContext(fontFile(), 12, 0, 0, 0));
  for (const char *text : {"\xff", "a\xc3", "\xe2\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf"}) {
    renderer.setString(text, WRAPPED_TEXT);
    float height = 0, width = 0;
    renderer.getBoundingBox(256, height, width);
    EXPECT_GT(width, 0.f);
    EXPECT_GT(height, 0.f);
  }
}

class FitToLabelRun : public ::testing::Test {
protected:
  // The message is discarded; only success is reported.
  bool run(Graph *g, SizeProperty *result) {
    std::string msg;
    return g->computeProperty("Fit to label", result, msg);
  }
};

// Labelled nodes get about Qt's floored advance and height, within a pixel, depth 1, with no
// fractional part. Node 1 has no label and gets 18x18x1. Every edge gets 1x1x8.
TEST_F(FitToLabelRun, LabelsGetTheirTruncatedExtentsOthersTheDefault) {
  TestGraph t = makeGraph(4, {{0, 1}, {2, 3}, {3, 3}});
  StringProperty *labels = t.graph->getProperty<StringProperty>("viewLabel");
  labels->setNodeValue(t.nodes[0], "ATP");
  labels->setNodeValue(t.nodes[2], "glucose-6-phosphate");
  labels->setNodeValue(t.nodes[3], "L-glutamate");
  SizeProperty *sizes = t.graph->getProperty<SizeProperty>("viewSize");
  ASSERT_TRUE(run(t.graph.get(), sizes));

  QFontMetricsF qt = qtMetrics();
  for (unsigned i : {0u, 2u, 3u}) {
    const std::string label = labels->getNodeValue(t.nodes[i]);
    SCOPED_TRACE(label);
    const Size s = sizes->getNodeValue(t.nodes[i]);
    EXPECT_NEAR(s.getW(), std::floor(qt.horizontalAdvance(QString::fromStdString(label))), 1.0);
    EXPECT_NEAR(s.getH(), std::floor(qt.height()), 1.0);
    EXPECT_EQ(s.getD(), 1.f);
    // Both extents lose their fraction.
    EXPECT_EQ(s.getW(), std::floor(s.getW()));
    EXPECT_EQ(s.getH(), std::floor(s.getH()));
  }
  EXPECT_EQ(sizes->getNodeValue(t.nodes[1]), Size(18, 18, 1));
  for (edge e : t.edges)
    EXPECT_EQ(sizes->getEdgeValue(e), Size(1, 1, 8));
}

// Compares exactly, not within a tolerance. The size must equal the floor of the renderer's own
// width and height.
TEST_F(FitToLabelRun, SizeIsTheRendererExtentTruncated) {
  TestGraph t = makeGraph(1, {});
  t.graph->getProperty<StringProperty>("viewLabel")->setNodeValue(t.nodes[0], "Coenzyme A");
  TextRenderer renderer;
  ASSERT_TRUE(renderer.setContext(fontFile(), 12, 255, 255, 255));
  renderer.setString("Coenzyme A", WRAPPED_TEXT);
  float h, w;
  renderer.getBoundingBox(256, h, w);
  // Guards the test's meaning: if the width were whole, flooring would change nothing and the
  // comparison would prove nothing.
  ASSERT_NE(w, std::floor(w));
  SizeProperty sizes(t.graph.get());
  ASSERT_TRUE(run(t.graph.get(), &sizes));
  EXPECT_EQ(sizes.getNodeValue(t.nodes[0]), Size(std::floor(w), std::floor(h), 1));
}

// An empty graph still succeeds and sets the property's defaults. On the unlabelled graph, node
// 0's earlier 3x3x3 is overwritten with the default, so every node is written. The run also leaves
// a local "viewLabel" on the graph.
TEST_F(FitToLabelRun, EmptyOrUnlabelledGraphsGetTheDefaults) {
  TestGraph empty = makeGraph(0, {});
  SizeProperty sizes(empty.graph.get());
  ASSERT_TRUE(run(empty.graph.get(), &sizes));
  EXPECT_EQ(sizes.getNodeDefaultValue(), Size(18, 18, 1));
  EXPECT_EQ(sizes.getEdgeDefaultValue(), Size(1, 1, 8));

  TestGraph unlabelled = makeGraph(2, {{0, 1}, {1, 0}});
  SizeProperty sizes2(unlabelled.graph.get());
  sizes2.setNodeValue(unlabelled.nodes[0], Size(3, 3, 3));
  ASSERT_TRUE(run(unlabelled.graph.get(), &sizes2));
  EXPECT_EQ(sizes2.getNodeValue(unlabelled.nodes[0]), Size(18, 18, 1));
  EXPECT_EQ(sizes2.getEdgeValue(unlabelled.edges[1]), Size(1, 1, 8));
  EXPECT_TRUE(unlabelled.graph->hasLocalProperty("viewLabel"));
}

// With the font unreadable, the run still succeeds and keeps the default sizes. The error tag
// appears on stderr exactly once, not once per labelled node.
TEST_F(FitToLabelRun, UnreadableFontKeepsDefaultSizesAndSaysSoOnce) {
  TestGraph t = makeGraph(2, {{0, 1}});
  t.graph->getProperty<StringProperty>("viewLabel")->setAllNodeValue("label");
  SizeProperty sizes(t.graph.get());
  LibDirOverride dir("/nonexistent/");
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(run(t.graph.get(), &sizes));
  const std::string err = ::testing::internal::GetCapturedStderr();
  for (node n : t.nodes)
    EXPECT_EQ(sizes.getNodeValue(n), Size(18, 18, 1));
  EXPECT_EQ(sizes.getEdgeValue(t.edges[0]), Size(1, 1, 8));
  const std::string tag = "[ERROR] Fit to label";
  ASSERT_NE(err.find(tag), std::string::npos) << err;
  // The second search starts one past the first hit, so any repeat would be found.
  EXPECT_EQ(err.find(tag, err.find(tag) + 1), std::string::npos) << err;
}

// "viewLabel" here is a DoubleProperty; 12345 is measured as the text "12345".
TEST_F(FitToLabelRun, LabelPropertyOfAnotherKindIsReadAsText) {
  TestGraph t = makeGraph(1, {});
  t.graph->getProperty<DoubleProperty>("viewLabel")->setNodeValue(t.nodes[0], 12345);
  SizeProperty sizes(t.graph.get());
  ASSERT_TRUE(run(t.graph.get(), &sizes));
  QFontMetricsF qt = qtMetrics();
  EXPECT_NEAR(sizes.getNodeValue(t.nodes[0]).getW(), std::floor(qt.horizontalAdvance("12345")), 1.0);
}

// Checks the entry in the SizeProperty factory by name and its metadata.
TEST_F(FitToLabelRun, RegisteredWithItsMetadata) {
  ASSERT_NE(SizeProperty::factory, nullptr);
  auto it = SizeProperty::factory->factoryByName.find("Fit to label");
  ASSERT_NE(it, SizeProperty::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "");
  EXPECT_EQ(it->second->getDate(), "25/01/2006");
  EXPECT_EQ(it->second->getInfo(), "0");
}

} // namespace
