// The windows of the desktop host. Each Show* makes the window's widgets,
// attaches them to the window's logic, runs its load, runs the window modally
// until the user closes it, then runs its unload and detaches the widgets.
// The unload always comes after the user's last action has been handled, so
// a window closed while one of its questions is open is unloaded once, when
// that handler has ended.
//
// The runner decides how a window runs: exec() in the program; tests and the
// screenshot tool hand in one that drives the open window by script.
#pragma once

#include <QString>
#include <functional>

#include <modora/convert/frmExport.h>
#include <modora/entry/WindowHost.h>

#include "ui/ModalRunner.h"

namespace modora::app {

class HelpService;

class DesktopWindowHost final : public entry::IWindowHost {
 public:
  // `help` must outlive the host.
  explicit DesktopWindowHost(HelpService& help, ui::ModalRunner runner = ui::ExecRunner())
      : help_(help), runner_(std::move(runner)) {}

  void ShowConsole(console::FrmSysStart& form) override;
  void ShowPicker(picker::FrmSelAcc_id& form) override;
  void ShowExport(convert::frmExport& form) override;

  void setRunner(ui::ModalRunner runner) { runner_ = std::move(runner); }
  // Makes, each time the conversion tool opens, what the tool runs just
  // before it commits (the host's audit row).
  using ConversionHookMaker = std::function<convert::frmExport::BeforeCommit()>;
  void setConversionHook(ConversionHookMaker make) { makeConversionHook_ = std::move(make); }

  // What the console window uses to tell the user that a tick met another
  // administrator's change (see ui::ConsoleWindow::setChangeWatch).
  void setChangeWatch(std::function<int()> writes, std::function<void(const QString&)> tell) {
    writes_ = std::move(writes);
    tell_ = std::move(tell);
  }

  // Whether a window was shown (the entry class did not refuse first).
  bool consoleShown() const { return consoleShown_; }
  bool pickerShown() const { return pickerShown_; }

 private:
  HelpService& help_;
  ui::ModalRunner runner_;
  ConversionHookMaker makeConversionHook_;
  std::function<int()> writes_;
  std::function<void(const QString&)> tell_;
  bool consoleShown_ = false;
  bool pickerShown_ = false;
};

}  // namespace modora::app
