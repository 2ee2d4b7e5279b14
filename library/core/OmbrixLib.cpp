/*
 * Sets OmbrixLibDir, the folder in which library resources are looked for; a non-empty result
 * always ends in '/'.
 */
#include <ombrix/OmbrixLib.h>

#include <unistd.h>

#include <climits>
#include <fstream>

namespace obx {

std::string OmbrixLibDir;

namespace {
bool holdsFont(const std::string &dir) {
  std::ifstream f(dir + "obx/bitmaps/font.ttf", std::ios::binary);
  return f.good();
}

std::string executableFolder() {
  char buf[PATH_MAX];
  // This uses the Linux /proc link. It returns -1 on failure and does not add a terminator, so the
  // length bounds the string.
  ssize_t len = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (len <= 0)
    return std::string();
  std::string path(buf, static_cast<size_t>(len));
  return path.substr(0, path.find_last_of('/'));
}
} // namespace

void initOmbrixLib(const char *libDir) {
  if (libDir != nullptr) {
    OmbrixLibDir = libDir;
    if (!OmbrixLibDir.empty() && OmbrixLibDir.back() != '/')
      OmbrixLibDir += '/';
    return;
  }
  std::string dir = executableFolder();
  // This walks upward from the executable's folder: from /a/bin it tries /a/bin/lib/, /a/lib/ and
  // then /lib/. If none has the font, it falls back to ./lib/, relative to the working directory.
  while (!dir.empty()) {
    if (holdsFont(dir + "/lib/")) {
      OmbrixLibDir = dir + "/lib/";
      return;
    }
    std::string::size_type slash = dir.find_last_of('/');
    if (slash == std::string::npos)
      break;
    dir = dir.substr(0, slash);
  }
  OmbrixLibDir = "./lib/";
}

} // namespace obx
