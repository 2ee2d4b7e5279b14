#ifndef OBX_RENDER_GLGRAPH_H
#define OBX_RENDER_GLGRAPH_H
#include <memory>
#include <string>

#include <ombrix/Coord.h>
#include <ombrix/Edge.h>
#include <ombrix/render/GlGraphObserver.h>
#include <ombrix/render/GlGraphRenderingParameters.h>
#include <ombrix/Node.h>
#include <ombrix/ObservableGraph.h>

class QPaintDevice;

namespace obx {

class Graph;
class ColorProperty;
class SizeProperty;
class StringProperty;
class Glyph;

/// Kind of the element found under a point.
enum ElementType { NODE = 0, EDGE = 1 };

/// The OpenGL view of a graph, apart from any window: it draws the graph of its rendering
/// parameters into the current OpenGL context, fits its camera to the drawing and finds the
/// element under a point of the viewport.
///
/// Drawing. Edges first (lines, or bands with edge3D), then nodes in the graph's order, each by
/// the glyph that its "viewShape" names (a plain box when no registered glyph has that id), in
/// "viewColor", placed and sized by the layout property and "viewSize", turned by "viewRotation".
/// A meta-node ("viewMetaGraph") has its sub-graph drawn inside its box, scaled uniformly to fit,
/// after the level that holds it. Selected elements ("viewSelection") are outlined in the
/// selection colour. Labels ("viewLabel" in "viewLabelColor") are drawn afterwards with QPainter,
/// in the shipped font at 12 units high, so that a node sized to its label holds it; labels
/// smaller than a few pixels on screen are skipped. Properties that a graph lacks read as their
/// defaults; elements with coordinates or sizes that are not finite are left out.
///
/// Picking is a hit test on the processor, in widget coordinates (origin at the top left): node
/// boxes first (the node drawn last wins), then edge polylines within a few pixels. Only the
/// elements of the displayed graph are answered, never those inside a meta-node.
///
/// The graph is not owned. When it is destroyed the view shows none.
class GlGraph : private GraphObserver {
public:
  GlGraph();
  virtual ~GlGraph();
  GlGraph(const GlGraph &) = delete;
  GlGraph &operator=(const GlGraph &) = delete;

  GlGraphRenderingParameters getRenderingParameters() const;
  /// Takes the settings; the view shows the parameters' graph from then on.
  virtual void setRenderingParameters(const GlGraphRenderingParameters &parameters);
  /// The graph that the view shows, or null.
  Graph *getGraph() const;
  const Camera &getCamera() const;
  void setCamera(const Camera &camera);
  /// Viewport in widget pixels (x, y from the bottom, width, height).
  void setViewport(int x, int y, int width, int height);

  /// Asks for a new frame. The view alone has no surface: a widget showing it redraws.
  virtual void draw();
  /// Fits the camera to the displayed drawing (node boxes and edge bends).
  void centerScene();
  /// The node or edge under the widget point (x, y): true and the kind with the matching handle;
  /// false over empty space or without a graph.
  bool doSelect(const int x, const int y, ElementType &type, node &n, edge &e);

  /// One whole frame into the current context and its bound framebuffer: renderScene, then
  /// renderLabels, then the observers are told.
  void render(double devicePixelRatio = 1.0);
  /// The fixed-function pass: resets the OpenGL state it uses, clears, draws edges and nodes.
  void renderScene(double devicePixelRatio = 1.0);
  /// The labels collected by the last renderScene, painted with QPainter on the device (a paint
  /// device over the current framebuffer when none is given). Must follow every OpenGL call of
  /// the frame.
  void renderLabels(double devicePixelRatio = 1.0, QPaintDevice *device = nullptr);
  /// Batched drawing (the default): plain boxes, nodes whose glyph describes itself as a flat
  /// polygon, and all edges go to OpenGL a few calls per graph, from arrays prepared once and
  /// kept until the graph, one of its rendering properties or the parameters that shape them
  /// change. Off, every node is drawn by its own calls (the same picture where nodes do not
  /// overlap: batched, the fills of a run of nodes go before their outlines).
  void setBatching(bool on);
  bool isBatching() const;
  /// The cheapest level of detail (an overview's): every node a flat box in its colour (a point
  /// below one pixel), edges one-pixel lines, no arrows, labels nor insides of meta-nodes.
  /// Otherwise a node below one pixel is a point, and edges are one-pixel lines without arrows
  /// where the graph's nodes average less than a pixel.
  void setCheapestDetail(bool on);
  bool isCheapestDetail() const;
  /// Releases the glyphs' display lists and the textures; the context that made them must be
  /// current.
  void releaseGlResources();
  /// A software renderer (Mesa's llvmpipe) compiles programs the first time a context draws in a
  /// state it has not drawn in, several milliseconds each: most of a first frame. Draws, into the
  /// current context and its bound framebuffer, in the unlit state of the dots, boxes and edges
  /// of a frame (the overview's included), with every vertex outside the view: those programs
  /// are made, and no pixel changes. Lit glyph faces and labels still make theirs when first
  /// drawn.
  static void primeDrawingStates();

  /// The widget point of a world point, and the world point of a widget point on the plane
  /// z = planeZ (false when the view cannot see that plane there).
  Coord worldToWidget(const Coord &world) const;
  bool widgetToWorld(double x, double y, double planeZ, Coord &world) const;
  /// Moves the camera so that the drawing follows a drag of (dx, dy) widget pixels.
  void translateCamera(double dx, double dy);
  /// Multiplies the zoom by factor, keeping the world point under (x, y) in place.
  void zoomAt(double factor, double x, double y);
  /// Brings the world point under (x, y) to the middle of the viewport.
  void centerOn(double x, double y);

  // What glyphs read while the view draws the nodes of a graph (the displayed graph or the
  // sub-graph of a meta-node).
  /// "viewColor" of the graph being drawn; never null (a property of black nodes when it has none).
  ColorProperty *getNodeColorProperty();
  /// "viewSize" of the graph being drawn, or null when it has none.
  SizeProperty *getNodeSizeProperty();
  /// "viewTexture" of the graph being drawn; never null (empty names when it has none).
  StringProperty *getNodeTextureProperty();
  /// Binds the texture read from the file (relative names are looked up in the texture folder
  /// first) and enables texturing; false when it cannot be read. Files are read once.
  bool activateTexture(const std::string &name);
  void desactivateTexture();
  /// The view's glyph of that id, made on first use; null when no registered glyph has the id.
  Glyph *getGlyph(int id);

  void addGlGraphObserver(GlGraphObserver *observer);
  void removeGlGraphObserver(GlGraphObserver *observer);

  /// Colour of the outline of selected elements.
  static Color selectionColor();

protected:
  void notifyDraw();
  void notifyMoveCamera();

private:
  void destroy(Graph *g) override;
  struct Impl;
  std::unique_ptr<Impl> d;
  friend struct GlGraphPainter;
};

} // namespace obx
#endif
