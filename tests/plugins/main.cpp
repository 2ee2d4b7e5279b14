// Test main of the plug-in tests: "Fit to label" is compared with Qt's own font metrics, which
// need a GUI application object. The offscreen platform needs no display.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <ombrix/OmbrixLib.h>

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  obx::initOmbrixLib();
  return RUN_ALL_TESTS();
}
