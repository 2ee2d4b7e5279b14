// Helpers of the OpenGL tests: an offscreen framebuffer to draw a view into, small graphs with
// their rendering properties, and pixel comparisons.
#ifndef OBX_TESTS_GLTESTTOOLS_H
#define OBX_TESTS_GLTESTTOOLS_H
#include <gtest/gtest.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/render/GlGraph.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

namespace gltest {

/// A context current on an offscreen surface with a framebuffer of the given size.
class Offscreen {
public:
  Offscreen(int width, int height) : w(width), h(height) {
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
      return;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.reset(new QOpenGLFramebufferObject(w, h, format));
  }
  ~Offscreen() {
    if (fbo) {
      context.makeCurrent(&surface);
      fbo.reset();
      context.doneCurrent();
    }
  }
  bool ok() const { return fbo && fbo->isValid(); }
  /// One frame of the view (its viewport set to the whole framebuffer), read back top row first.
  QImage render(obx::GlGraph &view) {
    context.makeCurrent(&surface);
    fbo->bind();
    view.setViewport(0, 0, w, h);
    view.render();
    QImage image = fbo->toImage().convertToFormat(QImage::Format_RGBA8888);
    fbo->release();
    return image;
  }
  /// Frees the view's display lists and textures while its context is current.
  void release(obx::GlGraph &view) {
    context.makeCurrent(&surface);
    view.releaseGlResources();
  }
  void makeCurrent() { context.makeCurrent(&surface); }
  /// The names of the display lists that exist in this context. GL leaves the names glGenLists
  /// gives to the driver (Mesa 22 numbers a fresh context's from 1, Mesa 25 from 32): they are
  /// looked for among the first 2^16.
  std::vector<GLuint> displayLists() {
    makeCurrent();
    std::vector<GLuint> names;
    for (GLuint name = 1; name < (1u << 16); ++name)
      if (glIsList(name))
        names.push_back(name);
    return names;
  }

  int w, h;
  QOpenGLContext context;
  QOffscreenSurface surface;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

inline bool near(const QColor &c, const obx::Color &e, int tolerance = 2) {
  return std::abs(c.red() - e[0]) <= tolerance && std::abs(c.green() - e[1]) <= tolerance &&
         std::abs(c.blue() - e[2]) <= tolerance;
}

inline QColor pixel(const QImage &image, double x, double y) {
  return image.pixelColor(int(std::floor(x)), int(std::floor(y)));
}

/// Counts the pixels of a colour in a rectangle (clipped to the image).
inline int count(const QImage &image, const obx::Color &color, int x0, int y0, int x1, int y1, int tolerance = 2) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
      n += near(image.pixelColor(x, y), color, tolerance) ? 1 : 0;
  return n;
}

/// A graph and its rendering properties, all created on the root.
struct Scene {
  obx::Graph *graph;
  obx::LayoutProperty *layout;
  obx::SizeProperty *size;
  obx::ColorProperty *color;
  obx::ColorProperty *border;
  obx::ColorProperty *labelColor;
  obx::StringProperty *label;
  obx::IntegerProperty *shape;
  obx::BooleanProperty *selection;

  Scene() : graph(obx::newGraph()) {
    layout = graph->getProperty<obx::LayoutProperty>("viewLayout");
    size = graph->getProperty<obx::SizeProperty>("viewSize");
    color = graph->getProperty<obx::ColorProperty>("viewColor");
    border = graph->getProperty<obx::ColorProperty>("viewBorderColor");
    labelColor = graph->getProperty<obx::ColorProperty>("viewLabelColor");
    label = graph->getProperty<obx::StringProperty>("viewLabel");
    shape = graph->getProperty<obx::IntegerProperty>("viewShape");
    selection = graph->getProperty<obx::BooleanProperty>("viewSelection");
    shape->setAllNodeValue(4);
  }
  ~Scene() { delete graph; }
  Scene(const Scene &) = delete;
  Scene &operator=(const Scene &) = delete;

  obx::node add(float x, float y, float w, float h, const obx::Color &c, const obx::Color &b = obx::Color(0, 0, 0)) {
    obx::node n = graph->addNode();
    layout->setNodeValue(n, obx::Coord(x, y, 0));
    size->setNodeValue(n, obx::Size(w, h, 1));
    color->setNodeValue(n, c);
    border->setNodeValue(n, b);
    return n;
  }
};

/// The view's parameters showing the graph on the given background, with labels as asked.
inline void show(obx::GlGraph &view, obx::Graph *g, const obx::Color &background = obx::Color(255, 255, 255),
                 bool labels = false) {
  obx::GlGraphRenderingParameters p = view.getRenderingParameters();
  p.setGraph(g);
  p.setBackgroundColor(background);
  p.setViewNodeLabel(labels);
  p.setViewMetaLabel(labels);
  p.setEdgeColorInterpolate(false);
  p.setEdgeSizeInterpolate(false);
  p.setEdge3D(false);
  view.setRenderingParameters(p);
}

/// A camera looking straight at (x, y) with that many world units from the middle to the top
/// and bottom edges of the viewport.
inline void look(obx::GlGraph &view, float x, float y, double halfHeight) {
  obx::Camera cam;
  cam.center = obx::Coord(x, y, 0);
  cam.eyes = obx::Coord(x, y, 100);
  cam.up = obx::Coord(0, 1, 0);
  cam.sceneRadius = halfHeight;
  cam.zoomFactor = 1;
  view.setCamera(cam);
}

} // namespace gltest
#endif
