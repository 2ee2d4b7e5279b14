// The main window's construction, its label index and its close handler; and the program itself,
// started as a subprocess, shows its window and exits with status 0 when the window is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "Skarel.h"
#include "XWindows.h"
#include <ombrix/widgets/ElementPropertiesWidget.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/widgets/MouseNKeysNavigator.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

using namespace obx;

namespace {

TEST(Skarel, StartsEmptyWithTheNavigatorAndAWhiteView) {
  Skarel window;
  EXPECT_EQ(window.graph, nullptr);
  EXPECT_EQ(window.inputGraph, nullptr);
  EXPECT_EQ(window.quotient, nullptr);
  EXPECT_FALSE(window.file_opened || window.g_drawn || window.go_inside || window.select_mode ||
               window.select_neighbor || window.move_mode || window.select_paths_node);
  EXPECT_FALSE(window.selected_node.isValid());
  EXPECT_FALSE(window.root.isValid());
  EXPECT_FALSE(window.node_mapping.get(12).isValid());
  EXPECT_EQ(window.dataSet.size(), 0u);
  EXPECT_TRUE(window.openedFile.empty() && window.m_filename.isEmpty() && window.delimiter.empty());
  ASSERT_NE(window.properties, nullptr);
  QStringList expected{"name",          "viewLabel",        "id",
                       "sub_system",    "reversible",       "proteine_association",
                       "gene_association", "compartment",   "initial_amount",
                       "boundary_condition", "stoichiometry"};
  EXPECT_EQ(*window.properties, expected);
  EXPECT_EQ(window.nodesProperties->getCurrentListedProperties(), expected);

  ASSERT_EQ(window.viewGraphWidget->getInteractors().size(), 1u);
  auto *navigator = dynamic_cast<MouseNKeysNavigator *>(window.viewGraphWidget->getInteractors()[0]);
  ASSERT_NE(navigator, nullptr);
  EXPECT_EQ(navigator->keyRepeat, 0);
  EXPECT_EQ(window.viewGraphWidget->getRenderingParameters().getBackgroundColor(), Color(255, 255, 255, 255));
  EXPECT_EQ(window.overviewGraphWidget->getObservedView(), window.viewGraphWidget);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
}

TEST(Skarel, OnlyOneApplicationCursorIsEverKept) {
  {
    Skarel first;
    Skarel second;
  }
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Skarel, ClicksBeforeAnyFileMoveOnlyTheCamera) {
  Skarel window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Camera before = window.viewGraphWidget->getCamera();
  QTest::mouseClick(window.viewGraphWidget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_FALSE(window.viewGraphWidget->getCamera() == before);
  EXPECT_EQ(window.graph, nullptr);
  EXPECT_EQ(window.viewGraphWidget->getGraph(), nullptr);
}

TEST(Skarel, ShowsAGraphSetOnItsView) {
  // A small network as the window shows it: species in red, a reaction in green, labels on.
  Graph *g = newGraph();
  auto *layout = g->getProperty<LayoutProperty>("viewLayout");
  auto *size = g->getProperty<SizeProperty>("viewSize");
  auto *color = g->getProperty<ColorProperty>("viewColor");
  auto *label = g->getProperty<StringProperty>("viewLabel");
  g->getProperty<IntegerProperty>("viewShape")->setAllNodeValue(4);
  g->getProperty<ColorProperty>("viewLabelColor")->setAllNodeValue(Color(0, 0, 0));
  g->getProperty<ColorProperty>("viewBorderColor")->setAllNodeValue(Color(0, 0, 0));
  const Color species(230, 40, 40), reaction(40, 170, 60);
  struct {
    const char *name;
    float x, y;
    bool isReaction;
  } nodes[] = {{"glucose", -150, 60, false},
               {"ATP", -150, -60, false},
               {"hexokinase", 0, 0, true},
               {"G6P", 150, 60, false},
               {"ADP", 150, -60, false}};
  std::vector<node> ns;
  for (auto &k : nodes) {
    node n = g->addNode();
    layout->setNodeValue(n, Coord(k.x, k.y, 0));
    size->setNodeValue(n, Size(k.isReaction ? 80 : 60, 22, 1));
    color->setNodeValue(n, k.isReaction ? reaction : species);
    label->setNodeValue(n, k.name);
    ns.push_back(n);
  }
  for (auto [s, t] : {std::make_pair(0, 2), std::make_pair(1, 2), std::make_pair(2, 3), std::make_pair(2, 4)})
    layout->setEdgeValue(g->addEdge(ns[s], ns[t]), {});
  g->getProperty<SizeProperty>("viewSize")->setAllEdgeValue(Size(1, 1, 8));

  Skarel window;
  window.resize(640, 480);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  GlGraphRenderingParameters p = window.viewGraphWidget->getRenderingParameters();
  p.setGraph(g);
  p.setViewNodeLabel(true);
  p.setViewMetaLabel(true);
  p.setEdge3D(false);
  p.setEdgeColorInterpolate(false);
  p.setEdgeSizeInterpolate(false);
  window.viewGraphWidget->setRenderingParameters(p);
  window.viewGraphWidget->centerScene();
  window.viewGraphWidget->draw();
  QTest::qWait(300);
  // As the screen shows it, kept in the test's working folder for a look.
  QGuiApplication::primaryScreen()->grabWindow(window.winId()).save("dravon-small-graph.png");

  QImage view = window.viewGraphWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  auto countLike = [&view](const Color &c, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        QColor q = view.pixelColor(x, y);
        n += std::abs(q.red() - c[0]) < 40 && std::abs(q.green() - c[1]) < 40 && std::abs(q.blue() - c[2]) < 40;
      }
    return n;
  };
  QRect all = view.rect();
  EXPECT_GT(countLike(species, all), 500);
  EXPECT_GT(countLike(reaction, all), 200);
  // Edges in black between the boxes, labels in black inside them.
  Coord mid = window.viewGraphWidget->worldToWidget(Coord(-75, 30, 0));
  EXPECT_GT(countLike(Color(0, 0, 0), QRect(int(mid[0]) - 3, int(mid[1]) - 3, 7, 7)), 0);
  Coord glucose = window.viewGraphWidget->worldToWidget(Coord(-150, 60, 0));
  EXPECT_GT(countLike(Color(0, 0, 0), QRect(int(glucose[0]) - 20, int(glucose[1]) - 6, 40, 12)), 10);
  // The overview shows the same drawing.
  QImage overview = window.overviewGraphWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  int red = 0;
  for (int y = 0; y < overview.height(); ++y)
    for (int x = 0; x < overview.width(); ++x)
      red += overview.pixelColor(x, y).red() > 200 && overview.pixelColor(x, y).green() < 80;
  EXPECT_GT(red, 20);
  window.viewGraphWidget->setRenderingParameters(GlGraphRenderingParameters());
  delete g;
}

TEST(Skarel, NodeFromLabelAnswersRecordedLabelsOnly) {
  Skarel window;
  window.labelsToNode["1"] = node(0);
  window.labelsToNode["1.2.1"] = node(7);
  EXPECT_EQ(window.getNodeFromLabel("1.2.1"), node(7));
  EXPECT_EQ(window.getNodeFromLabel("1"), node(0));
  EXPECT_FALSE(window.getNodeFromLabel("1.2").isValid());
  EXPECT_FALSE(window.getNodeFromLabel("").isValid());
}

TEST(Skarel, ClosingEndsTheEventLoopWithStatusZero) {
  Skarel window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTimer::singleShot(0, &window, [&window] { window.close(); });
  // A guard in case closing did not end the loop. It dies with the test: a stray exit() would end
  // whatever event loop a later test runs (a modal dialog's, say).
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
  guard.start(10000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window.isVisible());
  // Closing the last window may post a second quit: left queued, it would end the event loop of a
  // later test's modal dialog.
  QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

// --- The program as a user starts it -----------------------------------------------------------

TEST(Program, ShowsItsWindowAndExitsWithZeroWhenClosed) {
  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(DRAVON_PROGRAM, QStringList());
  ASSERT_TRUE(program.waitForStarted(10000));

  unsigned long window = 0;
  for (int i = 0; i < 300 && window == 0 && program.state() == QProcess::Running; ++i) {
    QTest::qWait(100);
    window = xwindows::findShownWindow("Dravon", long(program.processId()));
  }
  ASSERT_NE(window, 0u) << "no window named Dravon appeared";
  // The window as the screen shows it, with its tool bar of icons along the top. A loaded machine
  // may take a while to paint it: look again until the Open icon's yellow shows in the tool bar
  // strip near the top-left corner, or 30 s have passed.
  int width = 0, height = 0;
  ASSERT_TRUE(xwindows::windowSize(window, width, height));
  EXPECT_GE(width, 640);
  EXPECT_GE(height, 480);
  QImage shot;
  int yellow = 0;
  for (int attempt = 0; attempt < 60 && yellow <= 10; ++attempt) {
    QTest::qWait(500);
    shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    yellow = 0;
    for (int y = 0; y < std::min(40, shot.height()); ++y)
      for (int x = 0; x < std::min(200, shot.width()); ++x) {
        QColor c = shot.pixelColor(x, y);
        yellow += (c.red() > 200 && c.green() > 150 && c.blue() < 80) ? 1 : 0;
      }
  }
  // Kept in the test's working folder for a look when something is wrong.
  shot.save("dravon-window.png");
  EXPECT_GT(yellow, 10) << "no tool bar icon in the top-left corner";

  // Close it as a window manager does.
  ASSERT_TRUE(xwindows::requestClose(window));
  ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end after its window was closed";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

TEST(Program, WithoutOpenGlSaysSoAndEndsCleanly) {
  // The offscreen platform has no OpenGL: showing the view there would crash inside Qt.
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(environment);
  program.start(DRAVON_PROGRAM, QStringList());
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  QString message = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_TRUE(message.contains("dravon: no OpenGL context")) << message.toStdString();
}

TEST(Program, WithoutADisplaySaysSoInOneLine) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  environment.remove("QT_QPA_PLATFORM");
  program.setProcessEnvironment(environment);
  program.start(DRAVON_PROGRAM, QStringList());
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  QString message = QString::fromLocal8Bit(program.readAllStandardError()).trimmed();
  EXPECT_EQ(message.count('\n'), 0) << message.toStdString();
  EXPECT_TRUE(message.contains("xvfb-run ./run")) << message.toStdString();
}

} // namespace
