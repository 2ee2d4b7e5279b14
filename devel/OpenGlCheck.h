#ifndef OBX_DEVEL_OPENGLCHECK_H
#define OBX_DEVEL_OPENGLCHECK_H
#include <string>

/// Whether a window can be opened: a display for the default platform (false with a one-line
/// reason otherwise). Call before the application object exists.
bool displayAvailable(std::string &why);

/// Whether an OpenGL context with the fixed-function pipeline can be made and made current
/// (false with a one-line reason otherwise). Showing an OpenGL widget without one crashes inside
/// Qt, so the program checks first. Needs the application object.
bool openGlAvailable(std::string &why);

#endif
