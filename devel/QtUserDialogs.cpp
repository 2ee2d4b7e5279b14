/*
 * Shows the user dialogs through Qt. ask and tell build modal message boxes whose icon follows the
 * tone. Both file choosers share one modal file dialog that differs only in its accept mode. No
 * start folder is given, and a cancelled or empty choice gives an empty string.
 */
#include "QtUserDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace {

// Critical is also the answer for any tone value outside the three listed, since the switch falls
// through to the final return.
QMessageBox::Icon iconOf(UserDialogs::Tone tone) {
  switch (tone) {
  case UserDialogs::Tone::Information:
    return QMessageBox::Information;
  case UserDialogs::Tone::Warning:
    return QMessageBox::Warning;
  case UserDialogs::Tone::Critical:
    break;
  }
  return QMessageBox::Critical;
}

// Opening allows only an existing file and saving allows any name. The result is the first
// selected file, or an empty string when the dialog is rejected or selects nothing.
QString chooseFile(QWidget *parent, const QString &objectName, const QString &caption, const QString &filter,
                   QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setObjectName(objectName);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptOpen) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
    // The window asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  }
  if (dialog.exec() != QDialog::Accepted)
    return QString();
  QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

} // namespace

// Buttons are added in list order with the action role, so a button's index in buttons is the
// answer. A default or escape index outside the list is ignored.
int QtUserDialogs::ask(QWidget *parent, Tone tone, const QString &caption, const QString &text,
                       const QStringList &buttons, int defaultButton, int escapeButton) {
  QMessageBox box(iconOf(tone), caption, text, QMessageBox::NoButton, parent);
  std::vector<QPushButton *> made;
  for (const QString &label : buttons)
    made.push_back(box.addButton(label, QMessageBox::ActionRole));
  if (defaultButton >= 0 && defaultButton < int(made.size()))
    box.setDefaultButton(made[defaultButton]);
  if (escapeButton >= 0 && escapeButton < int(made.size()))
    box.setEscapeButton(made[escapeButton]);
  box.exec();
  // The answer is the index of the clicked button. When none of the added buttons was clicked,
  // escapeButton is returned as given, even when it is out of range (for example -1).
  for (size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i])
      return int(i);
  return escapeButton;
}

void QtUserDialogs::tell(QWidget *parent, Tone tone, const QString &caption, const QString &text) {
  QMessageBox box(iconOf(tone), caption, text, QMessageBox::Ok, parent);
  box.exec();
}

QString QtUserDialogs::openFileName(QWidget *parent, const QString &objectName, const QString &caption,
                                    const QString &filter) {
  return chooseFile(parent, objectName, caption, filter, QFileDialog::AcceptOpen);
}

QString QtUserDialogs::saveFileName(QWidget *parent, const QString &objectName, const QString &caption,
                                    const QString &filter) {
  return chooseFile(parent, objectName, caption, filter, QFileDialog::AcceptSave);
}
