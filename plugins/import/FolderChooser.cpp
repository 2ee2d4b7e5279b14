/*
 * Answers the folder to read: the chooser last given to setFolderChooser when it tests true,
 * otherwise a folder dialog in widget builds, otherwise an empty string.
 */
#include "FolderChooser.h"

#ifdef OBX_WITH_WIDGETS
#include <QFile>
#include <QFileDialog>
#endif

namespace obx {

namespace {
FolderChooser &chooserSlot() {
  static FolderChooser chooser;
  return chooser;
}

std::string askTheUser() {
#ifdef OBX_WITH_WIDGETS
  const QString folder = QFileDialog::getExistingDirectory(nullptr, QString(), QString(), QFileDialog::ShowDirsOnly);
  // A cancelled dialog gives an empty name, which chooseFolder's callers take as no folder chosen.
  return QFile::encodeName(folder).toStdString();
#else
  return std::string();
#endif
}
} // namespace

void setFolderChooser(FolderChooser chooser) { chooserSlot() = std::move(chooser); }

std::string chooseFolder() { return chooserSlot() ? chooserSlot()() : askTheUser(); }

} // namespace obx
