// The host's side of the component's modal windows.
//
// The component's windows are logic classes (FrmSysStart, FrmSelAcc_id,
// frmExport) that talk to their controls through small view interfaces. The
// host supplies the views — Qt widgets on the desktop, a terminal view on the
// command line, in-memory views in tests — and decides what happens while a
// window is up. Each Show* call attaches a view, runs the window's load, lets
// the user work, runs its unload, and returns when the window is closed.
#pragma once

namespace modora::console {
class FrmSysStart;
}
namespace modora::picker {
class FrmSelAcc_id;
}
namespace modora::convert {
class frmExport;
}

namespace modora::entry {

class IWindowHost {
 public:
  virtual ~IWindowHost() = default;
  virtual void ShowConsole(console::FrmSysStart& form) = 0;
  virtual void ShowPicker(picker::FrmSelAcc_id& form) = 0;
  virtual void ShowExport(convert::frmExport& form) = 0;
};

}  // namespace modora::entry
