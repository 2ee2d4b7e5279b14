// The view-pathways dialog as a person uses it: the radio buttons and "&Ok" clicked, pathways
// picked in the combo boxes with the keyboard (so that the combo boxes emit what they emit for a
// person), the answer read from the signal.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "ViewPathwaysForm.h"

namespace {

const QStringList names{"Glycolysis", "TCA_cycle", "Pentosé phosphate", "Transport"};

/// A shown dialog offering `names`, recording every answer.
struct Dialog {
  ViewPathwaysForm form;
  QSignalSpy answers{&form, &ViewPathwaysForm::display};
  Dialog() {
    form.initPathways(&names);
    form.show();
    // Clicks reach a window only once it is on the screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  /// A click on the button's left part (a radio button's indicator; a wide radio button takes
  /// no click far right of its text).
  void click(QAbstractButton *button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
  }
  /// Brings combo box `row` to the choice `index` with the arrow keys, one step at a time, as a
  /// person would (every step emits textActivated).
  void pick(size_t row, int index) {
    ASSERT_LT(row, form.v_combo.size());
    QComboBox *combo = form.v_combo[row];
    combo->setFocus();
    while (combo->currentIndex() != index) {
      const int before = combo->currentIndex();
      QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
      ASSERT_NE(before, combo->currentIndex()) << "the combo box did not move ";
      // A removed combo box goes at the next turn of the event loop.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (std::find(form.v_combo.begin(), form.v_combo.end(), combo) == form.v_combo.end())
        return;
    }
  }
  /// Opens combo box `row`'s list and presses Return on the entry it shows: chosen again.
  void chooseAgain(size_t row) {
    ASSERT_LT(row, form.v_combo.size());
    QComboBox *combo = form.v_combo[row];
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QStringList shown() const {
    QStringList texts;
    for (QComboBox *c : form.v_combo)
      texts << c->currentText();
    return texts;
  }
};

TEST(PathwaysDialog, FormHasItsWidgetsTextsAndStartState) {
  ViewPathwaysForm form;
  EXPECT_EQ(form.objectName(), "viewpathwaysform");
  EXPECT_FALSE(form.isModal());
  EXPECT_TRUE(ViewPathwaysForm(nullptr, "named", Qt::Dialog).isModal());
  EXPECT_EQ(form.windowTitle(), "Dravon : View Pathways");
  EXPECT_EQ(form.pathwaysGroupBox->title(), "Choose pathways");
  EXPECT_TRUE(form.textLabel2->text().contains("align=\"center\""));
  EXPECT_TRUE(form.textLabel2->text().contains("Do you wish to visualize particular pathways ?"));
  EXPECT_EQ(form.viewpathwaysButton->text(), "&Ok");
  EXPECT_EQ(form.viewpathwaysButton->shortcut(), QKeySequence("Alt+O"));
  EXPECT_EQ(form.cancelButton->shortcut(), QKeySequence("Alt+C"));
  EXPECT_TRUE(form.noParticularradioButton->isChecked());
  EXPECT_FALSE(form.yesParticularradioButton->isChecked());
  EXPECT_FALSE(form.pathwaysGroupBox->isEnabled());
  EXPECT_GE(form.width(), 612);
  EXPECT_GE(form.height(), 184);
  for (const char *name : {"yesParticularradioButton", "noParticularradioButton", "pathwaysGroupBox",
                           "pathwaysComboBox", "viewpathwaysButton", "cancelButton", "textLabel2"})
    EXPECT_NE(form.findChild<QWidget *>(name), nullptr) << name;

  form.initPathways(&names);
  ASSERT_EQ(form.v_combo.size(), 1u);
  EXPECT_EQ(form.currentCombo, form.pathwaysComboBox);
  QStringList offered;
  for (int i = 0; i < form.pathwaysComboBox->count(); ++i)
    offered << form.pathwaysComboBox->itemText(i);
  EXPECT_EQ(offered, QStringList{"No Selection"} + names);
  EXPECT_EQ(form.pathwaysComboBox->currentText(), "No Selection");
}

TEST(PathwaysDialog, RadioButtonsKeepExactlyOneCheckedAndEnableTheChoice) {
  Dialog d;
  // A click toggles the button clicked (even a checked one) and then the other one.
  const struct {
    QRadioButton *clicked;
    bool yesAfter;
  } clicks[] = {{d.form.yesParticularradioButton, true},
                {d.form.yesParticularradioButton, false},
                {d.form.noParticularradioButton, true},
                {d.form.yesParticularradioButton, false}};
  for (const auto &c : clicks) {
    d.click(c.clicked);
    EXPECT_EQ(d.form.yesParticularradioButton->isChecked(), c.yesAfter) << (c.clicked == d.form.yesParticularradioButton ? "yes" : "no");
    EXPECT_EQ(d.form.noParticularradioButton->isChecked(), !c.yesAfter);
    EXPECT_EQ(d.form.pathwaysGroupBox->isEnabled(), c.yesAfter);
  }
}

// One action of a person in the dialog.
struct Step {
  enum Kind { Yes, No, Pick, Again } kind;
  size_t row = 0;
  int choice = 0; // 0 is "No Selection", 1.. the names
};

struct AnswerCase {
  const char *name;
  std::vector<Step> steps;
  QString answer;
  QStringList shownAfter; // the combo boxes' texts, top to bottom
};

class PathwaysDialogAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(PathwaysDialogAnswers, OkEmitsThePickedNamesInColumnOrder) {
  const AnswerCase &c = GetParam();
  Dialog d;
  for (const Step &s : c.steps) {
    if (s.kind == Step::Pick)
      d.pick(s.row, s.choice);
    else if (s.kind == Step::Again)
      d.chooseAgain(s.row);
    else
      d.click(s.kind == Step::Yes ? d.form.yesParticularradioButton : d.form.noParticularradioButton);
  }
  EXPECT_EQ(d.shown(), c.shownAfter);
  EXPECT_EQ(d.form.currentCombo, d.form.v_combo.back());
  // On the screen the column is v_combo's order, each below the other.
  d.form.layout()->activate();
  d.form.pathwaysGroupBox->layout()->activate();
  for (size_t i = 0; i < d.form.v_combo.size(); ++i) {
    EXPECT_TRUE(d.form.v_combo[i]->isVisible()) << i;
    if (i > 0) {
      EXPECT_GE(d.form.v_combo[i]->y(), d.form.v_combo[i - 1]->geometry().bottom()) << i;
    }
  }
  d.click(d.form.viewpathwaysButton);
  ASSERT_EQ(d.answers.size(), 1);
  EXPECT_EQ(d.answers[0][0].toString(), c.answer);
  EXPECT_TRUE(d.form.isVisible()) << "the dialog stays open after \"&Ok\"";
}

const QString noPathway = "No Selection";

INSTANTIATE_TEST_SUITE_P(
    Cases, PathwaysDialogAnswers,
    ::testing::Values(
        AnswerCase{"NoAtStartAnswersEmpty", {}, "", {noPathway}},
        // The picks were made while "Yes" was checked; going back to "No" answers every pathway.
        AnswerCase{"NoAnswersEmptyWhateverIsPicked",
                   {{Step::Yes}, {Step::Pick, 0, 1}, {Step::No}},
                   "",
                   {"Glycolysis", noPathway}},
        AnswerCase{"YesWithNothingPickedAnswersEmpty", {{Step::Yes}}, "", {noPathway}},
        AnswerCase{"TwoPicksInColumnOrder",
                   {{Step::Yes}, {Step::Pick, 0, 1}, {Step::Pick, 1, 4}},
                   "Glycolysis_Transport_",
                   {"Glycolysis", "Transport", noPathway}},
        AnswerCase{"NoSelectionRemovesASettledComboAndTheRestMoveUp",
                   {{Step::Yes}, {Step::Pick, 0, 1}, {Step::Pick, 1, 4}, {Step::Pick, 0, 0}},
                   "Transport_",
                   {"Transport", noPathway}},
        AnswerCase{"AfterARemovalANewComboGoesBelowTheOthers",
                   {{Step::Yes}, {Step::Pick, 0, 1}, {Step::Pick, 1, 4}, {Step::Pick, 0, 0}, {Step::Pick, 1, 2}},
                   "Transport_TCA_cycle_",
                   {"Transport", "TCA_cycle", noPathway}},
        AnswerCase{"ANewPickInASettledComboReplacesItsChoice",
                   {{Step::Yes}, {Step::Pick, 0, 1}, {Step::Pick, 0, 3}},
                   "Pentosé phosphate_",
                   {"Pentosé phosphate", noPathway}},
        AnswerCase{"NoSelectionInTheLastComboChangesNothing",
                   {{Step::Yes}, {Step::Pick, 0, 2}, {Step::Again, 1}},
                   "TCA_cycle_",
                   {"TCA_cycle", noPathway}},
        // Names are emitted as they are: twice when picked twice, "_" inside a name unescaped.
        AnswerCase{"SamePathwayTwiceAndUnderscoresAsTheyAre",
                   {{Step::Yes}, {Step::Pick, 0, 2}, {Step::Pick, 1, 2}},
                   "TCA_cycle_TCA_cycle_",
                   {"TCA_cycle", "TCA_cycle", noPathway}}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

TEST(PathwaysDialog, CancelHidesAndEmitsNothing) {
  Dialog d;
  d.click(d.form.yesParticularradioButton);
  d.pick(0, 1);
  d.click(d.form.cancelButton);
  EXPECT_FALSE(d.form.isVisible());
  EXPECT_EQ(d.answers.size(), 0);
}

TEST(PathwaysDialog, EveryOkEmitsTheAnswerOfThatMoment) {
  Dialog d;
  d.click(d.form.viewpathwaysButton);
  d.click(d.form.yesParticularradioButton);
  d.pick(0, 4);
  d.click(d.form.viewpathwaysButton);
  ASSERT_EQ(d.answers.size(), 2);
  EXPECT_EQ(d.answers[0][0].toString(), "");
  EXPECT_EQ(d.answers[1][0].toString(), "Transport_");
}

TEST(PathwaysDialog, WithoutPathwaysOffersOnlyNoSelection) {
  ViewPathwaysForm form;
  form.initPathways(nullptr);
  ASSERT_EQ(form.pathwaysComboBox->count(), 1);
  QSignalSpy answers(&form, &ViewPathwaysForm::display);
  form.yesParticularradioButton->click();
  form.viewpathwaysButton->click();
  ASSERT_EQ(answers.size(), 1);
  EXPECT_EQ(answers[0][0].toString(), "");
}

} // namespace
