#ifndef OBX_TESTS_DEVEL_SCRIPTEDDIALOGS_H
#define OBX_TESTS_DEVEL_SCRIPTEDDIALOGS_H
// The user dialogs answered from a script in a person's place, keeping a record of what the
// window asked, told and offered to choose.
#include <deque>
#include <memory>
#include <vector>

#include "UserDialogs.h"

struct ScriptedDialogs : UserDialogs {
  struct Question {
    Tone tone;
    QString caption, text;
    QStringList buttons;
    int defaultButton, escapeButton;
  };
  struct Message {
    Tone tone;
    QString caption, text;
  };
  struct FileDialog {
    bool save;
    QString objectName, caption, filter;
  };

  /// Answers in order; a question with no answer left gets its Escape answer.
  std::deque<int> answers;
  /// File names chosen in order; a dialog with none left is cancelled.
  std::deque<QString> openNames, saveNames;

  std::vector<Question> questions;
  std::vector<Message> messages;
  std::vector<FileDialog> fileDialogs;

  int ask(QWidget *, Tone tone, const QString &caption, const QString &text, const QStringList &buttons,
          int defaultButton, int escapeButton) override {
    questions.push_back({tone, caption, text, buttons, defaultButton, escapeButton});
    if (answers.empty())
      return escapeButton;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void tell(QWidget *, Tone tone, const QString &caption, const QString &text) override {
    messages.push_back({tone, caption, text});
  }
  QString openFileName(QWidget *, const QString &objectName, const QString &caption,
                       const QString &filter) override {
    fileDialogs.push_back({false, objectName, caption, filter});
    return take(openNames);
  }
  QString saveFileName(QWidget *, const QString &objectName, const QString &caption,
                       const QString &filter) override {
    fileDialogs.push_back({true, objectName, caption, filter});
    return take(saveNames);
  }

  /// Makes a script, hands it to the window and keeps a pointer to read it.
  template <class Window> static ScriptedDialogs *install(Window &window) {
    auto made = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *script = made.get();
    window.setUserDialogs(std::move(made));
    return script;
  }

private:
  static QString take(std::deque<QString> &names) {
    if (names.empty())
      return QString();
    QString name = names.front();
    names.pop_front();
    return name;
  }
};

#endif
