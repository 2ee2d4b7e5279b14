/*
 * Holds the view's rendering settings and moves them to and from a DataSet. The constructor gives
 * every setting its default; getParameters writes each one under a string key and setParameters
 * reads the same keys back into the same fields. The two key lists must stay identical, or a saved
 * set will not restore. The camera is stored as five keys, one per camera field, rather than as a
 * single value.
 */
#include <ombrix/render/GlGraphRenderingParameters.h>

#include <ombrix/OmbrixLib.h>

using namespace obx;

// Defaults: edges shown with interpolated colour and size, auto-scale on, and viewOrtho set to 1.
// The fonts path stays empty when OmbrixLibDir is empty, so no path is built from an empty root.
GlGraphRenderingParameters::GlGraphRenderingParameters()
    : _graph(nullptr), _viewArrow(false), _viewNodeLabel(false), _viewEdgeLabel(false), _viewMetaLabel(false),
      _elementOrdered(false), _viewAutoScale(true), _incrementalRendering(false), _edgeColorInterpolate(true),
      _edge3D(false), _edgeSizeInterpolate(true), _displayEdges(true), _viewOrtho(1), _FontsType(0),
      _labelsBorder(2), _backgroundColor(230, 230, 230, 255), _layoutName("viewLayout"),
      _fontsPath(OmbrixLibDir.empty() ? std::string() : OmbrixLibDir + "obx/bitmaps/") {
  // The viewport is given a definite 640 x 480 size at the origin before any widget resizes it.
  setViewport(0, 0, 640, 480);
}

// Stored as x, y, width, height in that order; the values are not checked, so a zero width or
// height is kept as given.
void GlGraphRenderingParameters::setViewport(int x, int y, int width, int height) {
  _viewport[0] = x;
  _viewport[1] = y;
  _viewport[2] = width;
  _viewport[3] = height;
}

// Every setting is written under the key that setParameters reads back; the camera goes in as its
// five separate fields.
DataSet GlGraphRenderingParameters::getParameters() const {
  DataSet data;
  data.set("viewArrow", _viewArrow);
  data.set("viewNodeLabel", _viewNodeLabel);
  data.set("viewEdgeLabel", _viewEdgeLabel);
  data.set("viewMetaLabel", _viewMetaLabel);
  data.set("elementOrdered", _elementOrdered);
  data.set("viewAutoScale", _viewAutoScale);
  data.set("incrementalRendering", _incrementalRendering);
  data.set("edgeColorInterpolate", _edgeColorInterpolate);
  data.set("edge3D", _edge3D);
  data.set("edgeSizeInterpolate", _edgeSizeInterpolate);
  data.set("displayEdges", _displayEdges);
  data.set("viewOrtho", _viewOrtho);
  data.set("fontsType", _FontsType);
  data.set("labelsBorder", _labelsBorder);
  data.set("cameraCenter", _camera.center);
  data.set("cameraEyes", _camera.eyes);
  data.set("cameraUp", _camera.up);
  data.set("cameraZoomFactor", _camera.zoomFactor);
  data.set("cameraSceneRadius", _camera.sceneRadius);
  data.set("backgroundColor", _backgroundColor);
  data.set("layoutName", _layoutName);
  data.set("fontsPath", _fontsPath);
  data.set("texturePath", _texturePath);
  data.set("viewport", _viewport);
  return data;
}

// Reads the same keys that getParameters writes, field for field, into the same members.
void GlGraphRenderingParameters::setParameters(const DataSet &data) {
  data.get("viewArrow", _viewArrow);
  data.get("viewNodeLabel", _viewNodeLabel);
  data.get("viewEdgeLabel", _viewEdgeLabel);
  data.get("viewMetaLabel", _viewMetaLabel);
  data.get("elementOrdered", _elementOrdered);
  data.get("viewAutoScale", _viewAutoScale);
  data.get("incrementalRendering", _incrementalRendering);
  data.get("edgeColorInterpolate", _edgeColorInterpolate);
  data.get("edge3D", _edge3D);
  data.get("edgeSizeInterpolate", _edgeSizeInterpolate);
  data.get("displayEdges", _displayEdges);
  data.get("viewOrtho", _viewOrtho);
  data.get("fontsType", _FontsType);
  data.get("labelsBorder", _labelsBorder);
  data.get("cameraCenter", _camera.center);
  data.get("cameraEyes", _camera.eyes);
  data.get("cameraUp", _camera.up);
  data.get("cameraZoomFactor", _camera.zoomFactor);
  data.get("cameraSceneRadius", _camera.sceneRadius);
  data.get("backgroundColor", _backgroundColor);
  data.get("layoutName", _layoutName);
  data.get("fontsPath", _fontsPath);
  data.get("texturePath", _texturePath);
  data.get("viewport", _viewport);
}
