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

}  // namespace
}  // namespace modora
