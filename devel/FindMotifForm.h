#ifndef OBX_DEVEL_FINDMOTIFFORM_H
#define OBX_DEVEL_FINDMOTIFFORM_H
#include "FindMotifDialog.h"

/// The find dialog: each press of "&Find" emits display with the typed text; the dialog stays
/// open for the next search. Modal only when window flags are given (the main window gives none).
class FindMotifForm : public findmotifform {
  Q_OBJECT

public:
  explicit FindMotifForm(QWidget *parent = nullptr, const char *name = nullptr,
                         Qt::WindowFlags fl = Qt::WindowFlags());
  ~FindMotifForm() override;

public slots:
  void find() override;
};

#endif
