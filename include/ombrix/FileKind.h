#ifndef OBX_FILEKIND_H
#define OBX_FILEKIND_H
// What a path names when it is no regular file, for the readers' refusals: a folder cannot be
// read as a file, a read from a pipe waits for a writer, and a device such as /dev/zero never ends.

namespace obx {

/// For a file's mode (stat's st_mode): null for a regular file, else what it is: "it is a folder",
/// or "it is a device", "it is a pipe", "it is a socket" or "it is no regular file", each followed
/// by " (only regular files are read)".
const char *nonRegularFileKind(unsigned int mode);

} // namespace obx
#endif
