#include "ImportFile.h"

#include <filesystem>
#include <system_error>

#include <ombrix/PluginProgress.h>

bool openImportFile(const std::string &path, std::ifstream &file, obx::PluginProgress *progress,
                    const char *folderVerb) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    progress->setError(std::string("cannot ") + folderVerb + " " + path + ": it is a folder");
    return false;
  }
  file.open(path, std::ios::binary);
  if (!file) {
    progress->setError("cannot open " + path);
    return false;
  }
  return true;
}
