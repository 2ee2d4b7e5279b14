// A little of the X protocol, kept out of the Qt sources (Xlib's macros clash with Qt's names):
// finding a shown window by name and closing it as a window manager does.
#ifndef OBX_TESTS_DEVEL_XWINDOWS_H
#define OBX_TESTS_DEVEL_XWINDOWS_H

namespace xwindows {

/// The first viewable window named name of the process pid (its _NET_WM_PID) on the default
/// display, or 0. Other programs' windows of the same name are passed over.
unsigned long findShownWindow(const char *name, long pid);
/// The window's size; false when it cannot be read.
bool windowSize(unsigned long window, int &width, int &height);
/// Sends the window manager's close request (WM_DELETE_WINDOW); false when it cannot be sent.
bool requestClose(unsigned long window);

} // namespace xwindows
#endif
