// Drawing of GlGraph: the fixed-function pass over the graph and its meta-nodes, then the labels.
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "GlGraphImpl.h"
#include <ombrix/ForEach.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/Graph.h>
#include <ombrix/OmbrixLib.h>

using namespace obx;
using namespace obx::render;

namespace {

/// Meta-nodes nested deeper than this are drawn as their box only.
const unsigned int maxNesting = 256;
/// Labels whose 12-unit font would be smaller than this many pixels are not painted.
const double minLabelPixels = 4;
/// The inside of a meta-node smaller than this many pixels is not drawn.
const double minInnerPixels = 2;
/// Labels up to this many pixels high are painted straight on the GL device; larger ones are
/// rasterised into an image of their part inside the view (the GL paint engine's text path stops
/// drawing beyond its glyph cache sizes), so their cost is bounded by the view whatever the zoom.
const double directLabelPixels = 40;
/// The rasterised labels of one frame cover at most this many views' worth of pixels, the topmost
/// first: a network whose nodes all share one spot (imported, not yet drawn) stacks thousands of
/// view-sized labels whose ink would be one blot anyway, and each costs a view-sized image.
const double rasterLabelViews = 16;
/// Font size of labels, in world units (the size "Fit to label" measures with).
const double labelUnits = 12;

struct DrawJob {
  Graph *graph;
  Mat4 model; // this graph's coordinates to the displayed graph's
  unsigned int depth;
  int parent; // index of the job that holds the meta-node, -1 for the displayed graph
};

struct Frame {
  Mat4 pv; // projection * view
  Vector<int, 4> viewport;

  bool toWidget(const Mat4 &pvm, const Coord &c, double &x, double &y) const {
    double ndc[3];
    if (!pvm.project(c[0], c[1], c[2], ndc))
      return false;
    x = viewport[0] + (ndc[0] + 1) * viewport[2] / 2;
    y = viewport[3] - (ndc[1] + 1) * viewport[3] / 2;
    return std::isfinite(x) && std::isfinite(y);
  }
  /// Whether a ball of the radius around c can show in the viewport (true when it cannot be told).
  bool visible(const Mat4 &pvm, const Coord &c, double radius) const {
    double x, y;
    if (!toWidget(pvm, c, x, y))
      return true;
    double r = pixelsPerUnit(pvm, c) * radius + 2;
    return x + r >= viewport[0] && x - r <= viewport[0] + viewport[2] && y + r >= 0 && y - r <= viewport[3];
  }
  /// Whether the box around the points can show in the viewport (true when it cannot be told).
  bool visible(const Mat4 &pvm, const std::vector<Coord> &points, double marginPixels) const {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const Coord &p : points) {
      double x, y;
      if (!toWidget(pvm, p, x, y))
        return true;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return x1 + marginPixels >= viewport[0] && x0 - marginPixels <= viewport[0] + viewport[2] &&
           y1 + marginPixels >= 0 && y0 - marginPixels <= viewport[3];
  }
  /// Widget pixels per unit of the model's x axis at c.
  double pixelsPerUnit(const Mat4 &pvm, const Coord &c) const {
    double x0, y0, x1, y1;
    if (!toWidget(pvm, c, x0, y0) || !toWidget(pvm, c + Coord(1, 0, 0), x1, y1))
      return 0;
    return std::hypot(x1 - x0, y1 - y0);
  }
};

/// The state every frame starts from, apart from the viewport and the clear.
void drawingState() {
  QOpenGLFunctions *f = QOpenGLContext::currentContext()->functions();
  // QPainter leaves its program, buffers and texture unit behind.
  f->glUseProgram(0);
  f->glBindBuffer(GL_ARRAY_BUFFER, 0);
  f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  f->glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // A white light from the viewer, no ambient light: a face towards the viewer shows its
  // material colour exactly.
  const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, towardsViewer[4] = {0, 0, 1, 0};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
  glLightfv(GL_LIGHT0, GL_AMBIENT, black);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, black);
  glEnable(GL_LIGHT0);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Painter's order: later elements cover earlier ones; hidden faces of one glyph are culled.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_POLYGON_STIPPLE);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void resetState(const GlGraphRenderingParameters &p, double dpr) {
  drawingState();
  const Vector<int, 4> &vp = p.getViewport();
  glViewport(int(std::lround(vp[0] * dpr)), int(std::lround(vp[1] * dpr)), int(std::lround(vp[2] * dpr)),
             int(std::lround(vp[3] * dpr)));
  const Color &bg = p.getBackgroundColor();
  glClearColor(bg.getRGL(), bg.getGGL(), bg.getBGL(), bg.getAGL());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

/// What renderScene leaves behind for the labels' painter.
void endState() {
  glDisable(GL_TEXTURE_2D);
  // The labels' painter draws after this pass and does not reset culling or lighting: culled, its
  // images would not show.
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glLineWidth(1);
}

void unitOutline() {
  glBegin(GL_LINE_LOOP);
  glVertex3f(-0.5f, -0.5f, 0);
  glVertex3f(0.5f, -0.5f, 0);
  glVertex3f(0.5f, 0.5f, 0);
  glVertex3f(-0.5f, 0.5f, 0);
  glEnd();
}

/// What the view draws for an id that no glyph has: a filled box with its border.
void plainBox(const Color &color, const Color &border) {
  glDisable(GL_LIGHTING);
  glColor4ub(color[0], color[1], color[2], color[3]);
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);
  glVertex3f(-0.5f, -0.5f, 0);
  glVertex3f(0.5f, -0.5f, 0);
  glVertex3f(0.5f, 0.5f, 0);
  glVertex3f(-0.5f, 0.5f, 0);
  glEnd();
  glLineWidth(1);
  glColor4ub(border[0], border[1], border[2], border[3]);
  unitOutline();
  glEnable(GL_LIGHTING);
}

Color mix(const Color &a, const Color &b, double t) {
  Color r;
  for (unsigned int i = 0; i < 4; ++i)
    r[i] = static_cast<unsigned char>(std::lround(a[i] + (double(b[i]) - a[i]) * t));
  return r;
}

/// Cumulative lengths along a polyline, normalised to 0..1.
void polylineFractions(const std::vector<Coord> &pts, std::vector<double> &t) {
  t.assign(pts.size(), 0);
  double total = 0;
  for (size_t i = 1; i < pts.size(); ++i)
    t[i] = total += (pts[i] - pts[i - 1]).norm();
  for (double &v : t)
    v = total > 0 ? v / total : 0;
}

/// The two sides of a flat band at point i of a polyline: half the width there (w0 at the start,
/// w1 at the end) to each side, across the direction of the polyline at that point.
void bandSides(const std::vector<Coord> &pts, const std::vector<double> &t, size_t i, double w0, double w1,
               Coord &left, Coord &right) {
  Coord dir = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
  if (i > 0 && i + 1 < pts.size())
    dir = pts[i + 1] - pts[i - 1];
  const double len = std::hypot(dir[0], dir[1]);
  const double nx = len > 0 ? -dir[1] / len : 0, ny = len > 0 ? dir[0] / len : 0;
  const double half = (w0 + (w1 - w0) * t[i]) / 2;
  left = Coord(float(pts[i][0] + nx * half), float(pts[i][1] + ny * half), pts[i][2]);
  right = Coord(float(pts[i][0] - nx * half), float(pts[i][1] - ny * half), pts[i][2]);
}

/// A flat band of the given widths (start, end) along the polyline in the plane z.
void band(const std::vector<Coord> &pts, const std::vector<double> &t, const Color &c0, const Color &c1,
          double w0, double w1) {
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < pts.size(); ++i) {
    Coord left, right;
    bandSides(pts, t, i, w0, w1, left, right);
    Color c = mix(c0, c1, t[i]);
    glColor4ub(c[0], c[1], c[2], c[3]);
    glVertex3f(left[0], left[1], left[2]);
    glVertex3f(right[0], right[1], right[2]);
  }
  glEnd();
}

QFont labelFont(const std::string &folder) {
  static std::map<std::string, QString> families;
  std::string file = (folder.empty() ? OmbrixLibDir + "obx/bitmaps/" : folder) + "font.ttf";
  auto it = families.find(file);
  if (it == families.end()) {
    int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
    QString family = id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    it = families.emplace(file, family).first;
  }
  QFont font = it->second.isEmpty() ? QFont() : QFont(it->second);
  font.setPixelSize(int(labelUnits));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

} // namespace

namespace obx {

/// One frame of the fixed-function pass.
struct GlGraphPainter {
  GlGraphPainter(GlGraph &v, GlGraph::Impl &impl, const Frame &f, const Mat4 &viewM)
      : view(v), d(impl), frame(f), viewMatrix(viewM) {}
  GlGraph &view;
  GlGraph::Impl &d;
  Frame frame;
  Mat4 viewMatrix;
  std::vector<Coord> points;
  std::vector<double> fractions;
  struct LineVertex {
    Coord position;
    Color color;
  };
  /// Line segments of the edges of one graph by line width, kept between graphs for their storage.
  std::map<float, std::vector<LineVertex>> lines;

  void addLabel(const std::string &text, const Mat4 &pvm, const Coord &at, const Color &color, double lift) {
    if (text.empty())
      return;
    double x, y;
    double ppu = frame.pixelsPerUnit(pvm, at);
    if (labelUnits * ppu < minLabelPixels || !frame.toWidget(pvm, at, x, y))
      return;
    d.labels.push_back(LabelItem{text, x, y - lift * ppu, ppu, color});
  }

  /// An edge's end colours, its line width and, for bands, its width at either end: the same for
  /// the per-edge and the prepared passes.
  struct EdgeStyle {
    Color c0, c1;
    double width, w0, w1;
  };
  /// The line width an edge is batched under: its own, kept within what GL lines draw.
  static float batchWidth(double width) { return float(std::min(std::max(width, 1.0), 10.0)); }
  EdgeStyle edgeStyle(const ViewProps &props, edge e) const {
    const GlGraphRenderingParameters &p = d.params;
    const node src = props.graph->getEdgeSource(e), tgt = props.graph->getEdgeTarget(e);
    EdgeStyle st;
    if (props.edgeSelected(e)) {
      st.c0 = st.c1 = GlGraph::selectionColor();
    } else if (p.isEdgeColorInterpolate()) {
      st.c0 = props.nodeColor(src);
      st.c1 = props.nodeColor(tgt);
    } else {
      st.c0 = st.c1 = props.edgeColor(e);
    }
    Size size = props.edgeSize(e);
    st.width = std::isfinite(size[0]) ? std::fabs(size[0]) : 1.0;
    st.w0 = st.w1 = st.width;
    if (p.isEdge3D() && p.isEdgeSizeInterpolate()) {
      Size s0 = props.nodeSize(src), s1 = props.nodeSize(tgt);
      double w0 = std::min(std::fabs(s0[0]), std::fabs(s0[1])) / 8;
      double w1 = std::min(std::fabs(s1[0]), std::fabs(s1[1])) / 8;
      if (std::isfinite(w0) && std::isfinite(w1)) {
        st.w0 = w0;
        st.w1 = w1;
      }
    }
    return st;
  }

  void drawEdges(const ViewProps &props, const DrawJob &job) {
    const GlGraphRenderingParameters &p = d.params;
    Mat4 pvm = frame.pv * job.model;
    Graph *g = props.graph;
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    edge e;
    forEach (e, g->getAllEdges()) {
      if (!d.edgePolyline(view, props, e, points) || !frame.visible(pvm, points, 20))
        continue;
      EdgeStyle st = edgeStyle(props, e);
      const Color &c0 = st.c0, &c1 = st.c1;
      double width = st.width;
      polylineFractions(points, fractions);
      if (p.isEdge3D()) {
        band(points, fractions, c0, c1, st.w0, st.w1);
      } else {
        // Lines of one width go out together, one draw call per width.
        std::vector<LineVertex> &batch = lines[batchWidth(width)];
        for (size_t i = 0; i + 1 < points.size(); ++i)
          for (size_t k = i; k <= i + 1; ++k)
            batch.push_back(LineVertex{points[k], mix(c0, c1, fractions[k])});
      }
      if (p.isViewArrow())
        drawArrow(pvm, c1, std::max(width, 1.0));
      if (p.isViewEdgeLabel() && props.label != nullptr) {
        const std::string &text = props.label->getEdgeValue(e);
        if (!text.empty())
          addLabel(text, pvm, polylineMiddle(), props.edgeLabelColor(e), 0);
      }
    }
    // Wider lines last: highlighted edges lie over plain ones.
    for (auto &batch : lines) {
      if (batch.second.empty())
        continue;
      glLineWidth(batch.first);
      glBegin(GL_LINES);
      for (const LineVertex &v : batch.second) {
        glColor4ub(v.color[0], v.color[1], v.color[2], v.color[3]);
        glVertex3f(v.position[0], v.position[1], v.position[2]);
      }
      glEnd();
      batch.second.clear();
    }
    glLineWidth(1);
    glEnable(GL_LIGHTING);
  }

  /// A head at the end of the polyline just drawn, a few pixels long whatever the zoom.
  void drawArrow(const Mat4 &pvm, const Color &color, double lineWidth) {
    const Coord &tip = points.back(), &before = points[points.size() - 2];
    Coord dir = tip - before;
    double len = std::hypot(dir[0], dir[1]);
    double ppu = frame.pixelsPerUnit(pvm, tip);
    if (!(len > 0) || !(ppu > 0))
      return;
    double headLength = std::max(8.0, 3 * lineWidth) / ppu;
    double ux = dir[0] / len, uy = dir[1] / len;
    glColor4ub(color[0], color[1], color[2], color[3]);
    glBegin(GL_TRIANGLES);
    glVertex3f(tip[0], tip[1], tip[2]);
    glVertex3d(tip[0] - ux * headLength - uy * headLength / 3, tip[1] - uy * headLength + ux * headLength / 3, tip[2]);
    glVertex3d(tip[0] - ux * headLength + uy * headLength / 3, tip[1] - uy * headLength - ux * headLength / 3, tip[2]);
    glEnd();
  }

  /// Draws one node; answers the job of its inside when it is a meta-node to open.
  bool drawNode(const ViewProps &props, const DrawJob &job, int jobIndex, std::vector<DrawJob> &jobs, node n,
                DrawJob &inner) {
    Coord c;
    Size s;
    double rot;
    if (!nodeBox(props, n, c, s, rot) || s[0] == 0 || s[1] == 0)
      return false;
    // Out of sight: neither the node nor its inside is drawn.
    Mat4 pvm = frame.pv * job.model;
    if (!frame.visible(pvm, c, 0.5 * s.norm()))
      return false;
    drawNodeShape(props, n, c, s, rot);
    Graph *metaGraph = props.nodeMetaGraph(n);
    nodeLabel(props, pvm, n, c, s, metaGraph);
    return metaGraph != nullptr && innerJob(job, jobIndex, jobs, metaGraph, c, s, rot, inner);
  }

  /// The node's own calls: its glyph (or plain box) in its box, then its selection outline.
  void drawNodeShape(const ViewProps &props, node n, const Coord &c, const Size &s, double rot) {
    glPushMatrix();
    glTranslatef(c[0], c[1], c[2]);
    if (rot != 0)
      glRotated(rot, 0, 0, 1);
    glScalef(s[0], s[1], s[2] == 0 ? 1.0f : s[2]);
    // Every glyph starts from the same state, whatever the previous one left.
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glLineWidth(1);
    if (Glyph *glyph = view.getGlyph(props.nodeShape(n)))
      glyph->draw(n);
    else
      plainBox(props.nodeColor(n), props.nodeBorderColor(n));
    if (props.nodeSelected(n)) {
      glDisable(GL_LIGHTING);
      glDisable(GL_TEXTURE_2D);
      glLineWidth(3);
      Color sel = GlGraph::selectionColor();
      glColor4ub(sel[0], sel[1], sel[2], sel[3]);
      unitOutline();
      glLineWidth(1);
      glEnable(GL_LIGHTING);
    }
    glPopMatrix();
  }

  void nodeLabel(const ViewProps &props, const Mat4 &pvm, node n, const Coord &c, const Size &s, Graph *metaGraph) {
    const GlGraphRenderingParameters &p = d.params;
    if (props.label != nullptr && (metaGraph != nullptr ? p.isViewMetaLabel() : p.isViewNodeLabel())) {
      const std::string &text = props.label->getNodeValue(n);
      if (metaGraph == nullptr)
        addLabel(text, pvm, c, props.nodeLabelColor(n), 0);
      else // above the box, clear of the inside
        addLabel(text, pvm, c + Coord(0, s[1] / 2, 0), props.nodeLabelColor(n), labelUnits * 0.7);
    }
  }

  /// The job that draws sub-graph sub inside the box (c, s, rot) of a node of the job's graph.
  bool innerJob(const DrawJob &job, int jobIndex, const std::vector<DrawJob> &jobs, Graph *sub, const Coord &c,
                const Size &s, double rot, DrawJob &inner) {
    if (job.depth + 1 > maxNesting || sub->nbNodes() == 0)
      return false;
    // A graph inside itself would be drawn forever.
    for (int j = jobIndex; j >= 0; j = jobs[j].parent)
      if (jobs[j].graph == sub)
        return false;
    Mat4 pvm = frame.pv * job.model;
    if (frame.pixelsPerUnit(pvm, c) * std::max(s[0], s[1]) < minInnerPixels)
      return false;
    ViewProps subProps;
    subProps.load(sub, d.params.getLayoutName());
    Coord lo, hi;
    if (!boundingBox(subProps, lo, hi))
      return false;
    double bw = double(hi[0]) - lo[0], bh = double(hi[1]) - lo[1];
    double k = 1;
    if (bw > 0 && bh > 0)
      k = std::min(s[0] / bw, s[1] / bh);
    else if (bw > 0)
      k = s[0] / bw;
    else if (bh > 0)
      k = s[1] / bh;
    if (!std::isfinite(k) || !(k > 0))
      return false;
    Coord mid = (lo + hi) / 2.0f;
    inner.graph = sub;
    inner.model = job.model * Mat4::translation(c[0], c[1], c[2]) * Mat4::rotationZ(rot) * Mat4::scaling(k, k, k) *
                  Mat4::translation(-double(mid[0]), -double(mid[1]), -double(mid[2]));
    inner.depth = job.depth + 1;
    inner.parent = jobIndex;
    return true;
  }

  // -------------------------------------------------------------------------------------------
  // Batched drawing

  /// Node indices of the current run of batched nodes, by what they draw.
  std::vector<unsigned int> boxFills, polygonFills, dots, boxOutlines, selected;
  std::map<float, std::vector<unsigned int>> polygonOutlines;
  NodeRecord::Kind runKind = NodeRecord::Glyph;
  VertexArrays arrows;

  static bool sameProps(const ViewProps &a, const ViewProps &b) {
    return a.graph == b.graph && a.layout == b.layout && a.size == b.size && a.color == b.color &&
           a.borderColor == b.borderColor && a.labelColor == b.labelColor && a.label == b.label &&
           a.texture == b.texture && a.shape == b.shape && a.selection == b.selection && a.rotation == b.rotation &&
           a.metaGraph == b.metaGraph;
  }

  /// The prepared arrays of the props' graph, made now when missing or out of date.
  PreparedGraph &prepared(const ViewProps &props) {
    d.checkPrepared();
    auto it = d.prepared.find(props.graph);
    if (it != d.prepared.end()) {
      if (sameProps(it->second.props, props))
        return it->second;
      // A rendering property appeared or went away: everything is made anew.
      d.dropPrepared();
    }
    if (d.watcher == nullptr)
      d.watcher.reset(new PreparedWatcher);
    PreparedGraph &pg = d.prepared[props.graph];
    pg.props = props;
    prepare(pg);
    return pg;
  }

  static Coord boxPoint(const Coord &c, const Size &s, double cosA, double sinA, double ux, double uy) {
    double x = ux * s[0], y = uy * s[1];
    return Coord(float(c[0] + x * cosA - y * sinA), float(c[1] + x * sinA + y * cosA), c[2]);
  }

  /// The nodes' arrays; the edges' wait for the first frame that shows them (a network first
  /// shown without its edges may never need them).
  void prepare(PreparedGraph &pg) {
    watchForChanges(pg);
    const GlGraph::Impl::Current restore(d, &pg.props);
    prepareNodes(pg);
  }

  void prepareEdges(PreparedGraph &pg) {
    if (pg.edgesPrepared)
      return;
    pg.edgesPrepared = true;
    const GlGraph::Impl::Current restore(d, &pg.props);
    edge e;
    forEach (e, pg.props.graph->getAllEdges())
      prepareEdge(pg, e);
  }

  /// The watcher hears of every change to the graph or to a property the arrays were made from,
  /// so that out-of-date arrays are made anew before they are drawn.
  void watchForChanges(PreparedGraph &pg) {
    const ViewProps &props = pg.props;
    PreparedWatcher *watcher = d.watcher.get();
    props.graph->addGraphObserver(watcher);
    for (PropertyInterface *property :
         std::initializer_list<PropertyInterface *>{props.layout, props.size, props.color, props.borderColor,
                                                    props.labelColor, props.label, props.texture, props.shape,
                                                    props.selection, props.rotation, props.metaGraph})
      if (property != nullptr)
        property->addObserver(watcher);
  }

  /// A record and the box, outline and centre vertices of every node with a box, the polygon
  /// vertices of flat glyphs; then the covered nodes hidden, the mean extent and the centroid.
  void prepareNodes(PreparedGraph &pg) {
    const ViewProps &props = pg.props;
    Graph *g = props.graph;
    std::vector<Coord> corners;
    std::vector<bool> opaque;
    double extentSum = 0, sx = 0, sy = 0, sz = 0;
    size_t count = g->nbNodes();
    pg.nodes.reserve(count);
    pg.boxFill.reserve(6 * count);
    pg.boxOutline.reserve(8 * count);
    pg.centers.reserve(count);
    node n;
    forEach (n, g->getAllNodes()) {
      NodeRecord r;
      if (!nodeBox(props, n, r.center, r.size, r.rotation) || r.size[0] == 0 || r.size[1] == 0)
        continue;
      r.n = n;
      r.radius = 0.5f * r.size.norm();
      r.extent = std::max(r.size[0], r.size[1]);
      r.metaGraph = props.nodeMetaGraph(n);
      r.fill = r.fillCount = r.outline = r.outlineCount = 0;
      r.outlineWidth = 0;
      r.hidden = false;
      double a = r.rotation * M_PI / 180.0, cosA = std::cos(a), sinA = std::sin(a);
      Color color = props.nodeColor(n), border = props.nodeBorderColor(n);
      addBoxVertices(pg, r, cosA, sinA, color, border);

      Glyph *glyph = view.getGlyph(props.nodeShape(n));
      unsigned char polygonAlpha = 0;
      float width = 0;
      Color outlineColor;
      if (glyph == nullptr) {
        r.kind = NodeRecord::Box;
      } else if (glyph->flatPolygon(n, corners, width, outlineColor) && corners.size() >= 3) {
        r.kind = NodeRecord::Polygon;
        polygonAlpha = addPolygonVertices(pg, r, corners, cosA, sinA, width, outlineColor);
      } else {
        r.kind = NodeRecord::Glyph;
      }
      pg.nodes.push_back(r);
      opaque.push_back(r.kind == NodeRecord::Box ? color[3] == 255 && border[3] == 255
                                                 : r.kind == NodeRecord::Polygon && polygonAlpha == 255 &&
                                                       (width == 0 || outlineColor[3] == 255));
      extentSum += r.extent;
      sx += r.center[0], sy += r.center[1], sz += r.center[2];
    }
    hideCovered(pg, opaque);
    if (!pg.nodes.empty()) {
      double k = 1.0 / double(pg.nodes.size());
      pg.meanExtent = extentSum * k;
      pg.centroid = Coord(float(sx * k), float(sy * k), float(sz * k));
    }
  }

  /// The node's turned box: two fill triangles, four outline segments and its centre. Every node
  /// gets them, whatever it is drawn with: a node under a pixel is drawn as a dot and the cheapest
  /// mode draws every node as its box, both indexed by the node's place.
  static void addBoxVertices(PreparedGraph &pg, const NodeRecord &r, double cosA, double sinA, const Color &color,
                             const Color &border) {
    static const double unit[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    Coord q[4];
    for (int k = 0; k < 4; ++k)
      q[k] = boxPoint(r.center, r.size, cosA, sinA, unit[k][0], unit[k][1]);
    for (int k : {0, 1, 2, 0, 2, 3})
      pg.boxFill.add(q[k], color);
    for (int k = 0; k < 4; ++k) {
      pg.boxOutline.add(q[k], border);
      pg.boxOutline.add(q[(k + 1) % 4], border);
    }
    pg.centers.add(r.center, color);
  }

  /// A flat glyph's polygon (corners in the unit box) as a fan of front and back triangles and,
  /// when it has an outline, its segments; the record keeps where they lie. Answers the fill's
  /// alpha.
  unsigned char addPolygonVertices(PreparedGraph &pg, NodeRecord &r, const std::vector<Coord> &corners, double cosA,
                                   double sinA, float width, const Color &outlineColor) {
    Color fill = view.getNodeColorProperty()->getNodeValue(r.n);
    std::vector<Coord> world;
    for (const Coord &corner : corners)
      world.push_back(boxPoint(r.center, r.size, cosA, sinA, corner[0], corner[1]));
    r.fill = pg.polygonFill.size();
    for (size_t k = 1; k + 1 < world.size(); ++k)
      for (size_t v : {size_t(0), k, k + 1})
        pg.polygonFill.add(world[v], fill, 1.0f);
    // The back face turns the other way.
    for (size_t k = 1; k + 1 < world.size(); ++k)
      for (size_t v : {size_t(0), k + 1, k})
        pg.polygonFill.add(world[v], fill, -1.0f);
    r.fillCount = pg.polygonFill.size() - r.fill;
    r.outline = pg.polygonOutline.size();
    if (width > 0)
      for (size_t k = 0; k < world.size(); ++k) {
        pg.polygonOutline.add(world[k], outlineColor);
        pg.polygonOutline.add(world[(k + 1) % world.size()], outlineColor);
      }
    r.outlineCount = pg.polygonOutline.size() - r.outline;
    r.outlineWidth = width;
    return fill[3];
  }

  /// The edge's polyline as a 3D band or as lines batched by width, and its end for the arrow
  /// and the label; an edge without a drawable polyline is left out.
  void prepareEdge(PreparedGraph &pg, edge e) {
    const ViewProps &props = pg.props;
    if (!d.edgePolyline(view, props, e, points))
      return;
    EdgeStyle st = edgeStyle(props, e);
    const Color &c0 = st.c0, &c1 = st.c1;
    double width = st.width;
    polylineFractions(points, fractions);
    if (d.params.isEdge3D()) {
      bandTriangles(pg.bands, c0, c1, st.w0, st.w1);
      addSegments(pg.bandCentres, c0, c1);
    } else {
      addSegments(pg.lines[batchWidth(width)], c0, c1);
    }
    PreparedGraph::EdgeEnd end;
    end.e = e;
    end.before = points[points.size() - 2];
    end.tip = points.back();
    end.color = c1;
    end.width = float(std::max(width, 1.0));
    end.middle = polylineMiddle();
    pg.edgeEnds.push_back(end);
  }

  /// The point halfway along the polyline in points (by its fractions), where the label goes.
  Coord polylineMiddle() const {
    size_t i = 1;
    while (i + 1 < points.size() && fractions[i] < 0.5)
      ++i;
    double span = fractions[i] - fractions[i - 1];
    double t = span > 0 ? (0.5 - fractions[i - 1]) / span : 0;
    return points[i - 1] + (points[i] - points[i - 1]) * float(t);
  }

  /// Marks the nodes that a later opaque node of the same box, kind and outline covers pixel for
  /// pixel (an imported network before drawing stacks every node on one place): they would cost
  /// a fill of their whole box each and change nothing. Selected nodes and meta-nodes are kept.
  static void hideCovered(PreparedGraph &pg, const std::vector<bool> &opaque) {
    struct Key {
      float v[7];
      int kind;
      bool operator==(const Key &o) const {
        return kind == o.kind && std::equal(std::begin(v), std::end(v), std::begin(o.v));
      }
    };
    struct Hash {
      size_t operator()(const Key &k) const {
        size_t h = std::hash<int>()(k.kind);
        for (float f : k.v)
          h = h * 1000003u ^ std::hash<float>()(f);
        return h;
      }
    };
    std::unordered_set<Key, Hash> covering;
    const ViewProps &props = pg.props;
    for (size_t i = pg.nodes.size(); i-- > 0;) {
      NodeRecord &r = pg.nodes[i];
      if (r.kind == NodeRecord::Glyph || r.metaGraph != nullptr || props.nodeSelected(r.n))
        continue;
      Key key{{r.center[0], r.center[1], r.center[2], r.size[0], r.size[1], float(r.rotation), r.outlineWidth},
              int(r.kind)};
      if (covering.count(key) != 0)
        r.hidden = true;
      else if (opaque[i])
        covering.insert(key);
    }
  }

  /// The segments of the polyline in points, coloured along it.
  void addSegments(VertexArrays &out, const Color &c0, const Color &c1) {
    for (size_t i = 0; i + 1 < points.size(); ++i)
      for (size_t k = i; k <= i + 1; ++k)
        out.add(points[k], mix(c0, c1, fractions[k]));
  }

  /// The band that band() draws along points, as triangles of the same quads.
  void bandTriangles(VertexArrays &out, const Color &c0, const Color &c1, double w0, double w1) {
    Coord left[2], right[2];
    Color colour[2];
    for (size_t i = 0; i < points.size(); ++i) {
      int k = i % 2;
      colour[k] = mix(c0, c1, fractions[i]);
      bandSides(points, fractions, i, w0, w1, left[k], right[k]);
      if (i == 0)
        continue;
      int j = 1 - k;
      // The strip's quad (left j, right j, right k, left k).
      out.add(left[j], colour[j]);
      out.add(right[j], colour[j]);
      out.add(right[k], colour[k]);
      out.add(left[j], colour[j]);
      out.add(right[k], colour[k]);
      out.add(left[k], colour[k]);
    }
  }

  // The prepared arrays go to OpenGL as one primitive batch per call, vertex after vertex: on
  // Mesa's software renderer this measured several times cheaper for the calling thread than
  // handing it the same arrays as client-side vertex arrays (which it copies into a fresh
  // upload buffer at every draw call), and it leaves no array state behind.
  static void vertex(const VertexArrays &v, unsigned int i, bool colours, bool normals) {
    if (colours)
      glColor4ubv(v.rgba.data() + 4 * size_t(i));
    if (normals)
      glNormal3fv(v.normals.data() + 3 * size_t(i));
    glVertex3fv(v.xyz.data() + 3 * size_t(i));
  }

  static void drawArrays(GLenum mode, const VertexArrays &v) {
    if (v.size() == 0)
      return;
    glBegin(mode);
    for (unsigned int i = 0; i < v.size(); ++i)
      vertex(v, i, true, false);
    glEnd();
  }

  static void drawIndexed(GLenum mode, const VertexArrays &v, const std::vector<unsigned int> &indices,
                          bool colours = true, bool normals = false) {
    if (indices.empty())
      return;
    glBegin(mode);
    for (unsigned int i : indices)
      vertex(v, i, colours, normals);
    glEnd();
  }

  void drawPreparedEdges(const PreparedGraph &pg, const Mat4 &pvm, bool cheap) {
    const GlGraphRenderingParameters &p = d.params;
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (!cheap) {
      drawArrays(GL_TRIANGLES, pg.bands);
      if (p.isViewArrow()) {
        arrows.clear();
        for (const PreparedGraph::EdgeEnd &end : pg.edgeEnds)
          arrowHead(arrows, pvm, end);
        drawArrays(GL_TRIANGLES, arrows);
      }
    } else {
      glLineWidth(1);
      drawArrays(GL_LINES, pg.bandCentres);
    }
    // Wider lines last: highlighted edges lie over plain ones.
    for (const auto &batch : pg.lines) {
      glLineWidth(cheap ? 1.0f : batch.first);
      drawArrays(GL_LINES, batch.second);
    }
    glLineWidth(1);
    glEnable(GL_LIGHTING);
    if (p.isViewEdgeLabel() && pg.props.label != nullptr && !d.cheapest)
      for (const PreparedGraph::EdgeEnd &end : pg.edgeEnds) {
        const std::string &text = pg.props.label->getEdgeValue(end.e);
        if (!text.empty())
          addLabel(text, pvm, end.middle, pg.props.edgeLabelColor(end.e), 0);
      }
  }

  /// The head that drawArrow draws, as a triangle of the arrays.
  void arrowHead(VertexArrays &out, const Mat4 &pvm, const PreparedGraph::EdgeEnd &end) {
    const Coord &tip = end.tip;
    Coord dir = tip - end.before;
    double len = std::hypot(dir[0], dir[1]);
    double ppu = frame.pixelsPerUnit(pvm, tip);
    if (!(len > 0) || !(ppu > 0))
      return;
    double headLength = std::max(8.0, 3.0 * end.width) / ppu;
    double ux = dir[0] / len, uy = dir[1] / len;
    out.add(tip, end.color);
    out.add(Coord(float(tip[0] - ux * headLength - uy * headLength / 3),
                  float(tip[1] - uy * headLength + ux * headLength / 3), tip[2]),
            end.color);
    out.add(Coord(float(tip[0] - ux * headLength + uy * headLength / 3),
                  float(tip[1] - uy * headLength - ux * headLength / 3), tip[2]),
            end.color);
  }

  /// Draws the run of batched nodes gathered so far: fills, points, outlines, selection.
  void flushNodes(const PreparedGraph &pg) {
    bool outlines = false;
    for (const auto &outline : polygonOutlines)
      outlines = outlines || !outline.second.empty();
    if (boxFills.empty() && polygonFills.empty() && dots.empty() && boxOutlines.empty() && selected.empty() &&
        !outlines)
      return;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    drawIndexed(GL_TRIANGLES, pg.boxFill, boxFills);
    if (!polygonFills.empty()) {
      // Lit as a glyph's material: the colour array is the ambient and diffuse colour.
      glEnable(GL_LIGHTING);
      glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
      glEnable(GL_COLOR_MATERIAL);
      drawIndexed(GL_TRIANGLES, pg.polygonFill, polygonFills, true, true);
      glDisable(GL_COLOR_MATERIAL);
      glDisable(GL_LIGHTING);
    }
    glPointSize(1);
    drawIndexed(GL_POINTS, pg.centers, dots);
    glLineWidth(1);
    drawIndexed(GL_LINES, pg.boxOutline, boxOutlines);
    for (auto &outline : polygonOutlines) {
      glLineWidth(outline.first);
      drawIndexed(GL_LINES, pg.polygonOutline, outline.second);
      outline.second.clear();
    }
    if (!selected.empty()) {
      glLineWidth(3);
      Color sel = GlGraph::selectionColor();
      glColor4ub(sel[0], sel[1], sel[2], sel[3]);
      drawIndexed(GL_LINES, pg.boxOutline, selected, false);
    }
    glLineWidth(1);
    glEnable(GL_LIGHTING);
    boxFills.clear();
    polygonFills.clear();
    dots.clear();
    boxOutlines.clear();
    selected.clear();
  }

  static void addRange(std::vector<unsigned int> &out, unsigned int first, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i)
      out.push_back(first + i);
  }

  void drawPrepared(PreparedGraph &pg, const DrawJob &job, int jobIndex, std::vector<DrawJob> &jobs,
                    std::vector<DrawJob> &inside) {
    Mat4 pvm = frame.pv * job.model;
    const ViewProps &props = pg.props;
    // Where the graph's nodes average less than a pixel, edges are bare lines.
    bool cheap = d.cheapest || !(pg.meanExtent * frame.pixelsPerUnit(pvm, pg.centroid) >= 1);
    if (d.params.isDisplayEdges()) {
      prepareEdges(pg);
      drawPreparedEdges(pg, pvm, cheap);
    }
    d.current = &props;
    runKind = NodeRecord::Glyph;
    for (size_t i = 0; i < pg.nodes.size(); ++i) {
      const NodeRecord &r = pg.nodes[i];
      if (!frame.visible(pvm, r.center, r.radius))
        continue;
      if (r.hidden) {
        if (!d.cheapest)
          nodeLabel(props, pvm, r.n, r.center, r.size, r.metaGraph);
        continue;
      }
      unsigned int index = static_cast<unsigned int>(i);
      bool isSelected = props.nodeSelected(r.n);
      if (frame.pixelsPerUnit(pvm, r.center) * r.extent < 1) {
        dots.push_back(index);
      } else if (d.cheapest || r.kind == NodeRecord::Box) {
        if (runKind != NodeRecord::Box)
          flushNodes(pg);
        runKind = NodeRecord::Box;
        addRange(boxFills, index * 6, 6);
        if (!d.cheapest)
          addRange(boxOutlines, index * 8, 8);
      } else if (r.kind == NodeRecord::Polygon) {
        if (runKind != NodeRecord::Polygon)
          flushNodes(pg);
        runKind = NodeRecord::Polygon;
        addRange(polygonFills, r.fill, r.fillCount);
        if (r.outlineCount > 0)
          addRange(polygonOutlines[r.outlineWidth], r.outline, r.outlineCount);
      } else {
        flushNodes(pg);
        runKind = NodeRecord::Glyph;
        drawNodeShape(props, r.n, r.center, r.size, r.rotation);
        isSelected = false; // outlined by its own calls
      }
      if (isSelected)
        addRange(selected, index * 8, 8);
      if (d.cheapest)
        continue;
      nodeLabel(props, pvm, r.n, r.center, r.size, r.metaGraph);
      DrawJob inner;
      if (r.metaGraph != nullptr && innerJob(job, jobIndex, jobs, r.metaGraph, r.center, r.size, r.rotation, inner))
        inside.push_back(inner);
    }
    flushNodes(pg);
  }

  void run(Graph *root) {
    std::vector<DrawJob> jobs;
    jobs.push_back(DrawJob{root, Mat4::identity(), 0, -1});
    std::vector<int> pending{0};
    std::vector<DrawJob> inside;
    // Each graph is drawn whole, then the insides of its meta-nodes over it, first meta-node first.
    while (!pending.empty()) {
      int index = pending.back();
      pending.pop_back();
      DrawJob job = jobs[index];
      ViewProps props;
      props.load(job.graph, d.params.getLayoutName());
      glMatrixMode(GL_MODELVIEW);
      glLoadMatrixd((viewMatrix * job.model).m);
      inside.clear();
      if (d.batching || d.cheapest) {
        drawPrepared(prepared(props), job, index, jobs, inside);
      } else {
        if (d.params.isDisplayEdges())
          drawEdges(props, job);
        d.current = &props;
        node n;
        forEach (n, job.graph->getAllNodes()) {
          DrawJob inner;
          if (drawNode(props, job, index, jobs, n, inner))
            inside.push_back(inner);
        }
      }
      d.current = nullptr;
      for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
        pending.push_back(int(jobs.size()));
        jobs.push_back(*it);
      }
    }
  }
};

} // namespace obx

void GlGraph::renderScene(double devicePixelRatio) {
  d->labels.clear();
  if (QOpenGLContext::currentContext() == nullptr)
    return;
  const GlGraphRenderingParameters &p = d->params;
  resetState(p, devicePixelRatio);
  Mat4 projection, view;
  Graph *g = p.getGraph();
  if (g != nullptr && cameraMatrices(p, projection, view)) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection.m);
    glMatrixMode(GL_MODELVIEW);
    GlGraphPainter painter(*this, *d, Frame{projection * view, p.getViewport()}, view);
    painter.run(g);
  }
  d->current = nullptr;
  endState();
  glTest("GlGraph::renderScene");
}

void GlGraph::primeDrawingStates() {
  if (QOpenGLContext::currentContext() == nullptr)
    return;
  drawingState();
  // Identity matrices: every vertex below lies outside the clip volume, so nothing is drawn.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  auto vertices = [](GLenum mode, int count) {
    const GLubyte colour[4] = {0, 0, 0, 255};
    glBegin(mode);
    for (int i = 0; i < count; ++i) {
      // A colour with every vertex, as the batched arrays give them.
      glColor4ubv(colour);
      glVertex3f(4.0f + float(i), 4.0f, 0);
    }
    glEnd();
  };
  // Dots, lines and box fills in flushNodes' state; edges and the overview's frame share it.
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glPointSize(1);
  vertices(GL_POINTS, 1);
  glLineWidth(1);
  vertices(GL_LINES, 2);
  vertices(GL_TRIANGLES, 3);
  endState();
}

void GlGraph::renderLabels(double devicePixelRatio, QPaintDevice *device) {
  if (d->labels.empty())
    return;
  const Vector<int, 4> &vp = d->params.getViewport();
  std::unique_ptr<QOpenGLPaintDevice> own;
  if (device == nullptr) {
    if (QOpenGLContext::currentContext() == nullptr)
      return;
    own.reset(new QOpenGLPaintDevice(QSize(int(std::lround((vp[0] + vp[2]) * devicePixelRatio)),
                                           int(std::lround((vp[1] + vp[3]) * devicePixelRatio)))));
    own->setDevicePixelRatio(devicePixelRatio);
    device = own.get();
  }
  QPainter painter(device);
  if (!painter.isActive())
    return;
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font = labelFont(d->params.getFontsPath());
  painter.setFont(font);
  QFontMetricsF metrics(font);
  double baseline = (metrics.ascent() - metrics.descent()) / 2;
  double width = vp[0] + vp[2], height = vp[1] + vp[3];
  const QRectF inView(0, 0, width, height);
  // Where each label lies, and which of the large ones the raster budget keeps: later labels are
  // painted over earlier ones, so the budget is spent from the last label back.
  struct Placed {
    QString text;
    double advance;
    QRect part; // the rasterised part inside the view; empty for a label painted directly
    bool shown;
  };
  std::vector<Placed> placed(d->labels.size());
  double rasterBudget = rasterLabelViews * width * height;
  for (size_t i = d->labels.size(); i-- > 0;) {
    const LabelItem &label = d->labels[i];
    Placed &at = placed[i];
    at.text = QString::fromUtf8(label.text.data(), int(label.text.size()));
    at.advance = metrics.horizontalAdvance(at.text);
    double halfWidth = at.advance * label.scale / 2, halfHeight = labelUnits * label.scale;
    at.shown = !(label.x + halfWidth < 0 || label.x - halfWidth > width || label.y + halfHeight < 0 ||
                 label.y - halfHeight > height);
    if (!at.shown || labelUnits * label.scale <= directLabelPixels)
      continue;
    at.part = QRectF(label.x - halfWidth, label.y - halfHeight, 2 * halfWidth, 2 * halfHeight)
                  .intersected(inView)
                  .toAlignedRect();
    double area = double(at.part.width()) * at.part.height();
    at.shown = !at.part.isEmpty() && area <= rasterBudget;
    if (at.shown)
      rasterBudget -= area;
  }
  for (size_t i = 0; i < d->labels.size(); ++i) {
    const LabelItem &label = d->labels[i];
    const Placed &at = placed[i];
    if (!at.shown)
      continue;
    const QString &text = at.text;
    double advance = at.advance;
    QColor color(label.color[0], label.color[1], label.color[2], label.color[3]);
    if (at.part.isEmpty()) {
      painter.setTransform(QTransform(label.scale, 0, 0, label.scale, label.x, label.y));
      painter.setPen(color);
      painter.drawText(QPointF(-advance / 2, baseline), text);
      continue;
    }
    // The part of the label inside the view, drawn by the raster engine, then shown as an image.
    const QRect &part = at.part;
    QImage image(int(std::ceil(part.width() * devicePixelRatio)), int(std::ceil(part.height() * devicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
      continue;
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter raster(&image);
    raster.setRenderHint(QPainter::TextAntialiasing);
    raster.setFont(font);
    raster.setPen(color);
    raster.setTransform(QTransform(label.scale, 0, 0, label.scale, label.x - part.x(), label.y - part.y()));
    raster.drawText(QPointF(-advance / 2, baseline), text);
    raster.end();
    painter.resetTransform();
    painter.drawImage(part.topLeft(), image);
  }
  painter.end();
}

void GlGraph::render(double devicePixelRatio) {
  renderScene(devicePixelRatio);
  renderLabels(devicePixelRatio);
  notifyDraw();
}
