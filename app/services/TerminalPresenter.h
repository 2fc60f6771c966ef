// Message boxes on a terminal.
//
// The text goes to standard error, one message a line (line breaks inside a
// message become blanks). The answer:
//   OK boxes                 OK, without waiting;
//   Yes/No questions         Yes with --yes; otherwise asked with "[y/N]" when
//                            standard input is a terminal, else No;
//   Retry/Cancel questions   asked with "[r/C]" when standard input is a
//                            terminal, else Cancel (--yes never retries, so a
//                            script cannot loop on a busy store).
// An empty or unreadable reply is the second choice (No, Cancel).
//
// A Yes/No question's line starts with the subject set (what the question is
// about), and the presenter keeps how the last one was answered, so that a
// command that did nothing can say why.
#pragma once

#include "app/services/MessagePresenter.h"

#include <QIODevice>
#include <functional>
#include <memory>

namespace modora::app {

class TerminalPresenter final : public IMessagePresenter {
 public:
  // Standard input and standard error; asks only when standard input is a terminal.
  explicit TerminalPresenter(bool yes);
  // The given devices (not owned; must outlive the presenter) and terminal flag.
  TerminalPresenter(bool yes, bool inputIsTerminal, QIODevice& input, QIODevice& output);
  ~TerminalPresenter() override;

  int show(const QString& text, int buttons, const QString& title) override;

  // How the last Yes/No question was answered.
  enum class Answer {
    kNone,  // no question was shown
    kYes,
    kNo,        // answered No on the terminal (or an empty reply)
    kNotAsked,  // No, because standard input is no terminal and --yes is not given
  };
  Answer lastQuestion() const { return lastQuestion_; }
  // `subject` is called when a Yes/No question is shown; a non-empty text is
  // written before the question on its line. Empty function = no subject.
  void setQuestionSubject(std::function<QString()> subject) { subject_ = std::move(subject); }

 private:
  // Writes the prompt and reads one line, trimmed and in lower case; the
  // empty text at the end of input.
  QString ask(const QString& prompt);
  void print(const QString& text);

  bool yes_;
  bool interactive_;
  Answer lastQuestion_ = Answer::kNone;
  std::function<QString()> subject_;
  std::unique_ptr<QIODevice> ownedIn_, ownedOut_;
  QIODevice* in_;
  QIODevice* out_;
};

}  // namespace modora::app
