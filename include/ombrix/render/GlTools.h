#ifndef OBX_RENDER_GLTOOLS_H
#define OBX_RENDER_GLTOOLS_H
#include <string>

#include <ombrix/Color.h>

namespace obx {

/// Makes the colour the current OpenGL colour and the ambient and diffuse material of both
/// faces (red, green, blue, alpha bytes scaled to 0..1). Needs a current context.
void setMaterial(const Color &color);

/// Reads every pending OpenGL error; for each, writes "[OpenGL Error] => " with its text and a
/// line "\tin : " where to the standard error stream. Answers true when there was none.
bool glTest(const std::string &where);

/// Makes the default surface format the one every view needs: depth and stencil buffers and no
/// version, so that the context keeps the fixed-function pipeline (asking for 3.0 or more gives a
/// core profile). Call it before the Qt application object is made.
void setDefaultGlFormat();

} // namespace obx
#endif
