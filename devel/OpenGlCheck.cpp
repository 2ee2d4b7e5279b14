#include "OpenGlCheck.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <cstdlib>

static bool empty(const char *variable) {
  const char *value = std::getenv(variable);
  return value == nullptr || *value == '\0';
}

bool displayAvailable(std::string &why) {
  // A platform chosen by the user is the user's business; the default one needs a display.
  if (!empty("QT_QPA_PLATFORM") || !empty("DISPLAY") || !empty("WAYLAND_DISPLAY"))
    return true;
  why = "no display to open the window on (DISPLAY is not set); on a machine without one, run: xvfb-run ./run";
  return false;
}

bool openGlAvailable(std::string &why) {
  // Platforms without windows of their own (offscreen, minimal, vnc, linuxfb) may make contexts
  // but cannot show an OpenGL widget.
  QString platform = QGuiApplication::platformName();
  if (platform != "xcb" && !platform.startsWith("wayland") && platform != "eglfs" && platform != "windows" &&
      platform != "cocoa") {
    why = "no OpenGL context can be shown on the platform \"" + platform.toStdString() + "\"";
    return false;
  }
  QOpenGLContext context;
  if (!context.create()) {
    why = "no OpenGL context can be created on this display";
    return false;
  }
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) {
    why = "an OpenGL context was created but cannot be made current";
    return false;
  }
  bool core = context.format().profile() == QSurfaceFormat::CoreProfile;
  context.doneCurrent();
  if (core) {
    why = "the OpenGL context is a core profile, without the fixed-function pipeline the view draws with";
    return false;
  }
  return true;
}
