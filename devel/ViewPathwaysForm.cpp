/*
 * Keeps the column of combo boxes in step with the user's picks and turns their choices into one
 * text. initPathways stores the choices and hooks the first box to addCombo. Each pick in the
 * bottom box makes a new bottom box and moves the picked box over to removeCombo, so the bottom
 * box adds and every other box removes. removeCombo takes a box out and closes the gap with
 * layOutCombos, and viewPathways gathers the picks.
 */
#include "ViewPathwaysForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>

namespace {
// This is both the first choice of every box and the text that means no pick, so a pathway with
// this very name counts as no pick.
const QString noSelection = QStringLiteral("No Selection");
}

ViewPathwaysForm::ViewPathwaysForm(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : viewpathwaysform(parent, name, fl != Qt::WindowFlags(), Qt::WindowFlags()), currentCombo(nullptr) {}

ViewPathwaysForm::~ViewPathwaysForm() {}

void ViewPathwaysForm::initPathways(const QStringList *names) {
  q_string_list = std::make_unique<QStringList>(names != nullptr ? *names : QStringList());
  q_string_list->prepend(noSelection);
  // A later call only replaces the stored choices: boxes already made keep their items, and boxes
  // added afterwards get the new list.
  if (!v_combo.empty())
    return;
  v_combo.push_back(pathwaysComboBox);
  currentCombo = pathwaysComboBox;
  addList();
  connect(currentCombo, &QComboBox::textActivated, this, &ViewPathwaysForm::addCombo, Qt::UniqueConnection);
}

void ViewPathwaysForm::addList() {
  if (currentCombo != nullptr && q_string_list)
    currentCombo->addItems(*q_string_list);
}

void ViewPathwaysForm::addCombo() {
  if (currentCombo == nullptr || currentCombo->currentText() == noSelection)
    return;
  // The picked box is moved over to removeCombo, so it no longer adds a box and only the new
  // bottom box does.
  connect(currentCombo, &QComboBox::textActivated, this, &ViewPathwaysForm::removeCombo, Qt::UniqueConnection);
  disconnect(currentCombo, &QComboBox::textActivated, this, &ViewPathwaysForm::addCombo);

  auto *combo = new QComboBox(pathwaysGroupBox);
  combo->setEditable(false);
  combo->setMouseTracking(true);
  combo->setFocusPolicy(Qt::StrongFocus);
  combo->setInsertPolicy(QComboBox::InsertAtBottom);
  currentCombo = combo;
  addList();
  v_combo.push_back(combo);
  pathwaysGroupBoxLayout->addWidget(combo, int(v_combo.size()) - 1, 0);
  combo->show();
  connect(combo, &QComboBox::textActivated, this, &ViewPathwaysForm::addCombo, Qt::UniqueConnection);
}

void ViewPathwaysForm::removeCombo() {
  // The combo box that was used is the sender: without a window manager the keyboard focus does
  // not reliably follow a click.
  auto *combo = qobject_cast<QComboBox *>(sender());
  if (combo == nullptr || combo->currentText() != noSelection)
    return;
  auto found = std::find(v_combo.begin(), v_combo.end(), combo);
  // The last combo box is never removed: picking "No Selection" there changes nothing.
  if (found == v_combo.end() || combo == currentCombo)
    return;
  v_combo.erase(found);
  pathwaysGroupBoxLayout->removeWidget(combo);
  disconnect(combo, &QComboBox::textActivated, this, &ViewPathwaysForm::removeCombo);
  combo->hide();
  // It is still emitting the signal that brought us here.
  combo->deleteLater();
  // Example: removing the box in row 1 of three moves the box from row 2 up to row 1.
  layOutCombos();
}

void ViewPathwaysForm::layOutCombos() {
  for (QComboBox *combo : v_combo)
    pathwaysGroupBoxLayout->removeWidget(combo);
  for (size_t row = 0; row < v_combo.size(); ++row)
    pathwaysGroupBoxLayout->addWidget(v_combo[row], int(row), 0);
}

void ViewPathwaysForm::getPathways() {
  for (QComboBox *combo : v_combo) {
    const QString choice = combo->currentText();
    // Example: picks A, No Selection and B give A_B_. The text is appended to what pathways
    // already holds, which viewPathways clears first.
    if (choice != noSelection)
      pathways += choice + "_";
  }
}

void ViewPathwaysForm::viewPathways() {
  pathways.clear();
  if (!noParticularradioButton->isChecked())
    getPathways();
  emit display(pathways);
}
