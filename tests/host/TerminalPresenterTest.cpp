// The terminal presenter answers as a script expects: --yes says Yes, no
// terminal says No (and Cancel), a terminal is asked.
#include <gtest/gtest.h>

#include "app/services/TerminalPresenter.h"

#include <modora/host/Pub.h>

#include <QBuffer>

#include "support/QtPrinters.h"

namespace modora {
namespace {

namespace msgbox = host::msgbox;

// The message's line break is written as one space. A question on a terminal without `--yes`
// prompts `[y/N] ` and reads a trimmed y or yes in any case, while Enter gives No. At end of input
// it gives No and ends the prompt's line. A retry box prompts `[r/C] `, is not answered by
// `--yes`, and gives Cancel without a terminal.
TEST(TerminalPresenter, AnswersByButtonsYesAndTerminal) {
  const struct {
    const char* name;
    bool yes;
    bool terminal;
    int buttons;
    const char* typed;
    int answer;
    const char* prompt;  // what follows the message line
  } kCases[] = {
      {"information box", false, true, 64, "", msgbox::kAnswerOk, ""},
      {"question with --yes", true, false, 36, "", msgbox::kAnswerYes, ""},
      {"question with --yes on a terminal: not asked", true, true, 36, "n\n", msgbox::kAnswerYes,
       ""},
      {"question without a terminal", false, false, 36, "y\n", msgbox::kAnswerNo, ""},
      {"question answered y", false, true, 36, "y\n", msgbox::kAnswerYes, "[y/N] "},
      {"question answered YES", false, true, 4, " YES \n", msgbox::kAnswerYes, "[y/N] "},
      {"question answered with Enter", false, true, 36, "\n", msgbox::kAnswerNo, "[y/N] "},
      {"question at the end of input", false, true, 36, "", msgbox::kAnswerNo, "[y/N] \n"},
      {"retry without a terminal", false, false, 69, "r\n", msgbox::kAnswerCancel, ""},
      {"retry with --yes but no terminal", true, false, 69, "r\n", msgbox::kAnswerCancel, ""},
      {"retry answered r", false, true, 69, "r\n", msgbox::kAnswerRetry, "[r/C] "},
      {"retry answered otherwise", false, true, 69, "x\n", msgbox::kAnswerCancel, "[r/C] "},
  };
  // Fresh buffers for each case keep one case's typing and output from leaking into the next.
  for (const auto& c : kCases) {
    QBuffer in, out;
    in.setData(c.typed);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    app::TerminalPresenter presenter(c.yes, c.terminal, in, out);
    EXPECT_EQ(presenter.show(QString::fromUtf8("确实要启用当前系统吗？\r\nsecond line"), c.buttons,
                             "title"),
              c.answer)
        << c.name;
    EXPECT_EQ(
        QString::fromUtf8(out.data()),
        QString::fromUtf8("确实要启用当前系统吗？ second line\n") + QString::fromUtf8(c.prompt))
        << c.name;
  }
}

// A command that wrote nothing says why: it asks the presenter how the last
// question went. The subject is written before a question only.
TEST(TerminalPresenter, KeepsTheLastQuestionsAnswerAndNamesItsSubject) {
  using Answer = app::TerminalPresenter::Answer;
  // `lastQuestion` stays `kNone` for boxes that are not questions, including retry. It is
  // `kNotAsked` when there is no terminal, and otherwise records the Yes or No given.
  const struct {
    const char* name;
    bool yes;
    bool terminal;
    int buttons;
    const char* typed;
    Answer last;
    const char* line;
  } kCases[] = {
      {"information box: no question", false, true, 64, "", Answer::kNone, "done\n"},
      {"--yes", true, false, 36, "", Answer::kYes, "AR 应收, 2005-03: done\n"},
      {"answered y", false, true, 36, "y\n", Answer::kYes, "AR 应收, 2005-03: done\n[y/N] "},
      {"answered n", false, true, 36, "n\n", Answer::kNo, "AR 应收, 2005-03: done\n[y/N] "},
      {"no terminal", false, false, 36, "y\n", Answer::kNotAsked, "AR 应收, 2005-03: done\n"},
      {"retry box: no question", false, false, 69, "", Answer::kNone, "done\n"},
  };
  for (const auto& c : kCases) {
    QBuffer in, out;
    in.setData(c.typed);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    app::TerminalPresenter presenter(c.yes, c.terminal, in, out);
    // The subject is asked for only when a question is shown and is written before the message.
    // Information and retry boxes print the message alone.
    presenter.setQuestionSubject([] { return QString::fromUtf8("AR 应收, 2005-03:"); });
    presenter.show("done", c.buttons, "title");
    EXPECT_EQ(presenter.lastQuestion(), c.last) << c.name;
    EXPECT_EQ(QString::fromUtf8(out.data()), QString::fromUtf8(c.line)) << c.name;
  }
}

}  // namespace
}  // namespace modora
