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

#include "GlGraphImpl.h"
#include <ombrix/ForEach.h>
#include <ombrix/GlTools.h>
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

void resetState(const GlGraphRenderingParameters &p, double dpr) {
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
  const Vector<int, 4> &vp = p.getViewport();
  glViewport(int(std::lround(vp[0] * dpr)), int(std::lround(vp[1] * dpr)), int(std::lround(vp[2] * dpr)),
             int(std::lround(vp[3] * dpr)));
  const Color &bg = p.getBackgroundColor();
  glClearColor(bg.getRGL(), bg.getGGL(), bg.getBGL(), bg.getAGL());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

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

/// A flat band of the given widths (start, end) along the polyline in the plane z.
void band(const std::vector<Coord> &pts, const std::vector<double> &t, const Color &c0, const Color &c1,
          double w0, double w1) {
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < pts.size(); ++i) {
    Coord dir = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
    if (i > 0 && i + 1 < pts.size())
      dir = pts[i + 1] - pts[i - 1];
    double len = std::hypot(dir[0], dir[1]);
    double nx = len > 0 ? -dir[1] / len : 0, ny = len > 0 ? dir[0] / len : 0;
    double half = (w0 + (w1 - w0) * t[i]) / 2;
    Color c = mix(c0, c1, t[i]);
    glColor4ub(c[0], c[1], c[2], c[3]);
    glVertex3d(pts[i][0] + nx * half, pts[i][1] + ny * half, pts[i][2]);
    glVertex3d(pts[i][0] - nx * half, pts[i][1] - ny * half, pts[i][2]);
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
      node src = g->getEdgeSource(e), tgt = g->getEdgeTarget(e);
      Color c0, c1;
      if (props.edgeSelected(e)) {
        c0 = c1 = GlGraph::selectionColor();
      } else if (p.isEdgeColorInterpolate()) {
        c0 = props.nodeColor(src);
        c1 = props.nodeColor(tgt);
      } else {
        c0 = c1 = props.edgeColor(e);
      }
      Size size = props.edgeSize(e);
      double width = std::isfinite(size[0]) ? std::fabs(size[0]) : 1.0;
      polylineFractions(points, fractions);
      if (p.isEdge3D()) {
        double w0 = width, w1 = width;
        if (p.isEdgeSizeInterpolate()) {
          Size s0 = props.nodeSize(src), s1 = props.nodeSize(tgt);
          w0 = std::min(std::fabs(s0[0]), std::fabs(s0[1])) / 8;
          w1 = std::min(std::fabs(s1[0]), std::fabs(s1[1])) / 8;
          if (!std::isfinite(w0) || !std::isfinite(w1))
            w0 = w1 = width;
        }
        band(points, fractions, c0, c1, w0, w1);
      } else {
        // Lines of one width go out together, one draw call per width.
        std::vector<LineVertex> &batch = lines[float(std::min(std::max(width, 1.0), 10.0))];
        for (size_t i = 0; i + 1 < points.size(); ++i)
          for (size_t k = i; k <= i + 1; ++k)
            batch.push_back(LineVertex{points[k], mix(c0, c1, fractions[k])});
      }
      if (p.isViewArrow())
        drawArrow(pvm, c1, std::max(width, 1.0));
      if (p.isViewEdgeLabel() && props.label != nullptr) {
        const std::string &text = props.label->getEdgeValue(e);
        if (!text.empty()) {
          // Halfway along the polyline.
          size_t i = 1;
          while (i + 1 < points.size() && fractions[i] < 0.5)
            ++i;
          double span = fractions[i] - fractions[i - 1];
          double t = span > 0 ? (0.5 - fractions[i - 1]) / span : 0;
          Coord mid = points[i - 1] + (points[i] - points[i - 1]) * float(t);
          addLabel(text, pvm, mid, props.edgeLabelColor(e), 0);
        }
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
    const GlGraphRenderingParameters &p = d.params;
    Coord c;
    Size s;
    double rot;
    if (!nodeBox(props, n, c, s, rot) || s[0] == 0 || s[1] == 0)
      return false;
    // Out of sight: neither the node nor its inside is drawn.
    Mat4 pvm = frame.pv * job.model;
    if (!frame.visible(pvm, c, 0.5 * s.norm()))
      return false;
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

    Graph *metaGraph = props.nodeMetaGraph(n);
    if (props.label != nullptr && (metaGraph != nullptr ? p.isViewMetaLabel() : p.isViewNodeLabel())) {
      const std::string &text = props.label->getNodeValue(n);
      if (metaGraph == nullptr)
        addLabel(text, pvm, c, props.nodeLabelColor(n), 0);
      else // above the box, clear of the inside
        addLabel(text, pvm, c + Coord(0, s[1] / 2, 0), props.nodeLabelColor(n), labelUnits * 0.7);
    }
    return metaGraph != nullptr && innerJob(job, jobIndex, jobs, metaGraph, c, s, rot, inner);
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
      if (d.params.isDisplayEdges())
        drawEdges(props, job);
      inside.clear();
      d.current = &props;
      node n;
      forEach (n, job.graph->getAllNodes()) {
        DrawJob inner;
        if (drawNode(props, job, index, jobs, n, inner))
          inside.push_back(inner);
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
    GlGraphPainter painter{*this, *d, Frame{projection * view, p.getViewport()}, view, {}, {}, {}};
    painter.run(g);
  }
  d->current = nullptr;
  glDisable(GL_TEXTURE_2D);
  // The labels' painter draws after this pass and does not reset culling or lighting: culled, its
  // images would not show.
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glLineWidth(1);
  glTest("GlGraph::renderScene");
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
  for (const LabelItem &label : d->labels) {
    QString text = QString::fromUtf8(label.text.data(), int(label.text.size()));
    double advance = metrics.horizontalAdvance(text);
    double halfWidth = advance * label.scale / 2, halfHeight = labelUnits * label.scale;
    if (label.x + halfWidth < 0 || label.x - halfWidth > width || label.y + halfHeight < 0 ||
        label.y - halfHeight > height)
      continue;
    QColor color(label.color[0], label.color[1], label.color[2], label.color[3]);
    if (labelUnits * label.scale <= directLabelPixels) {
      painter.setTransform(QTransform(label.scale, 0, 0, label.scale, label.x, label.y));
      painter.setPen(color);
      painter.drawText(QPointF(-advance / 2, baseline), text);
      continue;
    }
    // The part of the label inside the view, drawn by the raster engine, then shown as an image.
    QRect part = QRectF(label.x - halfWidth, label.y - halfHeight, 2 * halfWidth, 2 * halfHeight)
                     .intersected(inView)
                     .toAlignedRect();
    if (part.isEmpty())
      continue;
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
