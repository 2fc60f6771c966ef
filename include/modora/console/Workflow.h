// What the console does when the administrator acts on a row: ticking starts
// the subsystem, unticking cancels its start, double-clicking a ticked row
// changes its start date. Every write goes to both databases in one call of
// the database service, between taking and giving back the start-table lock.
//
// The older build has no services: it takes no lock, writes Ua_Account_sub
// with its own statements in one transaction on a connection of its own,
// refuses to cancel a subsystem the suite's task table shows in use, and
// hands the start of the supply-chain group to the conversion tool when
// inventory accounting has done its opening bookkeeping.
#pragma once

#include <QString>
#include <QStringList>

namespace modora::console {

class FrmSysStart;
class IListView;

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
  // The start-table lock: true when someone else holds it (nothing may change).
  bool TakeLock();
  void GiveLockBack();
  // Under the lock: whether the database still holds `code` started (or not)
  // as the list showed it when the user acted. False when it cannot be read.
  bool StillAsListed(const QString& code, bool started);

  void PickDate(int row);
  // Picks the date of a start or re-date and fills the row's sub-items 2-4;
  // false (after the message, the list re-read) when the date is refused.
  bool PickStartDate(IListView& lvw, int row, const char* firstDayKey);
  bool Confirm(const char* questionKey);
  void StartRow(IListView& lvw, int row);
  void CancelRow(IListView& lvw, int row);
  void RedateRow(IListView& lvw, int row);

  void SaveRs();
  // The start may not precede the account set's own start (for GF: its year).
  bool StartsWithinAccountSet(const QString& period);
  // Statements 0-4 of the start write of the code in m_SysID.
  QStringList StartStatements(const QString& period, const QString& database);
  // Statements 0-5 of the cancel write; statement 4 names the start year.
  QStringList CancelStatements(const QString& code, const QString& database);
  // The year of the start being cancelled: of the selected row's start period.
  QString CancelledYear() const;
  void ExecARStart();

  // Older build.
  bool NoRunningTask(const QString& code);
  void StartGroup();
  bool WriteOlderStart(const QString& period, const QString& database);
  bool WriteOlderCancel(const QString& code, const QString& database);

  FrmSysStart& f_;
};

}  // namespace modora::console
