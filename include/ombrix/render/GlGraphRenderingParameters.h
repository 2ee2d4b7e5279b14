#ifndef OBX_RENDER_GLGRAPHRENDERINGPARAMETERS_H
#define OBX_RENDER_GLGRAPHRENDERINGPARAMETERS_H
#include <string>

#include <ombrix/render/Camera.h>
#include <ombrix/Color.h>
#include <ombrix/Reflect.h>
#include <ombrix/Vector.h>

namespace obx {

class Graph;

/// The settings of an OpenGL view of a graph: the graph shown, what is drawn, the camera, the
/// background and the font and texture folders, and the viewport (x, y, width, height in widget
/// pixels, y counted from the bottom as OpenGL does). Callers copy it, change it and give it back
/// to the view. A copy refers to the same graph; the graph is never copied or owned.
class GlGraphRenderingParameters {
public:
  GlGraphRenderingParameters();
  GlGraphRenderingParameters(const GlGraphRenderingParameters &p)
      : _graph(p._graph), _viewArrow(p._viewArrow), _viewNodeLabel(p._viewNodeLabel),
        _viewEdgeLabel(p._viewEdgeLabel), _viewMetaLabel(p._viewMetaLabel), _elementOrdered(p._elementOrdered),
        _viewAutoScale(p._viewAutoScale), _incrementalRendering(p._incrementalRendering),
        _edgeColorInterpolate(p._edgeColorInterpolate), _edge3D(p._edge3D),
        _edgeSizeInterpolate(p._edgeSizeInterpolate), _displayEdges(p._displayEdges), _viewOrtho(p._viewOrtho),
        _FontsType(p._FontsType), _labelsBorder(p._labelsBorder), _camera(p._camera),
        _backgroundColor(p._backgroundColor), _layoutName(p._layoutName), _fontsPath(p._fontsPath),
        _texturePath(p._texturePath), _viewport(p._viewport) {}
  GlGraphRenderingParameters &operator=(const GlGraphRenderingParameters &) = default;
  ~GlGraphRenderingParameters() {}

  /// Every setting but the graph, each under the name of its getter less "is"/"get", first
  /// letter lower-cased ("viewNodeLabel", "backgroundColor", ...); the camera's fields as
  /// "cameraCenter", "cameraEyes", "cameraUp", "cameraZoomFactor", "cameraSceneRadius".
  DataSet getParameters() const;
  /// Takes every setting that the set holds with the right type; the others and the graph stay.
  void setParameters(const DataSet &data);

  Graph *getGraph() const { return _graph; }
  void setGraph(Graph *graph) { _graph = graph; }

  bool isViewArrow() const { return _viewArrow; }
  void setViewArrow(bool b) { _viewArrow = b; }
  bool isViewNodeLabel() const { return _viewNodeLabel; }
  void setViewNodeLabel(bool b) { _viewNodeLabel = b; }
  bool isViewEdgeLabel() const { return _viewEdgeLabel; }
  void setViewEdgeLabel(bool b) { _viewEdgeLabel = b; }
  bool isViewMetaLabel() const { return _viewMetaLabel; }
  void setViewMetaLabel(bool b) { _viewMetaLabel = b; }
  bool isElementOrdered() const { return _elementOrdered; }
  void setElementOrdered(bool b) { _elementOrdered = b; }
  bool isViewAutoScale() const { return _viewAutoScale; }
  void setViewAutoScale(bool b) { _viewAutoScale = b; }
  bool isIncrementalRendering() const { return _incrementalRendering; }
  void setIncrementalRendering(bool b) { _incrementalRendering = b; }
  /// Edges take their colour from their ends (source to target) rather than their own.
  bool isEdgeColorInterpolate() const { return _edgeColorInterpolate; }
  void setEdgeColorInterpolate(bool b) { _edgeColorInterpolate = b; }
  /// Edges are drawn as bands as wide as their size rather than as lines.
  bool isEdge3D() const { return _edge3D; }
  void setEdge3D(bool b) { _edge3D = b; }
  /// Edges narrow from their source's size to their target's rather than keeping their own.
  bool isEdgeSizeInterpolate() const { return _edgeSizeInterpolate; }
  void setEdgeSizeInterpolate(bool b) { _edgeSizeInterpolate = b; }
  bool isDisplayEdges() const { return _displayEdges; }
  void setDisplayEdges(bool b) { _displayEdges = b; }
  /// Orthogonal projection when true, perspective otherwise.
  bool isViewOrtho() const { return _viewOrtho != 0; }
  void setViewOrtho(bool b) { _viewOrtho = b ? 1 : 0; }
  unsigned int getFontsType() const { return _FontsType; }
  void setFontsType(unsigned int t) { _FontsType = t; }
  unsigned int getLabelsBorder() const { return _labelsBorder; }
  void setLabelsBorder(unsigned int b) { _labelsBorder = b; }

  const Camera &getCamera() const { return _camera; }
  void setCamera(const Camera &camera) { _camera = camera; }
  const Color &getBackgroundColor() const { return _backgroundColor; }
  void setBackgroundColor(const Color &color) { _backgroundColor = color; }
  /// Name of the layout property that places the nodes ("viewLayout").
  const std::string &getLayoutName() const { return _layoutName; }
  void setLayoutName(const std::string &name) { _layoutName = name; }
  /// Folder of the label font "font.ttf", ending with "/".
  const std::string &getFontsPath() const { return _fontsPath; }
  void setFontsPath(const std::string &path) { _fontsPath = path; }
  /// Folder in which relative texture file names are looked up first.
  const std::string &getTexturePath() const { return _texturePath; }
  void setTexturePath(const std::string &path) { _texturePath = path; }
  const Vector<int, 4> &getViewport() const { return _viewport; }
  void setViewport(const Vector<int, 4> &viewport) { _viewport = viewport; }
  void setViewport(int x, int y, int width, int height);

private:
  Graph *_graph;
  bool _viewArrow;
  bool _viewNodeLabel;
  bool _viewEdgeLabel;
  bool _viewMetaLabel;
  bool _elementOrdered;
  bool _viewAutoScale;
  bool _incrementalRendering;
  bool _edgeColorInterpolate;
  bool _edge3D;
  bool _edgeSizeInterpolate;
  bool _displayEdges;
  unsigned int _viewOrtho;
  unsigned int _FontsType;
  unsigned int _labelsBorder;
  Camera _camera;
  Color _backgroundColor;
  std::string _layoutName;
  std::string _fontsPath;
  std::string _texturePath;
  Vector<int, 4> _viewport;
};

} // namespace obx
#endif
