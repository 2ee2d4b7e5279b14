/*
 * Builds a small dialog that asks for a motif typed as ids separated by commas, with Find and
 * Cancel buttons. The constructor nests the widgets in layouts: a centred rich-text prompt above a
 * label and line edit, then a row of the two buttons. After that it calls languageChange to set
 * every visible text, and only then sizes the window. Cancel closes the dialog through reject, and
 * Find is wired to find.
 */
#include "FindMotifDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

findmotifform::findmotifform(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
  // A null name falls back to the class name, so the object always has a usable name.
  setObjectName(name != nullptr ? name : "findmotifform");
  setModal(modal);

  // Built with this as its parent, the grid becomes the dialog's top-level layout. The other
  // layouts have no parent until they are added to it.
  findmotifformLayout = new QGridLayout(this);
  findmotifformLayout->setObjectName("findmotifformLayout");
  findmotifformLayout->setContentsMargins(11, 11, 11, 11);
  findmotifformLayout->setSpacing(6);

  layout9 = new QVBoxLayout();
  layout9->setObjectName("layout9");
  layout9->setSpacing(6);

  layout8 = new QVBoxLayout();
  layout8->setObjectName("layout8");
  layout8->setSpacing(6);

  textLabel2 = new QLabel(this);
  textLabel2->setObjectName("textLabel2");
  // Rich text makes the label read the <p align="center"> markup that languageChange gives it,
  // rather than showing it literally.
  textLabel2->setTextFormat(Qt::RichText);
  layout8->addWidget(textLabel2);

  layout3 = new QHBoxLayout();
  layout3->setObjectName("layout3");
  layout3->setSpacing(6);
  textLabel1 = new QLabel(this);
  textLabel1->setObjectName("textLabel1");
  layout3->addWidget(textLabel1);
  lineEdit1 = new QLineEdit(this);
  lineEdit1->setObjectName("lineEdit1");
  layout3->addWidget(lineEdit1);
  layout8->addLayout(layout3);
  layout9->addLayout(layout8);

  layout5 = new QHBoxLayout();
  layout5->setObjectName("layout5");
  layout5->setSpacing(6);
  // Three expanding spacers, one before, one between and one after the buttons, split the spare
  // width so the buttons keep equal gaps.
  spacer1 = new QSpacerItem(16, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  layout5->addItem(spacer1);
  findmotifButton = new QPushButton(this);
  findmotifButton->setObjectName("findmotifButton");
  layout5->addWidget(findmotifButton);
  spacer1_2 = new QSpacerItem(16, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  layout5->addItem(spacer1_2);
  cancelButton = new QPushButton(this);
  cancelButton->setObjectName("cancelButton");
  layout5->addWidget(cancelButton);
  spacer1_3 = new QSpacerItem(16, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  layout5->addItem(spacer1_3);
  layout9->addLayout(layout5);

  findmotifformLayout->addLayout(layout9, 0, 0);

  // The texts must be set before the resize, because minimumSizeHint depends on how wide the
  // labels and buttons are.
  languageChange();
  // expandedTo keeps the 393×113 default unless the hint needs more room in either direction.
  resize(QSize(393, 113).expandedTo(minimumSizeHint()));

  connect(cancelButton, &QPushButton::clicked, this, &findmotifform::reject);
  connect(findmotifButton, &QPushButton::clicked, this, &findmotifform::find);
}

findmotifform::~findmotifform() {}

// The '&' marks the mnemonic letter of each button, and the explicit Alt shortcuts bind the same
// keys.
void findmotifform::languageChange() {
  setWindowTitle("Dravon : Find Motif");
  textLabel2->setText("<p align=\"center\">Input a motif using id of the subtrates/reactions and coma separators</p>");
  textLabel1->setText("Motif :");
  findmotifButton->setText("&Find");
  findmotifButton->setShortcut(QKeySequence("Alt+F"));
  cancelButton->setText("&Cancel");
  cancelButton->setShortcut(QKeySequence("Alt+C"));
}

void findmotifform::find() {}
