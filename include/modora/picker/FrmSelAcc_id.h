// The account-set picker FrmSelAcc_id: lists the account sets of the system
// database with a running number, code and name, and opens the console for
// the one the administrator chooses.
//
// The window is this logic class plus a view (IPickerView) the host attaches
// before Form_Load and detaches after Form_Unload. The view calls the event
// routines for the user's actions. Confirm hides the picker, shows the console
// modally through the session's window host and then ends the picker, so the
// picker's only effect is the console it opened.
//
// The older build reads the account sets through the database kit on the
// system connection, shows their year in a fourth column and, on Confirm,
// also derives the account database's connection text of the chosen row.
#pragma once

#include <modora/ado/Recordset.h>
#include <modora/host/Form.h>

#include <QString>
#include <optional>

namespace modora::picker {

class IPickerView;

class FrmSelAcc_id : public host::Form {
 public:
  // The window icon, a resource of the component.
  static constexpr int kIconResource = 101;

  FrmSelAcc_id();
  ~FrmSelAcc_id() override;
  FrmSelAcc_id(const FrmSelAcc_id&) = delete;
  FrmSelAcc_id& operator=(const FrmSelAcc_id&) = delete;

  QString formName() const override { return QStringLiteral("FrmSelAcc_id"); }

  // The window's controls; null while no host shows the window.
  void attachView(IPickerView* view) { view_ = view; }
  IPickerView* view() const { return view_; }

  // Window events.
  void Form_Load();
  void Form_Unload();
  void CmdSubmit_Click();
  void CmdCancel_Click();
  // The grid's current cell changed (the user clicked or moved to a cell).
  void Grid_RowColChange();
  void Grid_DblClick();

  // Public operations, in this order.
  void DataRefresh();
  void LoadHead();
  void FillGrid(ado::Recordset& rs);

 private:
  // The account sets, or nothing when they cannot be read.
  std::optional<ado::Recordset> QueryAccounts();

  IPickerView* view_ = nullptr;
};

}  // namespace modora::picker
