#ifndef OBX_DEVEL_VIEWPATHWAYSFORMBASE_H
#define OBX_DEVEL_VIEWPATHWAYSFORMBASE_H
#include <QDialog>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;

/// The view-pathways dialog's form: the question with its "Yes" and "No" radio buttons, the group
/// box "Choose pathways" holding a column of combo boxes (one at start), and the "&Ok" and
/// "&Cancel" buttons. It wires its widgets to its own virtual slots, which do nothing here:
/// ViewPathwaysForm overrides them.
///
/// The two radio buttons are in no group and not auto-exclusive: a click on one toggles the other,
/// so exactly one stays checked, and "Yes" checked is what enables the group box.
class viewpathwaysform : public QDialog {
  Q_OBJECT

public:
  /// Object name "viewpathwaysform" when name is null; modal when asked.
  explicit viewpathwaysform(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                            Qt::WindowFlags fl = Qt::WindowFlags());
  ~viewpathwaysform() override;

  QLabel *textLabel2;
  QRadioButton *yesParticularradioButton;
  QRadioButton *noParticularradioButton;
  QGroupBox *pathwaysGroupBox;
  QComboBox *pathwaysComboBox;
  QPushButton *viewpathwaysButton;
  QPushButton *cancelButton;

public slots:
  virtual void viewPathways();
  virtual void addList();
  virtual void addCombo();
  virtual void removeCombo();

signals:
  void display(const QString &);

protected:
  QGridLayout *viewpathwaysformLayout;
  QHBoxLayout *layout10;
  QHBoxLayout *layout9;
  QGridLayout *pathwaysGroupBoxLayout;
  QHBoxLayout *layout6;

protected slots:
  virtual void languageChange();
};

#endif
