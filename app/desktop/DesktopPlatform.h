// The platform of the desktop host.
//
// Message boxes go to the presenter (traced like the command line's); the
// workstation name, the component's folder and the state folder are the
// command line's. DoEvents lets Qt process pending events; the busy cursor is
// the application's wait cursor. Help: the keystroke "{F1}" sent to a window
// and a help file the older build opens both show the user guide.
#pragma once

#include "app/services/MessagePresenter.h"
#include "app/services/TerminalPlatform.h"
#include "app/services/Trace.h"

#include <modora/host/Platform.h>

namespace modora::app {

class HelpService;

class DesktopPlatform final : public host::IPlatform {
 public:
  // The references must outlive the platform.
  DesktopPlatform(IMessagePresenter& presenter, Trace& trace, HelpService& help);
  ~DesktopPlatform() override;
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  int MsgBox(const QString& prompt, int buttons, const QString& title) override;
  bool GetComputerName(QString& name, int bufferSize) override;
  void DoEvents() override;
  void SetBusyCursor(bool busy) override;
  void OpenHelpFile(const QString& path) override;
  void SendKeys(host::Form& window, const QString& keys) override;
  QString ComponentFolder() override;
  QString StateFolder() override;

  // How many busy cursors are up (each SetBusyCursor(true) not yet ended).
  int busyDepth() const { return busy_; }

 private:
  TerminalPlatform terminal_;  // the parts that are the same on a terminal
  HelpService& help_;
  int busy_ = 0;
};

}  // namespace modora::app
