#ifndef OBX_PLUGINS_IMPORT_FOLDERLISTING_H
#define OBX_PLUGINS_IMPORT_FOLDERLISTING_H
// How "FileSystem" lists a folder and reads an entry's status: by default opendir/readdir and
// lstat (links not followed), or whatever a test sets, so that a listing or a status can fail
// whoever runs the test.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace obx {

struct FolderListing {
  /// Fills `names` with the entries of the folder at `path` ("." and ".." left out, in the
  /// listing's order); false when the folder cannot be listed.
  std::function<bool(const std::string &path, std::vector<std::string> &names)> list;
  /// The status of the entry at `path`, a link's own; false when it cannot be read.
  std::function<bool(const std::string &path, struct stat &status)> status;
};

/// opendir/readdir and lstat.
FolderListing defaultFolderListing();
/// Replaces the listing; an empty member restores its default.
void setFolderListing(FolderListing listing);
bool listFolder(const std::string &path, std::vector<std::string> &names);
bool entryStatus(const std::string &path, struct stat &status);

} // namespace obx
#endif
