// Internals of GlGraph shared by its source files: matrices, the property set of a drawn graph,
// the collected labels.
#ifndef OBX_LIBRARY_RENDER_GLGRAPHIMPL_H
#define OBX_LIBRARY_RENDER_GLGRAPHIMPL_H
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/render/GlGraph.h>
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphContext.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Observable.h>
#include <ombrix/ObservableGraph.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

namespace obx {
namespace render {

/// 4 x 4 matrix in double precision, column-major as OpenGL loads it.
struct Mat4 {
  double m[16];

  static Mat4 identity() {
    Mat4 r;
    for (int i = 0; i < 16; ++i)
      r.m[i] = (i % 5 == 0) ? 1 : 0;
    return r;
  }
  static Mat4 translation(double x, double y, double z) {
    Mat4 r = identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
  }
  static Mat4 scaling(double x, double y, double z) {
    Mat4 r = identity();
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
  }
  static Mat4 rotationZ(double degrees) {
    Mat4 r = identity();
    double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
  }
  static Mat4 ortho(double l, double r, double b, double t, double n, double f) {
    Mat4 o = identity();
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
  }
  static Mat4 frustum(double l, double r, double b, double t, double n, double f) {
    Mat4 o;
    for (double &v : o.m)
      v = 0;
    o.m[0] = 2 * n / (r - l);
    o.m[5] = 2 * n / (t - b);
    o.m[8] = (r + l) / (r - l);
    o.m[9] = (t + b) / (t - b);
    o.m[10] = -(f + n) / (f - n);
    o.m[11] = -1;
    o.m[14] = -2 * f * n / (f - n);
    return o;
  }
  Mat4 operator*(const Mat4 &b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        double s = 0;
        for (int k = 0; k < 4; ++k)
          s += m[k * 4 + row] * b.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    return r;
  }
  void transform(const double in[4], double out[4]) const {
    for (int row = 0; row < 4; ++row)
      out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
  }
  /// The point (w = 1) transformed and divided by its w; false when w is not positive.
  bool project(double x, double y, double z, double out[3]) const {
    double in[4] = {x, y, z, 1}, o[4];
    transform(in, o);
    if (!(o[3] > 0))
      return false;
    out[0] = o[0] / o[3];
    out[1] = o[1] / o[3];
    out[2] = o[2] / o[3];
    return true;
  }
  bool inverse(Mat4 &out) const;
};

Mat4 lookAt(const Coord &eye, const Coord &center, const Coord &up);

inline bool finite(const Vector<float, 3> &v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

/// The projection and view matrices of the parameters' camera over their viewport; false for
/// an empty viewport.
bool cameraMatrices(const GlGraphRenderingParameters &p, Mat4 &projection, Mat4 &view);

/// The rendering properties of one graph, found by name without creating any; null for a
/// property that the graph does not see or that is of another class.
struct ViewProps {
  Graph *graph = nullptr;
  LayoutProperty *layout = nullptr;
  SizeProperty *size = nullptr;
  ColorProperty *color = nullptr;
  ColorProperty *borderColor = nullptr;
  ColorProperty *labelColor = nullptr;
  StringProperty *label = nullptr;
  StringProperty *texture = nullptr;
  IntegerProperty *shape = nullptr;
  BooleanProperty *selection = nullptr;
  DoubleProperty *rotation = nullptr;
  GraphProperty *metaGraph = nullptr;

  void load(Graph *g, const std::string &layoutName);

  Coord position(node n) const { return layout ? layout->getNodeValue(n) : Coord(0, 0, 0); }
  Size nodeSize(node n) const { return size ? size->getNodeValue(n) : Size(1, 1, 1); }
  Size edgeSize(edge e) const { return size ? size->getEdgeValue(e) : Size(1, 1, 1); }
  double nodeRotation(node n) const { return rotation ? rotation->getNodeValue(n) : 0.0; }
  int nodeShape(node n) const { return shape ? shape->getNodeValue(n) : 0; }
  bool nodeSelected(node n) const { return selection && selection->getNodeValue(n); }
  bool edgeSelected(edge e) const { return selection && selection->getEdgeValue(e); }
  Color nodeColor(node n) const { return color ? color->getNodeValue(n) : Color(0, 0, 0, 255); }
  Color edgeColor(edge e) const { return color ? color->getEdgeValue(e) : Color(0, 0, 0, 255); }
  Color nodeBorderColor(node n) const { return borderColor ? borderColor->getNodeValue(n) : Color(0, 0, 0, 255); }
  Color nodeLabelColor(node n) const { return labelColor ? labelColor->getNodeValue(n) : Color(0, 0, 0, 255); }
  Color edgeLabelColor(edge e) const { return labelColor ? labelColor->getEdgeValue(e) : Color(0, 0, 0, 255); }
  Graph *nodeMetaGraph(node n) const { return metaGraph ? metaGraph->getNodeValue(n) : nullptr; }
};

/// A node box as drawn: centre, absolute size and rotation; false when any is not finite.
bool nodeBox(const ViewProps &props, node n, Coord &center, Size &size, double &rotation);

/// The box around the node boxes (turned with their rotation) and the edge bends of the props'
/// graph; false when it has no finite element.
bool boundingBox(const ViewProps &props, Coord &min, Coord &max);

/// The square rule: the point where a ray along v leaves the unit square (z = 0).
Coord squareAnchor(const Coord &v);

/// Client-side arrays of one kind of primitive: positions, colours and (for lit faces) normals.
/// The vectors are storage: only the first size() vertices are meaningful.
struct VertexArrays {
  std::vector<float> xyz;
  std::vector<unsigned char> rgba;
  std::vector<float> normals;

  void add(const Coord &p, const Color &c) {
    if (3 * (count + 1) > xyz.size())
      reserve(std::max<size_t>(64, 2 * size_t(count)));
    float *x = xyz.data() + 3 * size_t(count);
    x[0] = p[0], x[1] = p[1], x[2] = p[2];
    unsigned char *b = rgba.data() + 4 * size_t(count);
    b[0] = c[0], b[1] = c[1], b[2] = c[2], b[3] = c[3];
    ++count;
  }
  void add(const Coord &p, const Color &c, float nz) {
    add(p, c);
    if (normals.size() < xyz.size())
      normals.resize(xyz.size());
    float *n = normals.data() + 3 * size_t(count - 1);
    n[0] = 0, n[1] = 0, n[2] = nz;
  }
  void reserve(size_t vertices) {
    if (3 * vertices > xyz.size()) {
      xyz.resize(3 * vertices);
      rgba.resize(4 * vertices);
    }
  }
  unsigned int size() const { return count; }
  void clear() { count = 0; }

private:
  unsigned int count = 0;
};

/// One node of a prepared graph, as drawn.
struct NodeRecord {
  enum Kind : unsigned char {
    Box,     // a plain box, from the box arrays
    Polygon, // a glyph's flat polygon, from the polygon arrays
    Glyph    // drawn by its glyph, one node at a time
  };
  node n;
  Kind kind;
  Coord center;
  Size size;
  double rotation;
  float radius; // half the box diagonal
  float extent; // the box's larger side
  Graph *metaGraph;
  /// Vertices in the polygon arrays (triangles of both faces, then outline segments).
  unsigned int fill, fillCount, outline, outlineCount;
  float outlineWidth;
  /// Covered exactly by a later opaque node of the same box and kind: nothing of it shows.
  bool hidden;
};

/// The arrays of one graph drawn by the view, prepared once and replayed each frame until the
/// graph or one of its rendering properties changes. Coordinates are the graph's own.
struct PreparedGraph {
  ViewProps props;
  std::vector<NodeRecord> nodes;
  /// For the i-th record: its box filled (6 vertices, plain-box colours, front face only), its
  /// box outline (8 vertices of segments, in its border colour) and its centre (1 vertex).
  VertexArrays boxFill, boxOutline, centers;
  /// The flat polygons of glyphs that can batch: lit triangles and outline segments.
  VertexArrays polygonFill, polygonOutline;
  /// Edge lines by width in pixels; bands (edge3D) as triangles with their centre lines.
  std::map<float, VertexArrays> lines;
  VertexArrays bands, bandCentres;
  /// The last segment of each edge drawn, for its arrow head, and where its label goes.
  struct EdgeEnd {
    edge e;
    Coord before, tip, middle;
    Color color;
    float width;
  };
  std::vector<EdgeEnd> edgeEnds;
  /// The edges' arrays are made on the first frame that draws edges.
  bool edgesPrepared = false;
  Coord centroid;
  double meanExtent = 0;
};

/// Told of every change to what the prepared graphs were made from. A new watcher is made for
/// each preparation: destroying the old one detaches it from everything it watched.
struct PreparedWatcher : public Observer, public GraphObserver {
  bool stale = false;
  void update(std::set<Observable *>::iterator, std::set<Observable *>::iterator) override { stale = true; }
  void observableDestroyed(Observable *) override { stale = true; }
  void addNode(Graph *, const node) override { stale = true; }
  void addEdge(Graph *, const edge) override { stale = true; }
  void delNode(Graph *, const node) override { stale = true; }
  void delEdge(Graph *, const edge) override { stale = true; }
  void reverseEdge(Graph *, const edge) override { stale = true; }
  void destroy(Graph *g) override;
};

/// A label to paint after the fixed-function pass, in widget coordinates.
struct LabelItem {
  std::string text;
  double x, y;  // centre of the text on screen
  double scale; // screen pixels per world unit
  Color color;
};

} // namespace render

struct GlGraph::Impl {
  explicit Impl(GlGraph *view) : glyphContext(view), fallbackColor(nullptr), fallbackTexture(nullptr) {}

  GlGraphRenderingParameters params;
  std::vector<GlGraphObserver *> observers;
  GlyphContext glyphContext;
  /// Glyph instances by id; a null entry records an id that no registered glyph has.
  std::map<int, std::unique_ptr<Glyph>> glyphs;
  /// Texture names by file name; 0 records a file that could not be read.
  std::map<std::string, unsigned int> textures;
  /// Properties of the graph whose nodes are being drawn.
  const render::ViewProps *current = nullptr;
  ColorProperty fallbackColor;
  StringProperty fallbackTexture;
  std::vector<render::LabelItem> labels;
  /// Batched drawing (on by default) and the cheapest level of detail (off by default).
  bool batching = true;
  bool cheapest = false;
  /// The graphs prepared for batched drawing, and what tells when they must be prepared again.
  std::map<Graph *, render::PreparedGraph> prepared;
  std::unique_ptr<render::PreparedWatcher> watcher;
  /// Sets the properties that glyphs read for the scope of one object.
  struct Current {
    Impl &d;
    const render::ViewProps *before;
    Current(Impl &impl, const render::ViewProps *props) : d(impl), before(impl.current) { impl.current = props; }
    ~Current() { d.current = before; }
  };
  /// Drops the prepared graphs when anything they were made from changed.
  void checkPrepared() {
    if (watcher != nullptr && watcher->stale)
      dropPrepared();
  }
  void dropPrepared() {
    prepared.clear();
    watcher.reset();
  }

  /// The polyline of an edge as drawn, in its graph's coordinates: from the source's outline
  /// through the bends to the target's outline. False when a point is not finite or the edge is
  /// a loop without bends.
  bool edgePolyline(GlGraph &view, const render::ViewProps &props, edge e, std::vector<Coord> &points);
  /// The anchor of a node's outline towards a point.
  Coord anchor(GlGraph &view, const render::ViewProps &props, node n, const Coord &towards);
};

} // namespace obx
#endif
