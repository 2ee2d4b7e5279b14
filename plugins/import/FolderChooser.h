#ifndef OBX_PLUGINS_IMPORT_FOLDERCHOOSER_H
#define OBX_PLUGINS_IMPORT_FOLDERCHOOSER_H
// Where "FileSystem" gets its folder from: by default the toolkit's folder dialog (links resolved;
// no dialog in a build without widgets), or whatever a test sets.
#include <functional>
#include <string>

namespace obx {

/// Answers the chosen folder's path, or an empty text when none was chosen.
typedef std::function<std::string()> FolderChooser;

/// Replaces the chooser; an empty function restores the default.
void setFolderChooser(FolderChooser chooser);
std::string chooseFolder();

} // namespace obx
#endif
