// The account-set picker FrmSelAcc_id on the desktop: the grid of account sets
// (header row, running number, code, name) and the buttons Confirm and Cancel.
//
// The dialog is a view only: it fills the picker's view interface with
// widgets and hands the user's actions to the picker — a click on a cell to
// Grid_RowColChange, a double-click on a data row to Grid_DblClick (once the
// click has been handled), the buttons to CmdSubmit_Click and
// CmdCancel_Click. Enter confirms; Escape and the title bar close it, which
// the picker's host treats like Cancel.
#pragma once

#include <modora/picker/PickerView.h>

#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;
class QTableWidget;

namespace modora::picker {
class FrmSelAcc_id;
}

namespace modora::ui {

class PickerDialog : public QDialog {
  Q_OBJECT

 public:
  // `form` receives the user's actions; it must outlive the dialog.
  explicit PickerDialog(picker::FrmSelAcc_id& form, QWidget* parent = nullptr);
  ~PickerDialog() override;

  picker::IPickerView& view();
  // What F1 does in the dialog.
  void setHelpHandler(std::function<void()> handler);

  // The widgets, for tests and screenshots.
  QTableWidget* grid() const;
  QPushButton* submitButton() const;
  QPushButton* cancelButton() const;

 private:
  struct Parts;
  picker::FrmSelAcc_id& form_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace modora::ui
