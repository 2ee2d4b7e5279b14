// The processor side of GlGraph: the drawing's box, fitting the camera, and picking.
#include <algorithm>
#include <cmath>
#include <limits>

#include "GlGraphImpl.h"
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

using namespace obx;
using namespace obx::render;

// Starts min at +inf and max at -inf so that the first point taken sets both. Each node whose box
// is finite adds the eight corners of its box, turned about z around its centre and spanning half
// its depth on each side of it.
bool obx::render::boundingBox(const ViewProps &props, Coord &min, Coord &max) {
  const float inf = std::numeric_limits<float>::infinity();
  min = Coord(inf, inf, inf);
  max = Coord(-inf, -inf, -inf);
  bool any = false;
  auto take = [&](const Coord &c) {
    for (unsigned int i = 0; i < 3; ++i) {
      min[i] = std::min(min[i], c[i]);
      max[i] = std::max(max[i], c[i]);
    }
    any = true;
  };
  Graph *g = props.graph;
  node n;
  forEach (n, g->getAllNodes()) {
    Coord c;
    Size s;
    double rot;
    if (!nodeBox(props, n, c, s, rot))
      continue;
    double a = rot * M_PI / 180.0, cs = std::cos(a), sn = std::sin(a);
    for (int corner = 0; corner < 4; ++corner) {
      // Bit 0 of corner picks the x side and bit 1 picks the y side; for example, corner 3 is
      // (+s0/2, +s1/2) before it is rotated.
      double x = (corner & 1 ? 0.5 : -0.5) * s[0], y = (corner & 2 ? 0.5 : -0.5) * s[1];
      take(Coord(float(c[0] + x * cs - y * sn), float(c[1] + x * sn + y * cs), c[2] - s[2] / 2));
      take(Coord(float(c[0] + x * cs - y * sn), float(c[1] + x * sn + y * cs), c[2] + s[2] / 2));
    }
  }
  // Bends are read only when a layout exists; bends that are not finite are skipped.
  if (props.layout != nullptr) {
    edge e;
    forEach (e, g->getAllEdges())
      for (const Coord &b : props.layout->getEdgeValue(e))
        if (finite(b))
          take(b);
  }
  // The finiteness check also rejects a box whose corner became infinite in the float conversion.
  return any && finite(min) && finite(max);
}

// Fits the camera to the drawing's xy extent. Without a graph or a finite element it falls back to
// the square from -1 to 1. The radius is half the xy diagonal: a box from (0,0) to (6,8) gives
// radius 5, with the eye 10 units above the centre along z.
void GlGraph::centerScene() {
  Camera cam;
  Coord lo(-1, -1, 0), hi(1, 1, 0);
  if (Graph *g = getGraph()) {
    ViewProps props;
    props.load(g, d->params.getLayoutName());
    if (!boundingBox(props, lo, hi))
      lo = Coord(-1, -1, 0), hi = Coord(1, 1, 0);
  }
  Coord mid = (lo + hi) / 2.0f;
  double radius = std::hypot(double(hi[0]) - lo[0], double(hi[1]) - lo[1]) / 2;
  // A single point gives radius 0 and NaN fails the test too; both fall back to 1.
  if (!(radius > 0) || !std::isfinite(radius))
    radius = 1;
  cam.center = Coord(mid[0], mid[1], mid[2]);
  cam.eyes = cam.center + Coord(0, 0, float(2 * radius));
  cam.up = Coord(0, 1, 0);
  cam.zoomFactor = 1;
  cam.sceneRadius = radius;
  setCamera(cam);
}

namespace {

// Projects p onto the segment with t clamped to [0,1], so points beyond an end measure to that end
// and a zero-length segment measures to a. Example: p (5,3), a (0,0), b (10,0) gives t = 0.5 and
// distance 3.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::min(1.0, std::max(0.0, t));
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

} // namespace

// Nodes come first; edges are tried only when no node is hit and edges are displayed.
bool GlGraph::doSelect(const int x, const int y, ElementType &type, node &n, edge &e) {
  Graph *g = getGraph();
  Mat4 projection, view, inverse;
  if (g == nullptr || !cameraMatrices(d->params, projection, view))
    return false;
  Mat4 pv = projection * view;
  if (!pv.inverse(inverse))
    return false;
  const Vector<int, 4> &vp = d->params.getViewport();
  // The ray under the point, from the near to the far plane.
  double nx = 2.0 * (x - vp[0]) / vp[2] - 1;
  double ny = 2.0 * (vp[3] - y) / vp[3] - 1;
  double nearP[3], farP[3];
  // Unprojects the click at the near (z = -1) and far (z = 1) planes to get the pick ray.
  if (!inverse.project(nx, ny, -1, nearP) || !inverse.project(nx, ny, 1, farP))
    return false;
  ViewProps props;
  props.load(g, d->params.getLayoutName());

  node hitNode;
  node cur;
  forEach (cur, g->getAllNodes()) {
    Coord c;
    Size s;
    double rot;
    if (!nodeBox(props, cur, c, s, rot))
      continue;
    double dz = farP[2] - nearP[2];
    // Meets the ray with the node's plane z = c[2]; a ray parallel to that plane counts only if it
    // already lies in it, with t = 0.
    double t = std::fabs(dz) > 1e-12 ? (c[2] - nearP[2]) / dz : 0;
    if (std::fabs(dz) <= 1e-12 && std::fabs(c[2] - nearP[2]) > 1e-9)
      continue;
    double hx = nearP[0] + t * (farP[0] - nearP[0]) - c[0];
    double hy = nearP[1] + t * (farP[1] - nearP[1]) - c[1];
    // Turns the hit offset by minus the node's rotation into the box frame, then compares it with
    // the half sizes.
    double a = -rot * M_PI / 180.0;
    double lx = hx * std::cos(a) - hy * std::sin(a), ly = hx * std::sin(a) + hy * std::cos(a);
    if (std::fabs(lx) <= s[0] / 2 && std::fabs(ly) <= s[1] / 2)
      hitNode = cur; // the last one drawn is on top
  }
  if (hitNode.isValid()) {
    type = NODE;
    n = hitNode;
    return true;
  }

  if (!d->params.isDisplayEdges())
    return false;
  edge best;
  double bestDistance = std::numeric_limits<double>::infinity();
  std::vector<Coord> points;
  std::vector<double> sx, sy;
  std::vector<bool> seen;
  edge cure;
  forEach (cure, g->getAllEdges()) {
    if (!d->edgePolyline(*this, props, cure, points))
      continue;
    sx.resize(points.size());
    sy.resize(points.size());
    // Points whose w is not positive stay unseen, and any segment touching them is skipped.
    seen.assign(points.size(), false);
    for (size_t i = 0; i < points.size(); ++i) {
      double ndc[3];
      if (pv.project(points[i][0], points[i][1], points[i][2], ndc)) {
        sx[i] = vp[0] + (ndc[0] + 1) * vp[2] / 2;
        sy[i] = vp[3] - (ndc[1] + 1) * vp[3] / 2;
        seen[i] = std::isfinite(sx[i]) && std::isfinite(sy[i]);
      }
    }
    Size size = props.edgeSize(cure);
    // Width comes from the edge's x size, clamped to 1..10 pixels; tolerance is at least 3, so
    // width 10 gives 6.
    double width = std::isfinite(size[0]) ? std::min(std::max(std::fabs(double(size[0])), 1.0), 10.0) : 1.0;
    double tolerance = std::max(3.0, width / 2 + 1);
    for (size_t i = 1; i < points.size(); ++i) {
      if (!seen[i - 1] || !seen[i])
        continue;
      double dist = segmentDistance(x, y, sx[i - 1], sy[i - 1], sx[i], sy[i]);
      // The strict comparison keeps the first edge found when two are at the same distance.
      if (dist <= tolerance && dist < bestDistance) {
        bestDistance = dist;
        best = cure;
      }
    }
  }
  if (!best.isValid())
    return false;
  type = EDGE;
  e = best;
  return true;
}
