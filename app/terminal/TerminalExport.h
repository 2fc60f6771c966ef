// The conversion tool on a terminal: the window host's export action.
//
// It shows the tool's caption and notices on standard output and plays the
// user: with --yes it presses "确 定"; without, it asks on a terminal and
// otherwise declines ("取 消"). While the conversion runs it prints one line
// per progress step, then the outcome. A committed conversion is noted in the
// environment's change notes (so the command exits 0) and leaves an audit row
// written inside the conversion's own transaction. In dry-run mode the tool is
// shown but not run: the conversion writes through its own connection, which
// a dry run cannot hold back.
#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

namespace modora::convert {
class frmExport;
}

namespace modora::app {

class HostEnvironment;

class TerminalExport {
 public:
  // Standard input and output; asks only when standard input is a terminal.
  TerminalExport(HostEnvironment& env, bool yes);
  // The given devices (not owned; they must outlive the object).
  TerminalExport(HostEnvironment& env, bool yes, bool interactive, QIODevice& in, QIODevice& out);
  ~TerminalExport();
  TerminalExport(const TerminalExport&) = delete;
  TerminalExport& operator=(const TerminalExport&) = delete;

  // Shows the tool modally and returns when it is closed.
  void run(convert::frmExport& form);

 private:
  bool agrees();
  void print(const QString& text);
  void printOutcome(const convert::frmExport& form, bool pressed);

  HostEnvironment& env_;
  bool yes_;
  bool interactive_;
  std::unique_ptr<QIODevice> ownedIn_, ownedOut_;
  QIODevice* in_;
  QIODevice* out_;
};

}  // namespace modora::app
