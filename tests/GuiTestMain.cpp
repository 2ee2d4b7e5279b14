// Main of the GUI and OpenGL test binaries. Listing the tests (what gtest_discover_tests does)
// needs no display, so the application is made only when tests run; without a display or an
// OpenGL context the binary fails at once with a clear message rather than crashing inside Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <ombrix/render/GlTools.h>
#include <ombrix/OmbrixLib.h>

int main(int argc, char **argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
  ::testing::InitGoogleTest(&argc, argv);
  if (listing)
    return RUN_ALL_TESTS();

  const char *display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::cerr << "These tests need an X display with OpenGL: run them under xvfb-run -a." << std::endl;
    return 1;
  }
  obx::setDefaultGlFormat();
  QApplication app(argc, argv);
  {
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) {
      std::cerr << "No OpenGL context can be created on display " << display
                << ": these tests need an X server with GLX (xvfb-run -a)." << std::endl;
      return 1;
    }
    context.doneCurrent();
  }
  obx::initOmbrixLib(nullptr);
  return RUN_ALL_TESTS();
}
