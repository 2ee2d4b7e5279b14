// Helpers of the widget tests: showing a widget and sending it mouse events.
#ifndef OBX_TESTS_WIDGETS_WIDGETTESTTOOLS_H
#define OBX_TESTS_WIDGETS_WIDGETTESTTOOLS_H
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

namespace widgettest {

inline void send(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, at, w->mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(w, &event);
}

inline void wheel(QWidget *w, QPointF at, int notches) {
  QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &event);
}

/// Shows the widget and waits until it is exposed (its first frame can be drawn).
inline bool showAndWait(QWidget *w) {
  w->show();
  return QTest::qWaitForWindowExposed(w);
}

} // namespace widgettest
#endif
