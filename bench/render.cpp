// The OpenGL view on Mesa's software renderer: one frame of 5,000 nodes and 10,000 edges (square
// glyphs, labels off and on), and picking the element under a point with doSelect. Absolute
// times depend on the machine; compare them between versions of the view.
//
// Scenes (seeded, the same in every run):
//   spread  nodes 60 x 24 spaced about 90 apart; the whole drawing fits the 1024 x 768 frame,
//           where labels are under the legible size and are skipped;
//   zoom8   the same drawing eight times closer: about a sixty-fourth of it is in the frame,
//           labels legible;
//   dense   the same graph packed so that every label is legible in the whole view (all 5,000
//           painted).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "ombrix/ColorProperty.h"
#include "ombrix/GlGraph.h"
#include "ombrix/GlTools.h"
#include "ombrix/Graph.h"
#include "ombrix/IntegerProperty.h"
#include "ombrix/LayoutProperty.h"
#include "ombrix/OmbrixLib.h"
#include "ombrix/SizeProperty.h"
#include "ombrix/StringProperty.h"

using namespace obx;

namespace {

const int nodeCount = 5000, edgeCount = 10000, width = 1024, height = 768;

struct Bench {
  QOpenGLContext context;
  QOffscreenSurface surface;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  Graph *graph = nullptr;
  LayoutProperty *spread = nullptr, *dense = nullptr;
  GlGraph view;

  bool init() {
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
      return false;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.reset(new QOpenGLFramebufferObject(width, height, format));
    if (!fbo->isValid())
      return false;
    std::mt19937 random(20240601);
    graph = newGraph();
    spread = graph->getProperty<LayoutProperty>("viewLayout");
    dense = graph->getProperty<LayoutProperty>("denseLayout");
    auto *size = graph->getProperty<SizeProperty>("viewSize");
    auto *color = graph->getProperty<ColorProperty>("viewColor");
    auto *label = graph->getProperty<StringProperty>("viewLabel");
    graph->getProperty<IntegerProperty>("viewShape")->setAllNodeValue(4);
    graph->getProperty<ColorProperty>("viewBorderColor")->setAllNodeValue(Color(0, 0, 0));
    graph->getProperty<ColorProperty>("viewLabelColor")->setAllNodeValue(Color(0, 0, 0));
    std::uniform_real_distribution<float> unit(0, 1);
    int side = 71; // about sqrt(5000)
    std::vector<node> nodes;
    for (int i = 0; i < nodeCount; ++i) {
      node n = graph->addNode();
      nodes.push_back(n);
      float x = float(i % side), y = float(i / side);
      spread->setNodeValue(n, Coord(x * 90 + unit(random) * 20, y * 90 + unit(random) * 20, 0));
      dense->setNodeValue(n, Coord(x * 22, y * 16, 0));
      size->setNodeValue(n, Size(60, 24, 1));
      color->setNodeValue(n, Color(static_cast<unsigned char>(random() % 256), static_cast<unsigned char>(random() % 256),
                                   static_cast<unsigned char>(random() % 256)));
      label->setNodeValue(n, "M_" + std::to_string(i) + "_c");
    }
    std::uniform_int_distribution<int> pick(0, nodeCount - 1);
    for (int i = 0; i < edgeCount; ++i) {
      node a = nodes[pick(random)];
      // Mostly near neighbours, as in a drawn network.
      node b = nodes[std::min(nodeCount - 1, std::max(0, int(a.id) + pick(random) % 150 - 75))];
      graph->addEdge(a, b);
    }
    size->setAllEdgeValue(Size(0.1f, 0.1f, 8));
    return true;
  }

  void show(const std::string &layout, bool labels, double zoom) {
    GlGraphRenderingParameters p = view.getRenderingParameters();
    p.setGraph(graph);
    p.setLayoutName(layout);
    p.setViewNodeLabel(labels);
    p.setEdgeColorInterpolate(false);
    p.setEdgeSizeInterpolate(false);
    p.setBackgroundColor(Color(255, 255, 255));
    view.setRenderingParameters(p);
    view.setViewport(0, 0, width, height);
    view.centerScene();
    Camera cam = view.getCamera();
    cam.zoomFactor = zoom;
    view.setCamera(cam);
  }

  void frame() {
    fbo->bind();
    view.render();
    glFinish();
  }
};

Bench *bench = nullptr;

void BM_Frame(benchmark::State &state, const std::string &layout, bool labels, double zoom) {
  bench->show(layout, labels, zoom);
  bench->frame(); // glyph lists and the font are made once
  for (auto _ : state)
    bench->frame();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DoSelect(benchmark::State &state) {
  bench->show("viewLayout", false, 1);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1);
  int hits = 0, calls = 0;
  for (auto _ : state) {
    ElementType type;
    node n;
    edge e;
    hits += bench->view.doSelect(x(random), y(random), type, n, e) ? 1 : 0;
    ++calls;
  }
  state.counters["hit%"] = calls > 0 ? 100.0 * hits / calls : 0;
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  const char *display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::cerr << "bench_render needs an X display with OpenGL: run it under xvfb-run -a (bench/run does)." << std::endl;
    return 1;
  }
  obx::setDefaultGlFormat();
  QGuiApplication app(argc, argv);
  initOmbrixLib(nullptr);
  Bench b;
  if (!b.init()) {
    std::cerr << "bench_render: no OpenGL context or framebuffer can be made on this display." << std::endl;
    return 1;
  }
  std::cerr << "renderer: " << reinterpret_cast<const char *>(glGetString(GL_RENDERER)) << std::endl;
  bench = &b;
  for (const char *scene : {"spread", "zoom8", "dense"})
    for (bool labels : {false, true}) {
      std::string layout = std::string(scene) == "dense" ? "denseLayout" : "viewLayout";
      double zoom = std::string(scene) == "zoom8" ? 8 : 1;
      benchmark::RegisterBenchmark((std::string("BM_Frame/") + scene + (labels ? "/labels_on" : "/labels_off")).c_str(),
                                   BM_Frame, layout, labels, zoom)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  benchmark::RegisterBenchmark("BM_DoSelect", BM_DoSelect)->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  b.context.makeCurrent(&b.surface);
  b.view.releaseGlResources();
  b.fbo.reset();
  delete b.graph;
  return 0;
}
