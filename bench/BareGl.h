// The floor that the view's frames are measured against: a bare OpenGL program that draws the
// same boxes and lines as the view (node boxes filled in their colour, their outlines, every
// edge polyline through its bends) with client-side vertex arrays in three draw calls, its
// arrays made once. Also the resident memory of the process, for growth per frame.
#ifndef OBX_BENCH_BAREGL_H
#define OBX_BENCH_BAREGL_H
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <ombrix/ColorProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>

namespace barebench {

/// Resident memory figures of this process from /proc, in MB: "VmRSS" or "VmHWM" (peak).
inline double memoryMB(const char *field = "VmRSS") {
  std::ifstream status("/proc/self/status");
  std::string line, key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, key.size(), key) == 0)
      return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}

/// Draws `frame` 100 times per benchmark iteration and reports the resident memory after the 10th
/// and after the 100th, and the growth between them.
template <class Frame> void reportFrameMemory(benchmark::State &state, Frame frame) {
  double after10 = 0, after100 = 0;
  for (auto _ : state) {
    for (int i = 1; i <= 100; ++i) {
      frame();
      if (i == 10)
        after10 = memoryMB();
    }
    after100 = memoryMB();
  }
  state.counters["rss_10_MB"] = after10;
  state.counters["rss_100_MB"] = after100;
  state.counters["growth_10_to_100_%"] = after10 > 0 ? 100 * (after100 - after10) / after10 : 0;
}

struct BareProgram {
  std::vector<float> fill, outline, lines;
  std::vector<unsigned char> fillColor, outlineColor, lineColor;
  float minX = 0, minY = 0, maxX = 1, maxY = 1;

  /// The arrays of g's nodes and edges under the named layout (with "viewSize" and "viewColor").
  void build(obx::Graph *g, const std::string &layoutName) {
    auto *layout = g->getProperty<obx::LayoutProperty>(layoutName);
    auto *size = g->getProperty<obx::SizeProperty>("viewSize");
    auto *color = g->getProperty<obx::ColorProperty>("viewColor");
    minX = minY = HUGE_VALF;
    maxX = maxY = -HUGE_VALF;
    obx::node n;
    forEach (n, g->getAllNodes()) {
      obx::Coord c = layout->getNodeValue(n);
      obx::Size s = size->getNodeValue(n);
      obx::Color k = color->getNodeValue(n);
      float x0 = c[0] - s[0] / 2, x1 = c[0] + s[0] / 2, y0 = c[1] - s[1] / 2, y1 = c[1] + s[1] / 2;
      float quad[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      for (int i = 0; i < 4; ++i) {
        fill.insert(fill.end(), {quad[i][0], quad[i][1], 0});
        fillColor.insert(fillColor.end(), {k[0], k[1], k[2], k[3]});
        for (int j : {i, (i + 1) % 4}) {
          outline.insert(outline.end(), {quad[j][0], quad[j][1], 0});
          outlineColor.insert(outlineColor.end(), {0, 0, 0, 255});
        }
      }
      minX = std::min(minX, x0), maxX = std::max(maxX, x1), minY = std::min(minY, y0), maxY = std::max(maxY, y1);
    }
    obx::edge e;
    forEach (e, g->getAllEdges()) {
      std::vector<obx::Coord> points{layout->getNodeValue(g->getEdgeSource(e))};
      const std::vector<obx::Coord> &bends = layout->getEdgeValue(e);
      points.insert(points.end(), bends.begin(), bends.end());
      points.push_back(layout->getNodeValue(g->getEdgeTarget(e)));
      obx::Color k = color->getEdgeValue(e);
      for (size_t i = 0; i + 1 < points.size(); ++i)
        for (size_t j : {i, i + 1}) {
          lines.insert(lines.end(), {points[j][0], points[j][1], 0});
          lineColor.insert(lineColor.end(), {k[0], k[1], k[2], k[3]});
        }
    }
  }

  /// One frame into the bound framebuffer of that size: clear, the three calls, finish.
  void frame(int width, int height) const {
    glViewport(0, 0, width, height);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The drawing fitted to the frame, as the view fits it.
    float w = maxX - minX, h = maxY - minY, cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    float half = std::max(w / 2 * height / width, h / 2) * 1.05f;
    float halfW = half * width / height;
    glOrtho(cx - halfW, cx + halfW, cy - half, cy + half, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glLineWidth(1);
    glVertexPointer(3, GL_FLOAT, 0, lines.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, lineColor.data());
    glDrawArrays(GL_LINES, 0, GLsizei(lines.size() / 3));
    glVertexPointer(3, GL_FLOAT, 0, fill.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, fillColor.data());
    glDrawArrays(GL_QUADS, 0, GLsizei(fill.size() / 3));
    glVertexPointer(3, GL_FLOAT, 0, outline.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, outlineColor.data());
    glDrawArrays(GL_LINES, 0, GLsizei(outline.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFinish();
  }
};

} // namespace barebench
#endif
