#ifndef OBX_DEVEL_VIEWPATHWAYSFORM_H
#define OBX_DEVEL_VIEWPATHWAYSFORM_H
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "ViewPathwaysFormBase.h"

class QComboBox;

/// The view-pathways dialog: which pathways Draw network draws. "No" (the start) answers the
/// empty text, that is every pathway; "Yes" answers the names picked in the column of combo
/// boxes, top to bottom, each followed by "_" (the empty text again when none is picked).
///
/// The column grows as the user picks: picking a pathway in the last combo box adds a new one
/// below it; setting any other combo box back to "No Selection" removes it and the ones below
/// move up. Every combo box offers "No Selection" followed by the names given to initPathways.
/// "&Ok" emits display with the answer and leaves the dialog open; "&Cancel" hides it and emits
/// nothing. Names are compared and emitted as Unicode text, as given.
class ViewPathwaysForm : public viewpathwaysform {
  Q_OBJECT

public:
  /// Modal when fl is not zero; the dialog itself gets no window flags.
  explicit ViewPathwaysForm(QWidget *parent = nullptr, const char *name = nullptr,
                            Qt::WindowFlags fl = Qt::WindowFlags());
  ~ViewPathwaysForm() override;

  /// Offers "No Selection" and the given names (none when null) in the first combo box. Called
  /// once, before the dialog is shown.
  void initPathways(const QStringList *names);
  /// Appends the choice of every combo box that shows a pathway, followed by "_", to pathways.
  void getPathways();

  /// The answer being built; emitted by viewPathways.
  QString pathways;
  /// The combo boxes, top to bottom; the last one is currentCombo.
  std::vector<QComboBox *> v_combo;
  /// The last combo box: picking a pathway in it adds a new one.
  QComboBox *currentCombo;
  /// The choices of every combo box: "No Selection", then the pathway names.
  std::unique_ptr<QStringList> q_string_list;

public slots:
  /// "&Ok": emits display with the answer (the empty text when "No" is checked).
  void viewPathways() override;
  /// Appends every choice to currentCombo.
  void addList() override;
  /// A pick in the last combo box: unless it is "No Selection", adds a combo box below.
  void addCombo() override;
  /// A pick in another combo box (the sender): "No Selection" removes it.
  void removeCombo() override;

private:
  /// Puts the combo boxes of v_combo in the grid's rows 0, 1, ... in their order.
  void layOutCombos();
};

#endif
