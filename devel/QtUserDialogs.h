#ifndef OBX_DEVEL_QTUSERDIALOGS_H
#define OBX_DEVEL_QTUSERDIALOGS_H
#include "UserDialogs.h"

/// The user dialogs as Qt shows them: modal message boxes and file dialogs, no start folder.
class QtUserDialogs : public UserDialogs {
public:
  int ask(QWidget *parent, Tone tone, const QString &caption, const QString &text, const QStringList &buttons,
          int defaultButton, int escapeButton) override;
  void tell(QWidget *parent, Tone tone, const QString &caption, const QString &text) override;
  QString openFileName(QWidget *parent, const QString &objectName, const QString &caption,
                       const QString &filter) override;
  QString saveFileName(QWidget *parent, const QString &objectName, const QString &caption,
                       const QString &filter) override;
};

#endif
