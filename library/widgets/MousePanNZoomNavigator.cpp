/*
 * Mouse navigation for a GlGraphWidget. Dragging with the left button pans the camera, a left
 * click without a drag centres the view on the click, and the wheel zooms about the pointer. The
 * press state is kept in the view's panButton rather than in the navigator, and a pan needs press,
 * moves and release in that order.
 */
#include <ombrix/widgets/MousePanNZoomNavigator.h>

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include <ombrix/widgets/GlGraphWidget.h>

using namespace obx;

namespace {
// Pixels (along x plus along y) the pointer may travel with the button down and still click.
const double dragThreshold = 4;
} // namespace

bool MousePanNZoomNavigator::eventFilter(QObject *watched, QEvent *event) {
  auto *view = dynamic_cast<GlGraphWidget *>(watched);
  if (view == nullptr)
    return false;
  GlGraphWidget::ButtonTrack &button = view->panButton;
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
      return false;
    button.down = true;
    button.dragging = false;
    // fromX and fromY keep the press point for the click test and for centring, while lastX and
    // lastY follow each pan step.
    button.fromX = button.lastX = mouse->position().x();
    button.fromY = button.lastY = mouse->position().y();
    return true;
  }
  case QEvent::MouseMove: {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Moves with no press seen here, or with the left button up, are not a pan and go on to other
    // handlers.
    if (!button.down || !(mouse->buttons() & Qt::LeftButton))
      return false;
    const double x = mouse->position().x(), y = mouse->position().y();
    // A hand that shakes while clicking does not drag.
    if (!button.dragging && std::fabs(x - button.fromX) + std::fabs(y - button.fromY) < dragThreshold)
      return true;
    button.dragging = true;
    // The pan uses the motion since the last step. The first step past the threshold carries the
    // whole move from the press point, so the drawing does not lag the pointer.
    view->translateCamera(x - button.lastX, y - button.lastY);
    button.lastX = x;
    button.lastY = y;
    view->draw();
    return true;
  }
  case QEvent::MouseButtonRelease: {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !button.down)
      return false;
    button.down = false;
    // A release with no drag is a click, so the view centres on the press point.
    if (!button.dragging)
      view->centerOn(button.fromX, button.fromY);
    view->draw();
    return true;
  }
  default:
    break;
  }
  if (event->type() == QEvent::Wheel) {
    auto *wheel = static_cast<QWheelEvent *>(event);
    int delta = wheel->angleDelta().y();
    // A zero vertical delta, as from a purely horizontal scroll, is passed on. Otherwise one notch
    // up (+120) zooms by 1.1, one notch down by 1/1.1, and half a notch by 1.1^0.5, about 1.049.
    if (delta == 0)
      return false;
    // 120 eighths of a degree make one notch of a common wheel.
    view->zoomAt(std::pow(1.1, delta / 120.0), wheel->position().x(), wheel->position().y());
    view->draw();
    return true;
  }
  return false;
}
