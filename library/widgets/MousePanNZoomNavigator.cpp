#include <ombrix/MousePanNZoomNavigator.h>

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include <ombrix/GlGraphWidget.h>

using namespace obx;

bool MousePanNZoomNavigator::eventFilter(QObject *watched, QEvent *event) {
  auto *view = dynamic_cast<GlGraphWidget *>(watched);
  if (view == nullptr)
    return false;
  if (event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
      return false;
    view->centerOn(mouse->position().x(), mouse->position().y());
    view->draw();
    return true;
  }
  if (event->type() == QEvent::Wheel) {
    auto *wheel = static_cast<QWheelEvent *>(event);
    int delta = wheel->angleDelta().y();
    if (delta == 0)
      return false;
    // 120 eighths of a degree make one notch of a common wheel.
    view->zoomAt(std::pow(1.1, delta / 120.0), wheel->position().x(), wheel->position().y());
    view->draw();
    return true;
  }
  return false;
}
