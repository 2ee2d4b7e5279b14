// A little of the X protocol, kept out of the Qt sources (Xlib's macros clash with Qt's names):
// finding a shown window by name and closing it as a window manager does.
#ifndef OBX_TESTS_XWINDOWS_H
#define OBX_TESTS_XWINDOWS_H

namespace xwindows {

/// The first viewable window named name on the default display, or 0.
unsigned long findShownWindow(const char *name);
/// The window's size; false when it cannot be read.
bool windowSize(unsigned long window, int &width, int &height);
/// Sends the window manager's close request (WM_DELETE_WINDOW); false when it cannot be sent.
bool requestClose(unsigned long window);

} // namespace xwindows
#endif
