/*
 * Small OpenGL helpers: setting a colour as the current material, draining the GL error queue with
 * a report, and choosing the default Qt surface format.
 */
#include <ombrix/render/GlTools.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <QSurfaceFormat>
#include <iostream>

using namespace obx;

void obx::setMaterial(const Color &color) {
  // Setting both the current colour and the ambient and diffuse material lets lit and unlit
  // drawing show the same colour.
  GLfloat c[4] = {color.getRGL(), color.getGGL(), color.getBGL(), color.getAGL()};
  glColor4fv(c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
}

// Reports each pending error with where it was found, up to 16 of them; returns true only when the
// queue was already empty.
bool obx::glTest(const std::string &where) {
  bool clean = true;
  // A lost context can report the same error forever: stop after a few.
  for (int i = 0; i < 16; ++i) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
      break;
    clean = false;
    const GLubyte *text = gluErrorString(error);
    std::cerr << "[OpenGL Error] => " << (text != nullptr ? reinterpret_cast<const char *>(text) : "unknown error")
              << std::endl
              << "\tin : " << where << std::endl;
  }
  return clean;
}

void obx::setDefaultGlFormat() {
  QSurfaceFormat format;
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  // Applies to surfaces created afterwards, so it must run before the first GL widget exists.
  QSurfaceFormat::setDefaultFormat(format);
}
