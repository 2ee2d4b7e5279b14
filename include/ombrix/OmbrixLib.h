#ifndef OBX_OMBRIXLIB_H
#define OBX_OMBRIXLIB_H
#include <string>

namespace obx {

/// The library folder, ending with "/": shipped files live under it ("obx/bitmaps/font.ttf").
/// Empty until initOmbrixLib has run.
extern std::string OmbrixLibDir;

/// Finds the library folder. The program reads no configuration: the folder is the first
/// "lib/" holding "obx/bitmaps/font.ttf" found from the executable's folder upwards, which
/// covers the build tree (build/<kind>/lib) and an installed tree (<prefix>/lib). A non-null
/// argument names the folder directly.
void initOmbrixLib(const char *libDir = nullptr);

} // namespace obx
#endif
