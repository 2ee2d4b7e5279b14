/*
 * Three Xlib helpers each open their own connection to the default display, make one query or send
 * one event, and close it again, so no state is kept between calls. The search walks the window
 * tree depth first from the root window. At each window it compares the name and the _NET_WM_PID
 * property, and it returns the first viewable match. The close request is a WM_PROTOCOLS client
 * message carrying WM_DELETE_WINDOW.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace {

long windowPid(Display *display, Window w) {
  // True means the atom is only looked up, not created: if no client has ever interned it, no
  // window can carry a pid, so the answer is -1.
  Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == 0)
    return -1;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  long pid = -1;
  // Asks for one 32-bit CARDINAL item; Xlib hands format-32 data back as an array of long, which
  // is why it is read as a long.
  if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (format == 32 && count == 1)
      pid = *reinterpret_cast<long *>(data);
    XFree(data);
  }
  return pid;
}

Window findIn(Display *display, Window from, const std::string &name, long pid) {
  char *windowName = nullptr;
  if (XFetchName(display, from, &windowName) != 0 && windowName != nullptr) {
    // The name is compared before it is freed; a window whose name and pid match but which is not
    // viewable is not returned, and its children are still searched.
    bool match = name == windowName && windowPid(display, from) == pid;
    XFree(windowName);
    XWindowAttributes attributes;
    if (match && XGetWindowAttributes(display, from, &attributes) != 0 && attributes.map_state == IsViewable)
      return from;
  }
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, from, &root, &parent, &children, &count) != 0) {
    // Stops at the first hit, so among several matches the earliest in tree order wins.
    for (unsigned int i = 0; i < count && found == 0; ++i)
      found = findIn(display, children[i], name, pid);
    if (children != nullptr)
      XFree(children);
  }
  return found;
}

} // namespace

unsigned long xwindows::findShownWindow(const char *name, long pid) {
  Display *display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return 0;
  Window found = findIn(display, DefaultRootWindow(display), name, pid);
  XCloseDisplay(display);
  return found;
}

bool xwindows::windowSize(unsigned long window, int &width, int &height) {
  Display *display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return false;
  XWindowAttributes attributes;
  bool ok = XGetWindowAttributes(display, window, &attributes) != 0;
  if (ok) {
    width = attributes.width;
    height = attributes.height;
  }
  XCloseDisplay(display);
  return ok;
}

bool xwindows::requestClose(unsigned long window) {
  Display *display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  // CurrentTime stands in for the timestamp a window manager would give.
  event.xclient.data.l[1] = CurrentTime;
  bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XFlush(display);
  XCloseDisplay(display);
  return sent;
}
