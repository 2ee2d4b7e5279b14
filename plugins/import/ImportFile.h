#ifndef DRAVON_IMPORT_IMPORTFILE_H
#define DRAVON_IMPORT_IMPORTFILE_H
// Opening the file a file import reads.
#include <fstream>
#include <string>

namespace obx {
class PluginProgress;
}

// Opens path into file (binary). False, with the reason set as the progress's error, when path
// names a folder ("cannot <folderVerb> <path>: it is a folder") or cannot be opened ("cannot open
// <path>").
bool openImportFile(const std::string &path, std::ifstream &file, obx::PluginProgress *progress,
                    const char *folderVerb = "open");

#endif
