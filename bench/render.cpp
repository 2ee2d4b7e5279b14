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
// Each scene is drawn batched (the default) and node by node ("/single"); "BM_BareFrame/spread"
// is the floor beside them: a bare program drawing the same boxes and lines with vertex arrays
// in three calls (BareGl.h). "BM_FrameMemory" draws 100 frames of the spread scene and reports
// the resident memory after 10 and after 100 ("growth_10_to_100_%").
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

#include "BareGl.h"
#include "Quick.h"
#include <ombrix/ColorProperty.h>
#include <ombrix/render/GlGraph.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/OmbrixLib.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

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

Bench *viewBench = nullptr;

void BM_Frame(benchmark::State &state, const std::string &layout, bool labels, double zoom, bool batching) {
  viewBench->view.setBatching(batching);
  viewBench->show(layout, labels, zoom);
  viewBench->frame(); // glyph lists and the font are made once
  for (auto _ : state)
    viewBench->frame();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareFrame(benchmark::State &state) {
  barebench::BareProgram bare;
  bare.build(viewBench->graph, "viewLayout");
  viewBench->fbo->bind();
  bare.frame(width, height);
  for (auto _ : state)
    bare.frame(width, height);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameMemory(benchmark::State &state) {
  viewBench->view.setBatching(true);
  viewBench->show("viewLayout", true, 1);
  barebench::reportFrameMemory(state, [] { viewBench->frame(); });
}

void BM_DoSelect(benchmark::State &state) {
  viewBench->show("viewLayout", false, 1);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1);
  int hits = 0, calls = 0;
  for (auto _ : state) {
    ElementType type;
    node n;
    edge e;
    hits += viewBench->view.doSelect(x(random), y(random), type, n, e) ? 1 : 0;
    ++calls;
  }
  state.counters["hit%"] = calls > 0 ? 100.0 * hits / calls : 0;
}

// ---------------------------------------------------------------------------------------------
// Glyph frames. Every glyph draws the same grid of nodes (no edges, no labels) beside "2D - Square"
// in the same run, at 10^3 and 10^4 nodes; the camera frames the 10^4 grid in both, so a node
// covers the same pixels and the time per node shows whether anything grows with the count.
// "SquareBorderTex" also draws a seeded random tree and a path (10^4 levels) of 10^4 nodes, in
// steady frames and in the first frame after a change (its per-graph cache and texture rebuilt).

const int glyphIds[] = {4, 14, 11, 12, 13, 15, 0, 9, 2, 3, 6, 10, 7, 101};

/// Triangles that one node of a glyph sends (GLU quadrics: slices x stacks quads, disks slices x
/// loops quads; a flat glyph's disk twice), as the frames' weight beside the square's 4.
int glyphTriangles(int id) {
  switch (id) {
  case 14: return 2 * 30;
  case 11: return 2 * 3;
  case 12: return 2 * 5;
  case 13: return 2 * 6;
  case 15: return 2 * 30 * 2;
  case 0: return 12;
  case 9: return 0;
  case 2: return 30 * 30 * 2;
  case 3: return 10 * 10 * 2 + 10 * 10 * 2;
  case 6: return 10 * 10 * 2 * 3;
  case 10: return 10 * 10 * 2 * 3;
  default: return 4;
  }
}

enum class GlyphGraph { Grid, RandomTree, Path };

struct GlyphBench {
  GlGraph view;
  Graph *graph = nullptr;
  IntegerProperty *shape = nullptr;
  int count = 0;
  GlyphGraph kind = GlyphGraph::Grid;

  ~GlyphBench() { delete graph; }

  /// count nodes on a grid (spacing 10, nodes 8 x 8 x 8); a tree or a path joins them when asked.
  void build(int n, GlyphGraph k) {
    if (graph != nullptr && count == n && kind == k)
      return;
    delete graph;
    count = n;
    kind = k;
    graph = newGraph();
    auto *layout = graph->getProperty<LayoutProperty>("viewLayout");
    auto *size = graph->getProperty<SizeProperty>("viewSize");
    auto *color = graph->getProperty<ColorProperty>("viewColor");
    graph->getProperty<ColorProperty>("viewBorderColor")->setAllNodeValue(Color(0, 0, 0));
    shape = graph->getProperty<IntegerProperty>("viewShape");
    std::mt19937 random(20240602);
    std::vector<node> nodes;
    for (int i = 0; i < n; ++i) {
      node v = graph->addNode();
      nodes.push_back(v);
      layout->setNodeValue(v, Coord(float(i % 100) * 10, float(i / 100) * 10, 0));
      size->setNodeValue(v, Size(8, 8, 8));
      color->setNodeValue(v, Color(static_cast<unsigned char>(random() % 256), static_cast<unsigned char>(random() % 256),
                                   static_cast<unsigned char>(random() % 256)));
    }
    for (int i = 1; i < n; ++i) {
      if (k == GlyphGraph::RandomTree)
        graph->addEdge(nodes[random() % unsigned(i)], nodes[size_t(i)]);
      else if (k == GlyphGraph::Path)
        graph->addEdge(nodes[size_t(i) - 1], nodes[size_t(i)]);
    }
    GlGraphRenderingParameters p = view.getRenderingParameters();
    p.setGraph(graph);
    p.setViewNodeLabel(false);
    p.setDisplayEdges(false);
    p.setBackgroundColor(Color(255, 255, 255));
    view.setRenderingParameters(p);
    view.setViewport(0, 0, width, height);
    // The 10^4 grid's frame, whatever the count.
    Camera cam;
    cam.center = Coord(495, 495, 0);
    cam.eyes = Coord(495, 495, 1000);
    cam.up = Coord(0, 1, 0);
    cam.sceneRadius = 500;
    cam.zoomFactor = 1;
    view.setCamera(cam);
  }
};

std::unique_ptr<GlyphBench> glyphBench;

void glyphFrame() {
  viewBench->fbo->bind();
  glyphBench->view.render();
  glFinish();
}

void BM_GlyphFrame(benchmark::State &state, int id, GlyphGraph kind, bool afterChange) {
  int n = int(state.range(0));
  glyphBench->build(n, kind);
  glyphBench->shape->setAllNodeValue(id);
  glyphFrame(); // lists, textures and caches are made once
  for (auto _ : state) {
    if (afterChange) {
      // A node added and removed: "SquareBorderTex" drops the graph's cache and texture.
      state.PauseTiming();
      glyphBench->graph->delNode(glyphBench->graph->addNode());
      state.ResumeTiming();
    }
    glyphFrame();
  }
  state.counters["ns/node"] = benchmark::Counter(double(state.iterations()) * n * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["triangles/node"] = glyphTriangles(id);
}

void registerGlyphBenchmarks() {
  glyphBench.reset(new GlyphBench);
  for (int id : glyphIds)
    benchmark::RegisterBenchmark(("BM_GlyphFrame/id" + std::to_string(id)).c_str(), BM_GlyphFrame, id,
                                 GlyphGraph::Grid, false)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  struct Tree {
    const char *name;
    GlyphGraph kind;
  } trees[] = {{"random_tree", GlyphGraph::RandomTree}, {"path", GlyphGraph::Path}};
  for (const Tree &t : trees)
    for (int id : {4, 101}) {
      benchmark::RegisterBenchmark(("BM_GlyphFrame/" + std::string(t.name) + "/id" + std::to_string(id)).c_str(),
                                   BM_GlyphFrame, id, t.kind, false)
          ->Arg(1000)
          ->Arg(10000)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      if (id == 101)
        benchmark::RegisterBenchmark(("BM_GlyphFrame/" + std::string(t.name) + "/id101/after_change").c_str(),
                                     BM_GlyphFrame, id, t.kind, true)
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

/// Frees the glyph view with its lists and textures; the context must be current.
void releaseGlyphBenchmarks() {
  if (glyphBench != nullptr)
    glyphBench->view.releaseGlResources();
  glyphBench.reset();
}

/// The frames' timing: three runs of 2 s each, a frame's time varying with the other work of the
/// machine; the quick run (Quick.h) takes one run of 0.5 s.
void frameTiming(benchmark::internal::Benchmark *b) {
  if (bench::quickRun())
    b->MinTime(0.5);
  else
    b->MinTime(2)->Repetitions(3)->ReportAggregatesOnly(true);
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
  viewBench = &b;
  for (const char *scene : {"spread", "zoom8", "dense"})
    for (bool labels : {false, true}) {
      std::string layout = std::string(scene) == "dense" ? "denseLayout" : "viewLayout";
      double zoom = std::string(scene) == "zoom8" ? 8 : 1;
      for (bool batching : {true, false})
        benchmark::RegisterBenchmark((std::string("BM_Frame/") + scene + (labels ? "/labels_on" : "/labels_off") +
                                      (batching ? "" : "/single"))
                                         .c_str(),
                                     BM_Frame, layout, labels, zoom, batching)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Apply(frameTiming);
    }
  benchmark::RegisterBenchmark("BM_BareFrame/spread", BM_BareFrame)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Apply(frameTiming);
  benchmark::RegisterBenchmark("BM_FrameMemory", BM_FrameMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("BM_DoSelect", BM_DoSelect)->Unit(benchmark::kMicrosecond);
  registerGlyphBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  b.context.makeCurrent(&b.surface);
  releaseGlyphBenchmarks();
  b.view.releaseGlResources();
  b.fbo.reset();
  delete b.graph;
  return 0;
}
