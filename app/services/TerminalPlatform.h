// The platform of the command line.
//
// MsgBox goes to the presenter and is traced like the public services
// object's boxes (with "via":"platform"). GetComputerName gives the host name
// and fails when it does not fit the buffer (with its terminating NUL), as the
// suite's call does. DoEvents processes pending Qt events. There is no mouse
// pointer, help file or window to send keys to on a terminal: those calls are
// traced and do nothing else. ComponentFolder is the folder of the running
// program; StateFolder is $XDG_STATE_HOME/modora (~/.local/state/modora by
// default), created when asked for.
#pragma once

#include "app/services/MessagePresenter.h"
#include "app/services/Trace.h"

#include <modora/host/Platform.h>

namespace modora::app {

class TerminalPlatform final : public host::IPlatform {
 public:
  // The references must outlive the platform. An empty `stateFolder` means
  // the default above.
  TerminalPlatform(IMessagePresenter& presenter, Trace& trace, QString stateFolder = {});

  int MsgBox(const QString& prompt, int buttons, const QString& title) override;
  bool GetComputerName(QString& name, int bufferSize) override;
  void DoEvents() override;
  void SetBusyCursor(bool busy) override;
  void OpenHelpFile(const QString& path) override;
  void SendKeys(host::Form& window, const QString& keys) override;
  QString ComponentFolder() override;
  QString StateFolder() override;

 private:
  IMessagePresenter& presenter_;
  Trace& trace_;
  QString stateFolder_;
};

}  // namespace modora::app
