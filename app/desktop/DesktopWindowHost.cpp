#include "app/desktop/DesktopWindowHost.h"

#include "app/desktop/HelpService.h"

#include <modora/console/FrmSysStart.h>
#include <modora/convert/frmExport.h>
#include <modora/picker/FrmSelAcc_id.h>

#include <QApplication>

#include "ui/ConsoleWindow.h"
#include "ui/ExportWindow.h"
#include "ui/PickerDialog.h"

namespace modora::app {
namespace {

// Runs a window between its load and its unload; the logic never keeps the
// widgets past the window's end, whatever happens while it is up.
template <class Form, class View>
void Run(Form& form, View& view, const ui::ModalRunner& runner, QDialog& window) {
  struct Detach {
    Form& form;
    ~Detach() { form.attachView(nullptr); }
  } const detach{form};
  form.attachView(&view);
  form.Form_Load();
  runner(window);
  form.Form_Unload();
}

}  // namespace

void DesktopWindowHost::ShowConsole(console::FrmSysStart& form) {
  consoleShown_ = true;
  ui::ConsoleWindow window(form);
  window.setHelpHandler([this, &window] { help_.open(&window); });
  window.setChangeWatch(writes_, tell_);
  Run(form, window.view(), runner_, window);
}

void DesktopWindowHost::ShowPicker(picker::FrmSelAcc_id& form) {
  pickerShown_ = true;
  ui::PickerDialog dialog(form);
  dialog.setHelpHandler([this, &dialog] { help_.open(&dialog); });
  Run(form, dialog.view(), runner_, dialog);
}

// The tool opens from the console: over it, centred on it.
void DesktopWindowHost::ShowExport(convert::frmExport& form) {
  QWidget* opener = QApplication::activeModalWidget();
  if (opener == nullptr) opener = QApplication::activeWindow();
  ui::ExportWindow window(form, opener);
  form.setBeforeCommit(makeConversionHook_ ? makeConversionHook_()
                                           : convert::frmExport::BeforeCommit{});
  Run(form, window.view(), runner_, window);
  form.setBeforeCommit({});
}

}  // namespace modora::app
