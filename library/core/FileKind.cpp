/*
 * Names the kind of a non-regular file mode for error messages, and answers nullptr for a regular
 * file.
 */
#include <ombrix/FileKind.h>

#include <sys/stat.h>

namespace obx {

const char *nonRegularFileKind(unsigned int mode) {
  if (S_ISREG(mode))
    return nullptr;
  if (S_ISDIR(mode))
    return "it is a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode))
    return "it is a device (only regular files are read)";
  if (S_ISFIFO(mode))
    return "it is a pipe (only regular files are read)";
  if (S_ISSOCK(mode))
    return "it is a socket (only regular files are read)";
  return "it is no regular file (only regular files are read)";
}

} // namespace obx
