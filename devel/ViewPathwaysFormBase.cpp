/*
 * Builds the view-pathways dialog in code, in three rows of one grid: the question with Yes and No
 * in row 0, the group box of pathway combo boxes in row 1, and Ok and Cancel in row 2. The four
 * slots are empty and virtual, so the connections made here reach the subclass's overrides.
 * languageChange sets every visible text.
 */
#include "ViewPathwaysFormBase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

viewpathwaysform::viewpathwaysform(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
  setObjectName(name != nullptr ? name : "viewpathwaysform");
  setModal(modal);
  setMouseTracking(false);
  setFocusPolicy(Qt::NoFocus);

  viewpathwaysformLayout = new QGridLayout(this);
  viewpathwaysformLayout->setObjectName("viewpathwaysformLayout");
  viewpathwaysformLayout->setContentsMargins(11, 11, 11, 11);
  viewpathwaysformLayout->setSpacing(6);

  layout10 = new QHBoxLayout();
  layout10->setObjectName("layout10");
  layout10->setSpacing(6);
  textLabel2 = new QLabel(this);
  textLabel2->setObjectName("textLabel2");
  layout10->addWidget(textLabel2);
  layout9 = new QHBoxLayout();
  layout9->setObjectName("layout9");
  layout9->setSpacing(6);
  yesParticularradioButton = new QRadioButton(this);
  yesParticularradioButton->setObjectName("yesParticularradioButton");
  // Connections 2 and 3 below keep exactly one of the two checked; Qt's own exclusivity of
  // sibling radio buttons would fight them.
  yesParticularradioButton->setAutoExclusive(false);
  yesParticularradioButton->setChecked(false);
  layout9->addWidget(yesParticularradioButton);
  noParticularradioButton = new QRadioButton(this);
  noParticularradioButton->setObjectName("noParticularradioButton");
  noParticularradioButton->setAutoExclusive(false);
  // No starts checked, which matches the group box starting disabled.
  noParticularradioButton->setChecked(true);
  layout9->addWidget(noParticularradioButton);
  layout10->addLayout(layout9);
  viewpathwaysformLayout->addLayout(layout10, 0, 0);

  pathwaysGroupBox = new QGroupBox(this);
  pathwaysGroupBox->setObjectName("pathwaysGroupBox");
  pathwaysGroupBox->setEnabled(false);
  pathwaysGroupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  pathwaysGroupBox->setFocusPolicy(Qt::NoFocus);
  pathwaysGroupBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The group box's own column holds pathwaysGroupBoxLayout, the grid where combo boxes are
  // placed; it is aligned to the top, so the column of boxes starts there.
  auto *column = new QVBoxLayout(pathwaysGroupBox);
  column->setSpacing(6);
  column->setContentsMargins(11, 11, 11, 11);
  pathwaysGroupBoxLayout = new QGridLayout();
  pathwaysGroupBoxLayout->setObjectName("pathwaysGroupBoxLayout");
  pathwaysGroupBoxLayout->setAlignment(Qt::AlignTop);
  column->addLayout(pathwaysGroupBoxLayout);
  pathwaysComboBox = new QComboBox(pathwaysGroupBox);
  pathwaysComboBox->setObjectName("pathwaysComboBox");
  pathwaysComboBox->setEditable(false);
  pathwaysComboBox->setMouseTracking(true);
  pathwaysComboBox->setFocusPolicy(Qt::StrongFocus);
  pathwaysComboBox->setInsertPolicy(QComboBox::InsertAtBottom);
  pathwaysGroupBoxLayout->addWidget(pathwaysComboBox, 0, 0);
  viewpathwaysformLayout->addWidget(pathwaysGroupBox, 1, 0);

  layout6 = new QHBoxLayout();
  layout6->setObjectName("layout6");
  layout6->setSpacing(6);
  viewpathwaysButton = new QPushButton(this);
  viewpathwaysButton->setObjectName("viewpathwaysButton");
  layout6->addWidget(viewpathwaysButton);
  cancelButton = new QPushButton(this);
  cancelButton->setObjectName("cancelButton");
  layout6->addWidget(cancelButton);
  viewpathwaysformLayout->addLayout(layout6, 2, 0);

  languageChange();
  // The dialog is never made smaller than its layouts need.
  resize(QSize(612, 184).expandedTo(minimumSizeHint()));

  // The group box can be used only while Yes is checked.
  connect(yesParticularradioButton, &QRadioButton::toggled, pathwaysGroupBox, &QGroupBox::setEnabled);
  // Clicking Yes from the start checks it and, through this connection, unchecks No. The toggled
  // signal of Yes then enables the group box.
  connect(yesParticularradioButton, &QRadioButton::clicked, noParticularradioButton, &QRadioButton::toggle);
  connect(noParticularradioButton, &QRadioButton::clicked, yesParticularradioButton, &QRadioButton::toggle);
  // Ok calls the virtual slot, so the subclass's viewPathways runs and the dialog stays open.
  // Cancel rejects the dialog, which hides it.
  connect(viewpathwaysButton, &QPushButton::clicked, this, &viewpathwaysform::viewPathways);
  connect(cancelButton, &QPushButton::clicked, this, &viewpathwaysform::reject);
}

viewpathwaysform::~viewpathwaysform() {}

void viewpathwaysform::languageChange() {
  // Every text goes through tr, so a loaded translation replaces it.
  setWindowTitle(tr("Dravon : View Pathways"));
  pathwaysGroupBox->setTitle(tr("Choose pathways"));
  textLabel2->setTextFormat(Qt::RichText);
  textLabel2->setText(tr("<p align=\"center\">Do you wish to visualize particular pathways ?</p>"));
  yesParticularradioButton->setText(tr("Yes"));
  noParticularradioButton->setText(tr("No"));
  // No gets no shortcut, unlike Ok and Cancel.
  noParticularradioButton->setShortcut(QKeySequence());
  viewpathwaysButton->setText(tr("&Ok"));
  viewpathwaysButton->setShortcut(QKeySequence(tr("Alt+O")));
  cancelButton->setText(tr("&Cancel"));
  cancelButton->setShortcut(QKeySequence(tr("Alt+C")));
}

void viewpathwaysform::viewPathways() {}
void viewpathwaysform::addList() {}
void viewpathwaysform::addCombo() {}
void viewpathwaysform::removeCombo() {}
