#ifndef OBX_DEVEL_USERDIALOGS_H
#define OBX_DEVEL_USERDIALOGS_H
#include <QString>
#include <QStringList>

class QWidget;

/// The questions, messages and file dialogs through which the main window talks to the user.
/// The window asks through this seam only, so that tests can answer in a person's place;
/// QtUserDialogs is the window's own.
class UserDialogs {
public:
  enum class Tone { Information, Warning, Critical };

  virtual ~UserDialogs() = default;

  /// Asks with one button per text; answers the index of the button chosen. The box opens with
  /// defaultButton chosen; closing it (Escape) answers escapeButton.
  virtual int ask(QWidget *parent, Tone tone, const QString &caption, const QString &text,
                  const QStringList &buttons, int defaultButton, int escapeButton) = 0;
  /// Tells something that needs no answer but the user's acknowledgement.
  virtual void tell(QWidget *parent, Tone tone, const QString &caption, const QString &text) = 0;
  /// The existing file the user chose to open, or an empty text when none was chosen.
  virtual QString openFileName(QWidget *parent, const QString &objectName, const QString &caption,
                               const QString &filter) = 0;
  /// The file name the user chose to save under, or an empty text. The dialog does not ask
  /// about overwriting an existing file: the caller asks its own question.
  virtual QString saveFileName(QWidget *parent, const QString &objectName, const QString &caption,
                               const QString &filter) = 0;
};

#endif
