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
#pragma once

#include "app/services/MessagePresenter.h"

#include <QIODevice>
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

 private:
  // Writes the prompt and reads one line, trimmed and in lower case; the
  // empty text at the end of input.
  QString ask(const QString& prompt);
  void print(const QString& text);

  bool yes_;
  bool interactive_;
  std::unique_ptr<QIODevice> ownedIn_, ownedOut_;
  QIODevice* in_;
  QIODevice* out_;
};

}  // namespace modora::app
