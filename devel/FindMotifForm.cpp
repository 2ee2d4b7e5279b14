/*
 * Each press of Find emits display with the typed text; the dialog is modal only when window flags
 * are given.
 */
#include "FindMotifForm.h"

#include <QLineEdit>

FindMotifForm::FindMotifForm(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : findmotifform(parent, name, fl != Qt::WindowFlags(), fl) {}

FindMotifForm::~FindMotifForm() {}

void FindMotifForm::find() { emit display(lineEdit1->text()); }
