#ifndef OBX_DEVEL_FINDMOTIFDIALOG_H
#define OBX_DEVEL_FINDMOTIFDIALOG_H
#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

/// The find dialog's form: a line for comma-separated identifiers, "&Find" and "&Cancel". Cancel
/// rejects the dialog; Find calls the virtual slot find, which does nothing here (FindMotifForm
/// overrides it).
class findmotifform : public QDialog {
  Q_OBJECT

public:
  explicit findmotifform(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                         Qt::WindowFlags fl = Qt::WindowFlags());
  ~findmotifform() override;

  QLabel *textLabel2;
  QLabel *textLabel1;
  QLineEdit *lineEdit1;
  QPushButton *findmotifButton;
  QPushButton *cancelButton;

signals:
  void display(const QString &);

public slots:
  virtual void find();

protected:
  QGridLayout *findmotifformLayout;
  QVBoxLayout *layout9;
  QVBoxLayout *layout8;
  QHBoxLayout *layout3;
  QHBoxLayout *layout5;
  QSpacerItem *spacer1;
  QSpacerItem *spacer1_2;
  QSpacerItem *spacer1_3;

protected slots:
  virtual void languageChange();
};

#endif
