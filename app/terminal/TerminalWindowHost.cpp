/*
 * Shows each window by handing its form to the action given at construction; the picker and the
 * export tool do nothing when their action is empty.
 */
#include "app/terminal/TerminalWindowHost.h"

#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>

namespace modora::app {

void TerminalWindowHost::ShowConsole(console::FrmSysStart& form) {
  // Set before loading, so it is true even when the view closes during Form_Load and the action is
  // skipped.
  consoleShown_ = true;
  console::MemoryConsoleView view(form);
  form.attachView(&view);
  form.Form_Load();
  if (console_ && !view.closed()) console_(form, view);
  form.Form_Unload();
  form.attachView(nullptr);
}

void TerminalWindowHost::ShowPicker(picker::FrmSelAcc_id& form) {
  if (picker_) picker_(form);
}

void TerminalWindowHost::ShowExport(convert::frmExport& form) {
  if (export_) export_(form);
}

}  // namespace modora::app
