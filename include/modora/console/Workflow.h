// What the console does when the administrator acts on a row: ticking starts
// the subsystem, unticking cancels its start, double-clicking a ticked row
// changes its start date. Every write goes to both databases in one call of
// the database service, between taking and giving back the start-table lock.
#pragma once

#include <QString>

namespace modora::console {

class FrmSysStart;

class Workflow {
 public:
  explicit Workflow(FrmSysStart& form) : f_(form) {}

  // The list's check event: `row`'s mark has just been changed by the user.
  void lvw_ItemCheck(int row);
  // The list's double-click event on the selected row.
  void lvw_DblClick();
  // "SaveRs" (the start write), "Refresh", "Help", "Exit"; case does not matter.
  void DoCommand(const QString& key);
  // The cancel write of one code; `ok` true only when it was written.
  void CancelStart(const QString& code, bool& ok);
  // Statement 5 of a cancel: the clean-up of every later account year.
  void GetLaterYearsResetSql(const QString& code, QString& result);

 private:
  void PickDate(int row);
  void SaveRs();

  FrmSysStart& f_;
};

}  // namespace modora::console
