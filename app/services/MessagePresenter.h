// How the host shows a message box and learns the answer.
//
// The public services object and the platform hand every box to a presenter:
// the terminal one (TerminalPresenter) on the command line, dialogs on the
// desktop. `buttons` and the answer use the suite's message-box codes
// (host::msgbox): buttons & 7 picks the button set (0 OK, 4 Yes/No, 5
// Retry/Cancel), the rest is the icon.
#pragma once

#include <QString>

namespace modora::app {

class IMessagePresenter {
 public:
  virtual ~IMessagePresenter() = default;
  // Shows `text` and returns the pressed button (msgbox::kAnswer*).
  virtual int show(const QString& text, int buttons, const QString& title) = 0;
};

}  // namespace modora::app
