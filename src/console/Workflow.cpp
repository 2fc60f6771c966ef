// The start, cancel and re-date of a subsystem row.
//
// Each event handler runs under its own error trap: an unexpected fault shows
// the database's error text (other faults end silently), re-reads the list so
// that no row shows a change that was not written, and the start-table lock
// is given back on every path (a guard does it, whatever happened).
#include <modora/console/Workflow.h>

#include <modora/ado/Error.h>
#include <modora/console/CalendarQueries.h>
#include <modora/console/CancelRules.h>
#include <modora/console/ConsoleView.h>
#include <modora/console/FrmSysStart.h>
#include <modora/console/StartDateSql.h>
#include <modora/console/StartRules.h>
#include <modora/console/SubsystemList.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "console/Db.h"
#include "console/Messages.h"
#include "console/WorkflowSql.h"

namespace modora::console {

using namespace Qt::Literals::StringLiterals;
using entry::CurrentSession;

namespace {

const QString kLockTable = u"ua_account_sub"_s;
const QString kChangeTable = u"Ua_Account_sub"_s;
constexpr int kTakeLock = 2;
constexpr int kGiveLock = -2;
// Seconds the later-year clean-up waits for a year's database another process
// holds before it refuses the cancel: a short write elsewhere passes, a held
// file no longer keeps the administrator waiting for the connection's whole
// time-out.
constexpr int kLaterYearWait = 3;

// The date picker sits right of the row, or above it where it would reach
// past the window's lower edge.
constexpr int kPickerLeftOffset = 500;
constexpr int kPickerBottomMargin = 1000;
const QString kDateSeparator = u"-"_s;

constexpr int kQuestion = host::msgbox::kYesNo | host::msgbox::kQuestion;  // 36

// The sub-items of a row the workflow reads and writes.
constexpr int kPeriodColumn = 2;
constexpr int kDateColumn = 3;
constexpr int kStarterColumn = 4;

// "Database ... does not exist": the native number on both stores.
constexpr int kNoSuchDatabase = 911;

bool IsGrey(const IListView& lvw, int row) { return lvw.foreColor(row) == kColorGrey; }

bool Is(const QString& code, QLatin1StringView upper) { return code.toUpper() == upper; }

// Clears the flag when it goes, also when the pick throws.
class PickingScope {
 public:
  explicit PickingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~PickingScope() { flag_ = false; }
  PickingScope(const PickingScope&) = delete;
  PickingScope& operator=(const PickingScope&) = delete;

 private:
  bool& flag_;
};

// Gives the start-table lock back when the handler ends, on every path.
class LockRelease {
 public:
  explicit LockRelease(std::function<void()> release) : release_(std::move(release)) {}
  ~LockRelease() { release_(); }
  LockRelease(const LockRelease&) = delete;
  LockRelease& operator=(const LockRelease&) = delete;

 private:
  std::function<void()> release_;
};

// The error trap's message: the database's own text; other faults are silent.
void ShowFault(const std::exception_ptr& fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const ado::Error& e) {
    entry::ShowMsg(e.description());
  } catch (...) {
  }
}

// Re-reads every row from the database; it traps its own faults.
void Reread(FrmSysStart& f, IListView& lvw) {
  try {
    f.list().RefreshListState(lvw);
  } catch (...) {
  }
}

}  // namespace

// ---- The start-table lock

bool Workflow::TakeLock() {
  if (db::Older()) return false;  // that build has no lock
  entry::Session& s = CurrentSession();
  if (!s.gPub) return true;  // no one to ask: nothing may change
  return s.gPub->IsLockFun(s.gSrvCommon, s.gLogin, kLockTable, kTakeLock);
}

bool Workflow::StillAsListed(const QString& code, bool started) {
  if (IsOlderGroup(code)) {
    // The combined row shows its five subsystems, not a start row of its own.
    const std::optional<bool> now = GroupListedStarted();
    return now && *now == started;
  }
  QString startDate, starter, natureDate;
  int errorCode = 0;
  const bool now = f_.queries().GetSubStartInfo(code, startDate, starter, natureDate, errorCode);
  return errorCode == 0 && now == started;
}

void Workflow::GiveLockBack() {
  if (db::Older()) return;
  entry::Session& s = CurrentSession();
  try {
    if (s.gPub) s.gPub->IsLockFun(s.gSrvCommon, s.gLogin, kLockTable, kGiveLock);
  } catch (...) {
  }
}

// ---- The list's events

void Workflow::lvw_ItemCheck(int row) {
  IConsoleView* view = f_.view();
  if (view == nullptr) return;
  IListView& lvw = view->lvw();
  const bool before = !lvw.checked(row);  // the mark as it was before the click
  const LockRelease release([this] { GiveLockBack(); });
  try {
    if (TakeLock()) {
      lvw.setChecked(row, before);  // the user's click is undone
      return;
    }
    lvw.setSelectedRow(row);
    f_.m_SysID = lvw.rowText(row);
    if (IsGrey(lvw, row)) {
      lvw.setChecked(row, true);  // a subsystem holding data stays started
      return;
    }
    // The list was read before the lock was taken. When another administrator
    // has started or cancelled this subsystem since, the click would start
    // over their start or cancel what is not started: the list is read again
    // instead, and nothing is written.
    if (!StillAsListed(f_.m_SysID, before)) {
      Reread(f_, lvw);
      return;
    }
    if (lvw.checked(row))
      StartRow(lvw, row);
    else
      CancelRow(lvw, row);
  } catch (...) {
    // Nothing was written: the click is undone, and the list shows what the
    // database holds where it can still be read.
    ShowFault(std::current_exception());
    lvw.setChecked(row, before);
    Reread(f_, lvw);
  }
}

void Workflow::lvw_DblClick() {
  if (f_.m_bPicking) return;
  IConsoleView* view = f_.view();
  if (view == nullptr) return;
  IListView& lvw = view->lvw();
  const int row = lvw.selectedRow();
  if (row < 0) return;
  f_.m_SysID = lvw.rowText(row);
  if (IsGrey(lvw, row)) return;
  const LockRelease release([this] { GiveLockBack(); });
  try {
    if (!lvw.checked(row) || TakeLock()) return;
    if (!StillAsListed(f_.m_SysID, true)) {  // cancelled meanwhile: see lvw_ItemCheck
      Reread(f_, lvw);
      return;
    }
    RedateRow(lvw, row);
  } catch (...) {
    ShowFault(std::current_exception());
    Reread(f_, lvw);
  }
}

void Workflow::StartRow(IListView& lvw, int row) {
  if (!PickStartDate(lvw, row, "Start_and_Must_Select_Date(Param1)")) return;
  const bool yes = Confirm("Confirm_to_Start_System");
  if (db::Older() && Is(f_.m_SysID, "GX"_L1)) {
    if (yes) StartGroup();
    f_.DataRefresh(lvw);
    return;
  }
  if (yes) DoCommand(u"SaveRs"_s);
  Reread(f_, lvw);
}

void Workflow::CancelRow(IListView& lvw, int row) {
  if (db::Older() && !NoRunningTask(f_.m_SysID)) {
    lvw.setChecked(row, true);
    return;
  }
  if (!Confirm("Confirm_to_Login_off")) {
    lvw.setChecked(row, true);
    return;
  }
  if (!LoadEdition(lvw.subItem(row, kPeriodColumn))) {
    lvw.setChecked(row, true);
    return;
  }
  bool allowed = false;
  f_.cancelRules().IsCancelValidate(f_.m_SysID, allowed);
  if (!allowed) {
    lvw.setChecked(row, true);
    return;
  }
  f_.m_strSysCurTime = lvw.subItem(row, kPeriodColumn);
  bool ok = false;
  CancelStart(f_.m_SysID, ok);
  if (!ok) {
    lvw.setChecked(row, true);
    return;
  }
  for (const int column : {kPeriodColumn, kDateColumn, kStarterColumn})
    lvw.setSubItem(row, column, QString());
}

void Workflow::RedateRow(IListView& lvw, int row) {
  if (!PickStartDate(lvw, row, "Modify_and_Must_Select_Date(Param1)")) return;
  if (Confirm("Confirm_to_Modify_StartInfo")) DoCommand(u"SaveRs"_s);
  Reread(f_, lvw);
}

// ---- Picking the date

void Workflow::PickDate(int row) {
  const std::shared_ptr<host::IDatePicker> picker = CurrentSession().gDatePicker;
  IConsoleView* view = f_.view();
  if (!picker || view == nullptr) throw std::runtime_error("no date picker");
  const IListView& lvw = view->lvw();
  const int rowTop = lvw.top() + lvw.rowTop(row);
  picker->setLeft(lvw.left() + lvw.rowLeft(row) + kPickerLeftOffset);
  picker->setTop(rowTop);
  const int height = picker->height();
  if (view->height() < picker->top() + height + kPickerBottomMargin)
    picker->setTop(rowTop - height);
  picker->setSeparator(kDateSeparator);

  const PickingScope picking(f_.m_bPicking);
  const QVariant windowValue = view->windowValue();
  f_.m_StartOriTime = picker->pick(windowValue);
}

bool Workflow::PickStartDate(IListView& lvw, int row, const char* firstDayKey) {
  PickDate(row);
  CalendarQueries& q = f_.queries();
  const QString period = q.GetPeriodMonth(f_.m_StartOriTime);
  lvw.setSubItem(row, kPeriodColumn, period);
  if (period.isEmpty()) {
    msg::Show(msg::Key("Not_Get_Corresponding_Account_Start_Year_and_Month"));
    Reread(f_, lvw);
    return false;
  }
  if (Is(f_.m_SysID, "GF"_L1)) {
    // The group ledger starts on the first day of its accounting period.
    QString begin, end;
    q.GetMonthPeriod(period, begin, end);
    if (CalendarQueries::DateCompare(begin, f_.m_StartOriTime) != 0) {
      msg::ShowListed(msg::Key(firstDayKey), {q.SubIDToName(u"GF"_s), begin});
      Reread(f_, lvw);
      return false;
    }
  }
  lvw.setSubItem(row, kDateColumn, f_.m_StartOriTime);
  lvw.setSubItem(row, kStarterColumn, CurrentSession().gUserName);
  return true;
}

bool Workflow::Confirm(const char* questionKey) {
  entry::Session& s = CurrentSession();
  QString prompt = msg::Text(msg::Key(questionKey));
  const QString title = msg::Text(msg::Key("Information"));
  int answer = host::msgbox::kAnswerNo;
  if (!db::Older() && s.gPub)
    answer = s.gPub->MsgBox(prompt, kQuestion, title);
  else if (s.platform != nullptr)
    answer = s.platform->MsgBox(prompt, kQuestion, title);
  return answer == host::msgbox::kAnswerYes;
}

// ---- The start write (DoCommand "SaveRs")

void Workflow::SaveRs() {
  IConsoleView* view = f_.view();
  if (view == nullptr) return;
  IListView& lvw = view->lvw();
  const int row = lvw.selectedRow();
  if (row < 0) return;
  const QString period = lvw.subItem(row, kPeriodColumn);
  if (period.isEmpty()) return msg::Show(msg::Key("Select_Start_Account_Date"));
  if (!lvw.checked(row)) return msg::Show(msg::Key("Choose_Starting"));
  if (IsGrey(lvw, row)) return msg::Show(msg::Key("System_Started_and_Cannot_Modify"));

  const bool older = db::Older();
  f_.m_strSysCurTime = period;
  QString record;
  if (!older) f_.WriteXML(record, 0);
  if (!StartsWithinAccountSet(period)) return;
  CalendarQueries& q = f_.queries();
  QString database = q.GetCurAccDBName();
  if (database.isEmpty()) return;
  if (!older && !q.LoadCompanyVer(database, f_.mAcc_id))
    return msg::Show(msg::Key("Judge_Group_Edition_Account"));
  if (older) {
    WriteOlderStart(period, database);
    return;
  }
  if (!f_.rules().IsValidate(lvw.rowText(row), period)) return;

  QStringList statements = StartStatements(period, f_.m_StartOriTime, database);
  QString error;
  entry::Session& s = CurrentSession();
  if (!s.gSrvCommon) return;
  if (!s.gSrvCommon->AddInDiffDB(record, statements, database, kChangeTable, error))
    return entry::ShowMsg(error);
  if (Is(f_.m_SysID, "AR"_L1)) ExecARStart();
}

bool Workflow::StartsWithinAccountSet(const QString& period) {
  if (Is(f_.m_SysID, "GF"_L1)) {
    const int year = text::YearOf(period);
    const int accountYear = text::YearOf(f_.mAcc_StartTime);
    if (year > 0 && accountYear > 0 && year < accountYear) {
      msg::Show(msg::Key("SystemStart_Year_Greater_Account_Year"));
      return false;
    }
    return true;
  }
  if (CalendarQueries::DateCompare(period, f_.mAcc_StartTime) == -1) {
    msg::Show(msg::Key("SystemStart_Date_Greater_Account_Date"));
    return false;
  }
  return true;
}

QStringList Workflow::StartStatements(const QString& period, const QString& natureDate,
                                      const QString& database) {
  QStringList statements(5);
  CalendarQueries& q = f_.queries();
  const QString column = q.MendFlagColumn(f_.m_SysID);
  if (q.isExistFieldName(column, wfsql::kMendTable, QString())) {
    const wfsql::MendPair flags = wfsql::StartMendFlags(f_.m_SysID, column, text::MonthOf(period));
    statements[0] = flags.before;
    statements[1] = flags.from;
  }
  StartDateSql& sql = f_.startDateSql();
  sql.GetStartDateSql(1, period, natureDate, database, statements[2]);
  sql.GetStartDateSql(2, period, natureDate, database, statements[3]);
  sql.GetStartDefaultSql(true, statements[4]);
  return statements;
}

void Workflow::ExecARStart() {
  entry::Session& s = CurrentSession();
  if (!s.gArPub) return;
  QString firstDate = f_.m_strARFirstDate;
  try {
    s.gArPub->ExecARStart(firstDate);  // its result is not used; the start is written
  } catch (...) {
  }
}

// ---- The cancel write

void Workflow::CancelStart(const QString& code, bool& ok) {
  ok = false;
  try {
    const bool older = db::Older();
    QString record;
    if (!older) f_.WriteXML(record, 1);
    QString database = f_.queries().GetCurAccDBName();
    if (database.isEmpty()) return;
    if (older) {
      ok = WriteOlderCancel(code, database);
      return;
    }
    QStringList statements = CancelStatements(code, database);
    entry::Session& s = CurrentSession();
    if (!s.gSrvCommon) return;
    QString error;
    if (!s.gSrvCommon->AddInDiffDB(record, statements, database, kChangeTable, error))
      return entry::ShowMsg(error);
    ok = true;
  } catch (...) {
    ShowFault(std::current_exception());
    ok = false;
  }
}

bool Workflow::LoadEdition(const QString& period) {
  if (db::Older()) return true;  // its rules do not depend on the edition
  f_.m_strSysCurTime = period;
  CalendarQueries& q = f_.queries();
  const QString database = q.GetCurAccDBName();
  if (database.isEmpty()) return false;
  if (!q.LoadCompanyVer(database, f_.mAcc_id)) {
    msg::Show(msg::Key("Judge_Group_Edition_Account"));
    return false;
  }
  return true;
}

QStringList Workflow::CancelStatements(const QString& code, const QString& database) {
  QStringList statements(6);
  CalendarQueries& q = f_.queries();
  const QString column = q.MendFlagColumn(code);
  if (q.isExistFieldName(column, wfsql::kMendTable, QString()))
    statements[0] = wfsql::CancelMendFlags(code, column);
  else if (wfsql::IsHm(code))
    statements[0] = wfsql::HmReset();
  StartDateSql& sql = f_.startDateSql();
  sql.GetStartDateSql(1, QString(), QString(), database, statements[2]);
  sql.GetStartDateSql(2, QString(), QString(), database, statements[3]);
  if (!Is(code, "PU"_L1))
    statements[4] = wfsql::AccountSubDelete(f_.mAcc_id, CancelledYear(), code);
  GetLaterYearsResetSql(code, statements[5]);
  return statements;
}

QString Workflow::CancelledYear() const {
  QString period = f_.m_strSysCurTime;
  if (IConsoleView* view = f_.view()) {
    const IListView& lvw = view->lvw();
    if (lvw.selectedRow() >= 0) period = lvw.subItem(lvw.selectedRow(), kPeriodColumn);
  }
  const int year = text::YearOf(period);
  return year > 0 ? QString::number(year) : QString();
}

void Workflow::GetLaterYearsResetSql(const QString& code, QString& result) {
  result.clear();
  std::shared_ptr<ado::Connection> conn;
  // A later year whose database does not exist is skipped. One that exists
  // but cannot be read now (held by another process, damaged) stops the
  // cancel instead: skipping it would leave that year started.
  std::optional<ado::Error> unreachable;
  try {
    const int year = text::YearOf(f_.m_strSysCurTime);
    if (year == 0) return;
    auto years = db::Open(u"select distinct(iyear)  from klsystem..UA_period where cAcc_Id='"_s +
                          text::SqlEscape(f_.mAcc_id) + u"'"_s +
                          u" and bIsdelete='0' and iyear>"_s + QString::number(year));
    if (!years || years->recordCount() <= 0) return;
    // From here on a failing step is skipped: a later year that cannot be
    // reached is left as it is.
    try {
      conn = db::OpenFresh(kLaterYearWait);
    } catch (const ado::Error& e) {
      conn.reset();
      unreachable = e;
    } catch (...) {
      conn.reset();
    }
    CalendarQueries& q = f_.queries();
    StartDateSql& sql = f_.startDateSql();
    const QString column = q.MendFlagColumn(code);
    for (years->moveFirst(); !years->eof(); years->moveNext()) {
      try {
        const QString name = u"KLDATA_"_s + f_.mAcc_id + u"_"_s + entry::Null2Str(years->field(0));
        if (!conn) continue;
        conn->execute(u"use "_s + text::SqlIdent(name));  // throws when there is no such database
        // Read it now: a database another process holds must stop the cancel
        // here, not pass below for one without the flag column.
        conn->openRecordset(wfsql::MendReadable());
        QString piece;
        if (q.isExistFieldName(column, wfsql::kMendTable, name))
          piece = wfsql::LaterYearMendFlags(code, column, name);
        else if (wfsql::IsHm(code))
          piece = wfsql::LaterYearHmReset(name);
        QString mode1, mode2;
        sql.GetStartDateSql(1, QString(), QString(), name, mode1);
        sql.GetStartDateSql(2, QString(), QString(), name, mode2);
        result += piece + u' ' + mode1 + u' ' + mode2;
      } catch (const ado::Error& e) {
        if (e.nativeError() != kNoSuchDatabase && !unreachable) unreachable = e;
      } catch (...) {
      }
    }
  } catch (...) {
  }
  entry::CloseConn(conn);
  if (unreachable) throw *unreachable;
}

}  // namespace modora::console
