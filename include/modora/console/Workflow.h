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
#include <optional>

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
  // as the list showed it when the user acted — for the older build's
  // combined row, whether all five of its subsystems are. False when it
  // cannot be read.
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
  // Statements 0-4 of the start write of the code in m_SysID, with the
  // natural start date its start-date parameters receive.
  QStringList StartStatements(const QString& period, const QString& natureDate,
                              const QString& database);
  // Statements 0-5 of the cancel write; statement 4 names the start year.
  QStringList CancelStatements(const QString& code, const QString& database);
  // Reads the account set's edition (mCompanyVer) from the account database
  // of `period` before a cancel's rules name the ledger by it; false, after
  // the message, when it cannot be read (nothing is cancelled on a guess).
  bool LoadEdition(const QString& period);
  // The year of the start being cancelled: of the selected row's start period.
  QString CancelledYear() const;
  void ExecARStart();

  // Older build.
  // Whether `code` is the combined supply-chain row (older build only).
  static bool IsOlderGroup(const QString& code);
  // What the combined row shows: started when all five of its subsystems
  // are; nullopt when a start row cannot be read (its error has been shown).
  std::optional<bool> GroupListedStarted();
  bool NoRunningTask(const QString& code);
  void StartGroup();
  bool WriteOlderStart(const QString& period, const QString& database);
  bool WriteOlderCancel(const QString& code, const QString& database);

  FrmSysStart& f_;
};

}  // namespace modora::console
