/*
 * Empties Qt's override-cursor stack, then pushes one cursor of the given shape.
 */
#include "ApplicationCursor.h"

#include <QApplication>
#include <QCursor>

void setApplicationCursor(Qt::CursorShape shape) {
  while (QApplication::overrideCursor() != nullptr)
    QApplication::restoreOverrideCursor();
  QApplication::setOverrideCursor(QCursor(shape));
}
