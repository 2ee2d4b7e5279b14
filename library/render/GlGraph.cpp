/*
 * Holds the camera maths and the non-drawing side of the GL graph view: 4x4 matrix inversion,
 * look-at and projection matrices built from the rendering parameters, node boxes and edge
 * polylines with their end anchors, and conversions between widget pixels and world coordinates.
 * Setters drop the prepared drawing arrays whenever the graph or a setting they are built from
 * changes, and camera changes reach observers through notifyMoveCamera. Camera moves unproject
 * widget points onto the plane through the camera centre and shift centre and eye together by the
 * difference. Glyphs and textures are created lazily on first request and cached by id or name.
 */
#include <ombrix/render/GlGraph.h>

#include <GL/gl.h>

#include <QImage>
#include <QOpenGLContext>
#include <algorithm>
#include <cmath>

#include "GlGraphImpl.h"
#include <ombrix/Graph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;
using namespace obx::render;

// ---------------------------------------------------------------------------------------------
// Matrices

bool Mat4::inverse(Mat4 &out) const {
  // Inverse by cofactors; false for a singular matrix.
  const double *a = m;
  // inv collects the cofactors in transposed order, i.e. the adjugate; the determinant is then
  // expanded along the first row from the cofactors already computed.
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // A zero determinant, or one that overflowed to inf or NaN, leaves out untouched; a matrix with
  // a zero row, for instance, gives det 0.
  if (det == 0 || !std::isfinite(det))
    return false;
  for (int i = 0; i < 16; ++i)
    out.m[i] = inv[i] / det;
  return true;
}

// Forward f runs from eye to center, side s is f x up, true up t is s x f; the rotation has rows
// s, t and -f and is followed by a translation by -eye. Degenerate inputs are replaced rather than
// reported.
Mat4 obx::render::lookAt(const Coord &eye, const Coord &center, const Coord &up) {
  double f[3] = {double(center[0]) - eye[0], double(center[1]) - eye[1], double(center[2]) - eye[2]};
  double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  // An eye on the centre, or non-finite coordinates, looks down -z instead.
  if (!(fl > 0) || !std::isfinite(fl)) {
    f[0] = 0, f[1] = 0, f[2] = -1, fl = 1;
  }
  for (double &v : f)
    v /= fl;
  double u[3] = {up[0], up[1], up[2]};
  double s[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
  double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  if (!(sl > 0) || !std::isfinite(sl)) {
    // Up along the line of sight: take any direction across it.
    u[0] = std::fabs(f[1]) < 0.9 ? 0 : 1, u[1] = std::fabs(f[1]) < 0.9 ? 1 : 0, u[2] = 0;
    // With f nearly along y, x serves as up, otherwise y, so the new cross product cannot vanish:
    // f = (0,1,0) picks u = (1,0,0) and gives s = (0,0,-1).
    s[0] = f[1] * u[2] - f[2] * u[1], s[1] = f[2] * u[0] - f[0] * u[2], s[2] = f[0] * u[1] - f[1] * u[0];
    sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  }
  for (double &v : s)
    v /= sl;
  // t needs no normalising, since s and f are orthogonal unit vectors.
  double t[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  Mat4 r = Mat4::identity();
  // As glLoadMatrixd reads m column by column, these index triples are the first three rows of the
  // matrix.
  r.m[0] = s[0], r.m[4] = s[1], r.m[8] = s[2];
  r.m[1] = t[0], r.m[5] = t[1], r.m[9] = t[2];
  r.m[2] = -f[0], r.m[6] = -f[1], r.m[10] = -f[2];
  return r * Mat4::translation(-double(eye[0]), -double(eye[1]), -double(eye[2]));
}

// Fails only for an empty viewport; a bad radius, zoom, eye or centre falls back to a default. The
// shorter side shows radius / zoom either side, the longer side that times the aspect: radius 10,
// zoom 2 and an 800x400 viewport give halfW 10 and halfH 5.
bool obx::render::cameraMatrices(const GlGraphRenderingParameters &p, Mat4 &projection, Mat4 &view) {
  const Vector<int, 4> &vp = p.getViewport();
  if (vp[2] <= 0 || vp[3] <= 0)
    return false;
  const Camera &cam = p.getCamera();
  double radius = std::isfinite(cam.sceneRadius) && cam.sceneRadius > 0 ? cam.sceneRadius : 1.0;
  double zoom = std::isfinite(cam.zoomFactor) && cam.zoomFactor > 0 ? cam.zoomFactor : 1.0;
  double half = radius / zoom;
  double aspect = double(vp[2]) / double(vp[3]);
  double halfW = aspect >= 1 ? half * aspect : half;
  double halfH = aspect >= 1 ? half : half / aspect;
  Coord eyes = cam.eyes, center = cam.center;
  if (!finite(eyes) || !finite(center))
    eyes = Coord(0, 0, 10), center = Coord(0, 0, 0);
  // The eye distance places the depth range; when eye and centre coincide the radius stands in for
  // it.
  double dist = (eyes - center).norm();
  if (!(dist > 0))
    dist = radius;
  if (p.isViewOrtho()) {
    // Depth spans a hundred radii plus one unit on either side of the centre, measured from the
    // eye.
    projection = Mat4::ortho(-halfW, halfW, -halfH, halfH, dist - 100 * radius - 1, dist + 100 * radius + 1);
  } else {
    // The plane through the centre shows the same extent as the orthogonal projection.
    double nearPlane = std::max(dist * 1e-3, 1e-6);
    // nearPlane is a thousandth of the distance, at least 1e-6, and k shrinks the extents to that
    // plane: dist 10 gives near 0.01 and left -halfW * 0.001.
    double k = nearPlane / dist;
    projection = Mat4::frustum(-halfW * k, halfW * k, -halfH * k, halfH * k, nearPlane, dist + 100 * radius + 1);
  }
  // A non-finite up vector falls back to +y.
  view = lookAt(eyes, center, finite(cam.up) ? cam.up : Coord(0, 1, 0));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Properties of a drawn graph

template <class T> static T *findProperty(Graph *g, const std::string &name) {
  // Yields null unless the property returned is a T.
  return dynamic_cast<T *>(g->getProperty(name));
}

// The layout is looked up by the caller's name, every other property by a fixed name; any one not
// of the expected type ends up null.
void ViewProps::load(Graph *g, const std::string &layoutName) {
  graph = g;
  layout = findProperty<LayoutProperty>(g, layoutName);
  size = findProperty<SizeProperty>(g, "viewSize");
  color = findProperty<ColorProperty>(g, "viewColor");
  borderColor = findProperty<ColorProperty>(g, "viewBorderColor");
  labelColor = findProperty<ColorProperty>(g, "viewLabelColor");
  label = findProperty<StringProperty>(g, "viewLabel");
  texture = findProperty<StringProperty>(g, "viewTexture");
  shape = findProperty<IntegerProperty>(g, "viewShape");
  selection = findProperty<BooleanProperty>(g, "viewSelection");
  rotation = findProperty<DoubleProperty>(g, "viewRotation");
  metaGraph = findProperty<GraphProperty>(g, "viewMetaGraph");
}

// Fails on a non-finite centre, size or rotation; negative sizes are made positive, so size
// (-2,3,0) becomes (2,3,0).
bool obx::render::nodeBox(const ViewProps &props, node n, Coord &center, Size &size, double &rotation) {
  center = props.position(n);
  Size s = props.nodeSize(n);
  rotation = props.nodeRotation(n);
  if (!finite(center) || !finite(s) || !std::isfinite(rotation))
    return false;
  size = Size(std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2]));
  return true;
}

// Scales v so the larger of |x| and |y| becomes 0.5, which lands on the border of the unit square:
// (2,1) gives (0.5,0.25). The zero vector comes back as it is, with z set to 0.
Coord obx::render::squareAnchor(const Coord &v) {
  float m = std::max(std::fabs(v[0]), std::fabs(v[1]));
  if (m > 0)
    return Coord(v[0] * 0.5f / m, v[1] * 0.5f / m, 0);
  return Coord(v[0], v[1], 0);
}

Coord GlGraph::Impl::anchor(GlGraph &view, const ViewProps &props, node n, const Coord &towards) {
  Coord c;
  Size s;
  double rot;
  // Without a valid box the node's raw position is the anchor.
  if (!nodeBox(props, n, c, s, rot))
    return props.position(n);
  if (Glyph *glyph = view.getGlyph(props.nodeShape(n)))
    return glyph->getAnchor(c, towards, s, rot);
  // A plain box: the square rule, through the same frame as a glyph's.
  Coord v = towards - c;
  // The direction is turned into the node's unrotated frame by -rot degrees and divided by the
  // size so the box becomes the unit square; the anchor found there is scaled back and turned by
  // +rot.
  double a = -rot * M_PI / 180.0;
  Coord r(float(v[0] * std::cos(a) - v[1] * std::sin(a)), float(v[0] * std::sin(a) + v[1] * std::cos(a)), v[2]);
  // A box flat in x or y has no border to meet, so the centre is used.
  if (s[0] == 0 || s[1] == 0)
    return c;
  Coord local = squareAnchor(Coord(r[0] / s[0], r[1] / s[1], 0));
  local = Coord(local[0] * s[0], local[1] * s[1], 0);
  a = -a;
  return c + Coord(float(local[0] * std::cos(a) - local[1] * std::sin(a)),
                   float(local[0] * std::sin(a) + local[1] * std::cos(a)), 0);
}

// points becomes source anchor, bends, target anchor; each end aims at its nearest bend, or at the
// other node when there are none. Fails on non-finite positions or bends and on a loop without
// bends, which would collapse to a single point.
bool GlGraph::Impl::edgePolyline(GlGraph &view, const ViewProps &props, edge e, std::vector<Coord> &points) {
  points.clear();
  Graph *g = props.graph;
  node src = g->getEdgeSource(e), tgt = g->getEdgeTarget(e);
  Coord ps = props.position(src), pt = props.position(tgt);
  if (!finite(ps) || !finite(pt))
    return false;
  // A static empty list lets bends stay a reference when there is no layout property.
  static const std::vector<Coord> noBends;
  const std::vector<Coord> &bends = props.layout ? props.layout->getEdgeValue(e) : noBends;
  for (const Coord &b : bends)
    if (!finite(b))
      return false;
  if (src == tgt && bends.empty())
    return false;
  points.reserve(bends.size() + 2);
  points.push_back(anchor(view, props, src, bends.empty() ? pt : bends.front()));
  points.insert(points.end(), bends.begin(), bends.end());
  points.push_back(anchor(view, props, tgt, bends.empty() ? ps : bends.back()));
  return finite(points.front()) && finite(points.back());
}

// ---------------------------------------------------------------------------------------------
// The view

GlGraph::GlGraph() : d(new Impl(this)) {}

GlGraph::~GlGraph() {
  // Observers are called from a copy of the list, each only while still registered, so a callback
  // that removes itself or another observer does not disturb the loop.
  std::vector<GlGraphObserver *> observers = d->observers;
  for (GlGraphObserver *o : observers)
    if (std::find(d->observers.begin(), d->observers.end(), o) != d->observers.end())
      o->destroy(this);
  if (Graph *g = d->params.getGraph())
    g->removeGraphObserver(this);
  // Display lists and textures belong to a context; without one current they are left to it.
  if (QOpenGLContext::currentContext() != nullptr)
    releaseGlResources();
}

GlGraphRenderingParameters GlGraph::getRenderingParameters() const { return d->params; }

// Re-registers as an observer of the new graph, drops prepared arrays when anything they are built
// from changes, stores the parameters, then notifies camera observers last so they see the new
// camera.
void GlGraph::setRenderingParameters(const GlGraphRenderingParameters &parameters) {
  Graph *before = d->params.getGraph();
  Graph *after = parameters.getGraph();
  // Compared before the assignment below, which would make the two cameras equal.
  bool cameraMoved = parameters.getCamera() != d->params.getCamera();
  if (before != after) {
    if (before != nullptr)
      before->removeGraphObserver(this);
    if (after != nullptr)
      after->addGraphObserver(this);
  }
  // old refers to the stored parameters, so every comparison must happen before they are
  // overwritten.
  const GlGraphRenderingParameters &old = d->params;
  // What the prepared arrays are made of; the camera, viewport and labels are read each frame.
  if (before != after || old.getLayoutName() != parameters.getLayoutName() ||
      old.isEdge3D() != parameters.isEdge3D() || old.isEdgeColorInterpolate() != parameters.isEdgeColorInterpolate() ||
      old.isEdgeSizeInterpolate() != parameters.isEdgeSizeInterpolate() ||
      old.getTexturePath() != parameters.getTexturePath())
    d->dropPrepared();
  d->params = parameters;
  if (cameraMoved)
    notifyMoveCamera();
}

// Marks the prepared arrays out of date when a watched graph is destroyed, and stops observing it.
void PreparedWatcher::destroy(Graph *g) {
  stale = true;
  g->removeGraphObserver(this);
}

// Either switch invalidates the arrays so the next frame works from fresh state.
void GlGraph::setBatching(bool on) {
  d->batching = on;
  d->dropPrepared();
}

bool GlGraph::isBatching() const { return d->batching; }

void GlGraph::setCheapestDetail(bool on) { d->cheapest = on; }

bool GlGraph::isCheapestDetail() const { return d->cheapest; }

// Any destroyed graph drops the prepared arrays, since they are kept per drawn graph, nested ones
// included; only the displayed graph is also cleared from the parameters.
void GlGraph::destroy(Graph *g) {
  d->dropPrepared();
  if (g == d->params.getGraph()) {
    g->removeGraphObserver(this);
    d->params.setGraph(nullptr);
  }
}

Graph *GlGraph::getGraph() const { return d->params.getGraph(); }

const Camera &GlGraph::getCamera() const { return d->params.getCamera(); }

void GlGraph::setCamera(const Camera &camera) {
  d->params.setCamera(camera);
  notifyMoveCamera();
}

// Unlike setCamera, a viewport change notifies no observer.
void GlGraph::setViewport(int x, int y, int width, int height) { d->params.setViewport(x, y, width, height); }

void GlGraph::draw() {}

Color GlGraph::selectionColor() { return Color(255, 102, 255, 255); }

void GlGraph::addGlGraphObserver(GlGraphObserver *observer) {
  // Null and already registered observers are ignored.
  if (observer != nullptr && std::find(d->observers.begin(), d->observers.end(), observer) == d->observers.end())
    d->observers.push_back(observer);
}

void GlGraph::removeGlGraphObserver(GlGraphObserver *observer) {
  // Removes every occurrence; an unknown observer is a no-op.
  d->observers.erase(std::remove(d->observers.begin(), d->observers.end(), observer), d->observers.end());
}

void GlGraph::notifyDraw() {
  // The same copy-and-recheck walk as the destructor, so observers may unregister during draw.
  std::vector<GlGraphObserver *> observers = d->observers;
  for (GlGraphObserver *o : observers)
    if (std::find(d->observers.begin(), d->observers.end(), o) != d->observers.end())
      o->draw(this);
}

void GlGraph::notifyMoveCamera() {
  std::vector<GlGraphObserver *> observers = d->observers;
  for (GlGraphObserver *o : observers)
    if (std::find(d->observers.begin(), d->observers.end(), o) != d->observers.end())
      o->moveCamera(this);
}

// ---------------------------------------------------------------------------------------------
// Coordinates and camera moves

Coord GlGraph::worldToWidget(const Coord &world) const {
  // An empty viewport gives the origin and an unprojectable point gives NaNs. Normalised y maps to
  // GL window y, which grows upward, then is flipped within the viewport to widget y, which grows
  // downward; the returned z is the normalised depth.
  Mat4 proj, view;
  if (!cameraMatrices(d->params, proj, view))
    return Coord(0, 0, 0);
  double ndc[3];
  if (!(proj * view).project(world[0], world[1], world[2], ndc))
    return Coord(NAN, NAN, NAN);
  const Vector<int, 4> &vp = d->params.getViewport();
  double glY = vp[1] + (ndc[1] + 1) * vp[3] / 2;
  return Coord(float(vp[0] + (ndc[0] + 1) * vp[2] / 2), float(vp[1] + vp[3] - glY), float(ndc[2]));
}

bool GlGraph::widgetToWorld(double x, double y, double planeZ, Coord &world) const {
  // Unprojects the widget point at normalised depths -1 and +1 and intersects that ray with the
  // plane z = planeZ. Fails when the camera matrix is singular, the ray runs parallel to the
  // plane, or the result is not finite.
  Mat4 proj, view, inv;
  if (!cameraMatrices(d->params, proj, view) || !(proj * view).inverse(inv))
    return false;
  const Vector<int, 4> &vp = d->params.getViewport();
  // Viewport (0,0,800,600) and widget point (400,300) give nx 0, glY 300 and ny 0, the view
  // centre.
  double nx = 2 * (x - vp[0]) / vp[2] - 1;
  double glY = (vp[1] + vp[3]) - y;
  double ny = 2 * (glY - vp[1]) / vp[3] - 1;
  double nearP[3], farP[3];
  if (!inv.project(nx, ny, -1, nearP) || !inv.project(nx, ny, 1, farP))
    return false;
  double dz = farP[2] - nearP[2];
  if (std::fabs(dz) < 1e-12)
    return false;
  double t = (planeZ - nearP[2]) / dz;
  world = Coord(float(nearP[0] + t * (farP[0] - nearP[0])), float(nearP[1] + t * (farP[1] - nearP[1])), float(planeZ));
  return finite(world);
}

void GlGraph::translateCamera(double dx, double dy) {
  Camera cam = d->params.getCamera();
  Coord a, b;
  // The world point shown at (0,0) ends up shown at (dx,dy), because centre and eye move by a - b;
  // if either point cannot be unprojected the camera stays put.
  if (!widgetToWorld(0, 0, cam.center[2], a) || !widgetToWorld(dx, dy, cam.center[2], b))
    return;
  Coord shift = a - b;
  cam.center += shift;
  cam.eyes += shift;
  setCamera(cam);
}

void GlGraph::zoomAt(double factor, double x, double y) {
  if (!(factor > 0) || !std::isfinite(factor))
    return;
  Camera cam = d->params.getCamera();
  Coord before, after;
  bool known = widgetToWorld(x, y, cam.center[2], before);
  // The zoom factor is kept within [1e-6, 1e9].
  cam.zoomFactor = std::min(std::max(cam.zoomFactor * factor, 1e-6), 1e9);
  // Stored without notifying so widgetToWorld measures where (x,y) falls at the new zoom; shifting
  // by before - after keeps the world point under the cursor fixed, and setCamera then stores and
  // notifies once.
  d->params.setCamera(cam);
  if (known && widgetToWorld(x, y, cam.center[2], after)) {
    Coord shift = before - after;
    cam.center += shift;
    cam.eyes += shift;
  }
  setCamera(cam);
}

void GlGraph::centerOn(double x, double y) {
  // Shifts centre and eye together so the world point under (x,y) becomes the centre; nothing
  // happens when it cannot be unprojected.
  Camera cam = d->params.getCamera();
  Coord p;
  if (!widgetToWorld(x, y, cam.center[2], p))
    return;
  Coord shift = p - cam.center;
  cam.center += shift;
  cam.eyes += shift;
  setCamera(cam);
}

// ---------------------------------------------------------------------------------------------
// What glyphs read

ColorProperty *GlGraph::getNodeColorProperty() {
  // While props are current their colour property is used if present; with none current the
  // graph's viewColor is tried; otherwise a fallback property is returned, so this is never null.
  // Current props lacking a colour skip the graph lookup.
  if (d->current != nullptr && d->current->color != nullptr)
    return d->current->color;
  if (d->current == nullptr && getGraph() != nullptr)
    if (auto *c = dynamic_cast<ColorProperty *>(getGraph()->getProperty("viewColor")))
      return c;
  return &d->fallbackColor;
}

SizeProperty *GlGraph::getNodeSizeProperty() {
  // Unlike colour and texture, size has no fallback and may be null.
  if (d->current != nullptr)
    return d->current->size;
  return getGraph() ? dynamic_cast<SizeProperty *>(getGraph()->getProperty("viewSize")) : nullptr;
}

StringProperty *GlGraph::getNodeTextureProperty() {
  if (d->current != nullptr && d->current->texture != nullptr)
    return d->current->texture;
  if (d->current == nullptr && getGraph() != nullptr)
    if (auto *t = dynamic_cast<StringProperty *>(getGraph()->getProperty("viewTexture")))
      return t;
  return &d->fallbackTexture;
}

Glyph *GlGraph::getGlyph(int id) {
  auto it = d->glyphs.find(id);
  if (it != d->glyphs.end())
    return it->second.get();
  // Every id's result is cached, null included, so an unknown id asks the factory only once until
  // the glyphs are cleared.
  GlyphFactory *factory = GlyphFactory::getFactoryById(id);
  Glyph *glyph = factory ? factory->createPluginObject(&d->glyphContext) : nullptr;
  d->glyphs[id].reset(glyph);
  return glyph;
}

bool GlGraph::activateTexture(const std::string &name) {
  if (name.empty())
    return false;
  // Each name loads once: relative names are tried under the texture folder first, then as given.
  // A failed load is cached as id 0, so it is not retried and returns false until the textures are
  // released.
  auto it = d->textures.find(name);
  if (it == d->textures.end()) {
    QImage image;
    const std::string &folder = d->params.getTexturePath();
    if (!folder.empty() && name[0] != '/')
      image.load(QString::fromStdString(folder + name));
    if (image.isNull())
      image.load(QString::fromStdString(name));
    GLuint id = 0;
    if (!image.isNull()) {
      // OpenGL rows run from the bottom up. Qt 6.9 names the flip flipped, and later releases
      // deprecate mirrored.
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
      image = image.convertToFormat(QImage::Format_RGBA8888).flipped(Qt::Vertical);
#else
      image = image.convertToFormat(QImage::Format_RGBA8888).mirrored();
#endif
      // Client pixel-store state is saved, set to unpadded 4-byte-aligned RGBA rows for this
      // upload, then restored for later uploads.
      glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.constBits());
      glPopClientAttrib();
    }
    it = d->textures.emplace(name, id).first;
  }
  if (it->second == 0)
    return false;
  glBindTexture(GL_TEXTURE_2D, it->second);
  // GL_REPLACE shows the texture's colours without the current colour or lighting.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  return true;
}

void GlGraph::desactivateTexture() { glDisable(GL_TEXTURE_2D); }

// Needs the owning context current; entries with id 0 are failed loads with no texture to delete.
void GlGraph::releaseGlResources() {
  d->glyphs.clear();
  d->dropPrepared();
  for (auto &t : d->textures)
    if (t.second != 0)
      glDeleteTextures(1, &t.second);
  d->textures.clear();
}
