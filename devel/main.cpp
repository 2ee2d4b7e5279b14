// Dravon: starts the Qt application, the core library and the main window, and runs the event
// loop, whose result is the exit status.
#include <QApplication>
#include <iostream>
#include <string>

#include "OpenGlCheck.h"
#include "Skarel.h"
#include <ombrix/render/GlTools.h>
#include <ombrix/OmbrixLib.h>

int main(int argc, char **argv) {
  std::string why;
  if (!displayAvailable(why)) {
    std::cerr << "dravon: " << why << std::endl;
    return 1;
  }
  obx::setDefaultGlFormat();

  QApplication app(argc, argv);
  if (!openGlAvailable(why)) {
    std::cerr << "dravon: " << why << std::endl;
    return 1;
  }
  obx::initOmbrixLib(nullptr);
  int status;
  {
    Skarel window(nullptr, nullptr, Qt::Window);
    window.resize(640, 480);
    window.show();
    status = app.exec();
  }
  return status;
}
