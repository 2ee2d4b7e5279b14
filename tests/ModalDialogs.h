#ifndef OBX_TESTS_MODALDIALOGS_H
#define OBX_TESTS_MODALDIALOGS_H
// Answering modal dialogs in the GUI tests: a dialog's exec() runs its own event loop, so a timer
// finds the dialog once it is shown and hands it to the test.
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

/// Runs check on the first modal widget of type T to appear while action runs; check answers or
/// closes it. A guard closes any modal widget still open after 15 s. Answers whether one appeared.
template <class T> bool whenModal(const std::function<void()> &action, const std::function<void(T *)> &check) {
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
    if (w == nullptr || !w->isVisible())
      return;
    poll.stop();
    seen = true;
    check(w);
  });
  poll.start(20);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget *w = QApplication::activeModalWidget())
      w->close();
  });
  guard.start(15000);
  action();
  return seen;
}

#endif
