/*
 * Adds keyboard navigation to the mouse pan-and-zoom navigator. The arrow keys move the camera,
 * PageUp or Plus and PageDown or Minus zoom about the widget's centre, and Home recentres the
 * scene. Non-key events go to the base navigator.
 */
#include <ombrix/widgets/MouseNKeysNavigator.h>

#include <QKeyEvent>
#include <algorithm>

#include <ombrix/widgets/GlGraphWidget.h>

using namespace obx;

bool MouseNKeysNavigator::eventFilter(QObject *watched, QEvent *event) {
  auto *view = dynamic_cast<GlGraphWidget *>(watched);
  if (view == nullptr)
    return false;
  if (event->type() == QEvent::KeyRelease) {
    if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
      keyRepeat = 0;
    return false;
  }
  if (event->type() != QEvent::KeyPress)
    return MousePanNZoomNavigator::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  // Held keys grow the step, with keyRepeat capped at 20. In a 400x300 view the step starts at
  // 300/10 = 30 and reaches (1 + 20/4) * 30 = 180 at the cap.
  keyRepeat = key->isAutoRepeat() ? std::min(keyRepeat + 1, 20) : 0;
  double step = (1 + keyRepeat / 4.0) * std::min(view->width(), view->height()) / 10.0;
  double cx = view->width() / 2.0, cy = view->height() / 2.0;
  switch (key->key()) {
  case Qt::Key_Left:
    view->translateCamera(step, 0);
    break;
  case Qt::Key_Right:
    view->translateCamera(-step, 0);
    break;
  case Qt::Key_Up:
    view->translateCamera(0, step);
    break;
  case Qt::Key_Down:
    view->translateCamera(0, -step);
    break;
  case Qt::Key_PageUp:
  case Qt::Key_Plus:
    view->zoomAt(1.1, cx, cy);
    break;
  case Qt::Key_PageDown:
  case Qt::Key_Minus:
    view->zoomAt(1 / 1.1, cx, cy);
    break;
  case Qt::Key_Home:
    view->centerScene();
    break;
  default:
    // Keys not listed here are left for other handlers.
    return false;
  }
  view->draw();
  return true;
}
