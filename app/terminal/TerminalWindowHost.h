// The windows of the command line. The console is shown in an in-memory view;
// while it is "up", the command plays the user's part (tick a row, double-click
// it, or just read the list) through the action it gave, then the window
// unloads. The picker and the conversion tool are handed to their own actions.
#pragma once

#include <modora/entry/WindowHost.h>

#include <functional>

namespace modora::console {
class MemoryConsoleView;
}

namespace modora::app {

class TerminalWindowHost : public entry::IWindowHost {
 public:
  using ConsoleAction = std::function<void(console::FrmSysStart&, console::MemoryConsoleView&)>;
  using PickerAction = std::function<void(picker::FrmSelAcc_id&)>;
  using ExportAction = std::function<void(convert::frmExport&)>;

  explicit TerminalWindowHost(ConsoleAction console, PickerAction picker = {}, ExportAction exportTool = {})
      : console_(std::move(console)), picker_(std::move(picker)), export_(std::move(exportTool)) {}

  void ShowConsole(console::FrmSysStart& form) override;
  void ShowPicker(picker::FrmSelAcc_id& form) override;
  void ShowExport(convert::frmExport& form) override;

  // Whether the console was shown (the entry class did not refuse first).
  bool consoleShown() const { return consoleShown_; }

 private:
  ConsoleAction console_;
  PickerAction picker_;
  ExportAction export_;
  bool consoleShown_ = false;
};

}  // namespace modora::app
