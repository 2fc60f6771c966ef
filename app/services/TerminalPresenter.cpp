/*
 * Presents message boxes as lines on standard error and reads answers from standard input. The
 * default constructor wraps the process's stdin and stderr in QFiles it owns, while the second
 * constructor uses devices the caller owns. All output passes through print() and all input
 * through ask(). show() writes the subject and the one-line text, picks the answer from the button
 * set, --yes and whether input is a terminal, and records each Yes/No outcome for lastQuestion().
 */
#include "app/services/TerminalPresenter.h"

#include <modora/host/Pub.h>

#include <unistd.h>
#include <QFile>
#include <cstdio>

namespace modora::app {
namespace {

namespace msgbox = host::msgbox;

QString OneLine(QString text) {
  // "\r\n" is replaced first so a CR-LF break becomes one blank, not two.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

}  // namespace

TerminalPresenter::TerminalPresenter(bool yes)
    : yes_(yes), interactive_(isatty(STDIN_FILENO) == 1) {
  auto in = std::make_unique<QFile>();
  auto out = std::make_unique<QFile>();
  // Unbuffered, so nothing waits in a QFile buffer between a prompt and the read that follows it.
  in->open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
  out->open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
  // The raw pointers are taken before ownership moves into the members; print() and ask() use only
  // the raw pointers, as in the second constructor.
  in_ = in.get();
  out_ = out.get();
  ownedIn_ = std::move(in);
  ownedOut_ = std::move(out);
}

TerminalPresenter::TerminalPresenter(bool yes, bool inputIsTerminal, QIODevice& input,
                                     QIODevice& output)
    : yes_(yes), interactive_(inputIsTerminal), in_(&input), out_(&output) {}

TerminalPresenter::~TerminalPresenter() = default;

void TerminalPresenter::print(const QString& text) {
  out_->write(text.toUtf8());
  // Only a QFile is flushed here; other devices are just written to.
  if (auto* f = qobject_cast<QFile*>(out_)) f->flush();
}

QString TerminalPresenter::ask(const QString& prompt) {
  print(prompt);
  const QByteArray reply = in_->readLine();
  // readLine returns an empty array only at end of input; pressing Enter on a blank line still
  // yields "\n".
  if (reply.isEmpty()) print(QStringLiteral("\n"));  // end of input: finish the prompt's line
  return QString::fromUtf8(reply).trimmed().toLower();
}

int TerminalPresenter::show(const QString& text, int buttons, const QString&) {
  const bool question = (buttons & 7) == msgbox::kYesNo;
  const QString subject = question && subject_ ? subject_() : QString();
  // A blank parts the subject from the question, except after a wide
  // character (Chinese punctuation brings its own space).
  const QString space =
      subject.isEmpty() || subject.back().unicode() >= 0x2E80 ? QString() : QStringLiteral(" ");
  print(subject + space + OneLine(text) + QLatin1Char('\n'));
  switch (buttons & 7) {
    case msgbox::kYesNo: {
      if (yes_) {
        lastQuestion_ = Answer::kYes;
        return msgbox::kAnswerYes;
      }
      if (!interactive_) {
        lastQuestion_ = Answer::kNotAsked;
        return msgbox::kAnswerNo;
      }
      const QString r = ask(QStringLiteral("[y/N] "));
      // Only "y" or "yes", already lower-cased, count as Yes; anything else, the empty text
      // included, is No.
      const bool yes = r == QLatin1String("y") || r == QLatin1String("yes");
      lastQuestion_ = yes ? Answer::kYes : Answer::kNo;
      return yes ? msgbox::kAnswerYes : msgbox::kAnswerNo;
    }
    case msgbox::kRetryCancel: {
      if (!interactive_) return msgbox::kAnswerCancel;
      const QString r = ask(QStringLiteral("[r/C] "));
      return r == QLatin1String("r") || r == QLatin1String("retry") ? msgbox::kAnswerRetry
                                                                    : msgbox::kAnswerCancel;
    }
    default:
      // OK boxes and any other button set return OK without reading input.
      return msgbox::kAnswerOk;
  }
}

}  // namespace modora::app
