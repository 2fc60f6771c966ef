// The workflow of the older build, where it differs: no services, so no lock
// and no database service. Its start and cancel write Ua_Account_sub with
// statements of their own and run them, with the month-end flags and the
// start-date statements of the account database, in ONE transaction on a
// connection of their own to the system database. A cancel is refused while
// the suite's task table shows the subsystem in use. The combined supply-chain
// row "GX" stands for purchasing, sales, stock, receivables and payables: it
// shows started when all five are (a start row of GX itself is not needed, the
// five may have been started one by one); its start and cancel write all five
// and the group itself; its start is handed to the conversion tool when
// inventory accounting is started and has done its opening bookkeeping.
#include <modora/ado/Error.h>
#include <modora/console/CalendarQueries.h>
#include <modora/console/FrmSysStart.h>
#include <modora/console/StartRules.h>
#include <modora/console/Workflow.h>
#include <modora/convert/UpdateLog.h>
#include <modora/convert/frmExport.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/entry/WindowHost.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include <array>
#include <memory>
#include <optional>

#include "console/Db.h"
#include "console/Messages.h"
#include "console/WorkflowSql.h"

namespace modora::console {

using namespace Qt::Literals::StringLiterals;
using entry::CurrentSession;

namespace {

const QString kGroup = u"GX"_s;
constexpr std::array kGroupMembers{"PU"_L1, "SA"_L1, "ST"_L1, "AR"_L1, "AP"_L1};
const QString kInventory = u"IA"_s;
const QString kLedger = u"GL"_s;
const QString kStartYear = u"9999"_s;

constexpr int kCriticalBox = host::msgbox::kCritical | host::msgbox::kOkOnly;  // 16
const QString kTaskRunning = u" 该模块正在使用不能取消启用！"_s;
const QString kNoOpeningLog = u"存货没有期初记帐，退出。"_s;
const QString kNoOpening = u"存货没有期初记帐。"_s;
const QString kStartErrorTitle = u"启用错误"_s;

bool IsGroup(const QString& code) { return code.toUpper() == kGroup; }

// The subsystems a row's start or cancel writes.
QStringList CodesOf(const QString& code) {
  if (!IsGroup(code)) return {code};
  QStringList codes;
  for (const QLatin1StringView member : kGroupMembers) codes << QString(member);
  return codes << kGroup;
}

// The statement builders read the code from m_SysID; this points it at one
// subsystem of the group for a while.
class SysIdScope {
 public:
  SysIdScope(ConsoleState& state, const QString& code) : state_(state), saved_(state.m_SysID) {
    state_.m_SysID = code;
  }
  ~SysIdScope() { state_.m_SysID = saved_; }
  SysIdScope(const SysIdScope&) = delete;
  SysIdScope& operator=(const SysIdScope&) = delete;

 private:
  ConsoleState& state_;
  QString saved_;
};

void CriticalBox(const QString& text, const QString& title) {
  if (host::IPlatform* platform = CurrentSession().platform) {
    try {
      platform->MsgBox(text, kCriticalBox, title);
    } catch (...) {
    }
  }
}

bool Started(CalendarQueries& q, const QString& code) {
  QString startDate, starter, natureDate;
  int errorCode = 0;
  return q.GetSubStartInfo(code, startDate, starter, natureDate, errorCode);
}

std::shared_ptr<ado::Connection> NewOpenConnection(const QString& connectionText) {
  std::shared_ptr<ado::Connection> conn = entry::NewConnection();
  if (!conn)
    throw ado::Error(ado::Error::kConnectionFailure, u"ActiveX component can't create object"_s);
  conn->open(connectionText);
  return conn;
}

// Whether inventory accounting has done its opening bookkeeping: the flag of
// the opening row of gl_mend, read on the account database's own connection.
// A missing row or an empty flag is no bookkeeping; nothing when it cannot be
// read (the database's error has been shown).
std::optional<bool> InventoryOpeningBooked(const ConsoleState& s) {
  const QString connectionText =
      !s.mcCnnString.isEmpty() ? s.mcCnnString : CurrentSession().gAccConnStr;
  std::shared_ptr<ado::Connection> conn;
  try {
    conn = NewOpenConnection(connectionText);
    ado::Recordset rs =
        conn->openRecordset(u"SELECT bflag_"_s + kInventory + u" FROM GL_mend WHERE iperiod=0"_s);
    bool booked = false;
    if (rs.recordCount() > 0) {
      rs.moveFirst();
      const ado::Value& flag = rs.field(0);
      booked = !flag.isNull() && flag.toInt() != 0;
    }
    rs.close();
    entry::CloseConn(conn);
    return booked;
  } catch (const ado::Error& e) {
    entry::CloseConn(conn);
    entry::ShowMsg(e.description());
    return std::nullopt;
  }
}

// Runs the system database's statements, then the account database's, in one
// transaction: all of them or none.
bool Commit(const QStringList& system, const QString& database, const QStringList& account,
            QString& error) {
  std::shared_ptr<ado::Connection> conn;
  try {
    conn = NewOpenConnection(db::SystemConnectionText());
    conn->beginTrans();
    for (const QString& statement : system) conn->execute(statement);
    conn->execute(u"use "_s + text::SqlIdent(database));
    for (const QString& statement : account)
      if (!statement.trimmed().isEmpty()) conn->execute(statement);
    conn->commitTrans();
  } catch (const ado::Error& e) {
    error = e.description();
    entry::CloseConn(conn);  // rolls back what was begun
    return false;
  } catch (...) {
    entry::CloseConn(conn);
    throw;
  }
  entry::CloseConn(conn);
  return true;
}

}  // namespace

bool Workflow::IsOlderGroup(const QString& code) { return db::Older() && IsGroup(code); }

std::optional<bool> Workflow::GroupListedStarted() {
  CalendarQueries& q = f_.queries();
  for (const QLatin1StringView member : kGroupMembers) {
    QString startDate, starter, natureDate;
    int errorCode = 0;
    if (q.GetSubStartInfo(QString(member), startDate, starter, natureDate, errorCode)) continue;
    if (errorCode != 0) return std::nullopt;
    return false;
  }
  return true;
}

bool Workflow::NoRunningTask(const QString& code) {
  const QString account = text::SqlEscape(f_.mAcc_id);
  const QString sql = IsGroup(code)
                          ? u"Select count(*) From KLsystem..Ua_task Where cAcc_id='"_s + account +
                                u"' And (cSub_id='PU' Or cSub_id='SA' Or cSub_id='ST')  "_s
                          : u"Select count(*) From KLsystem..Ua_task Where cSub_id='"_s +
                                text::SqlEscape(code) + u"' and cAcc_id='"_s + account + u"'"_s;
  bool ok = false;
  QString error;
  auto rs = db::Open(sql, ok, error);
  if (!ok || !rs) {
    entry::ShowMsg(error);  // not known: nothing is cancelled on a guess
    return false;
  }
  if (rs->recordCount() <= 0) return true;
  rs->moveFirst();
  if (rs->field(0).toInt() == 0) return true;
  CriticalBox(kTaskRunning, msg::Text(msg::Key("Information")));
  return false;
}

void Workflow::StartGroup() {
  CalendarQueries& q = f_.queries();
  if (Started(q, kGroup) || !Started(q, kInventory)) {
    DoCommand(u"SaveRs"_s);
    return;
  }
  const std::optional<bool> booked = InventoryOpeningBooked(f_);
  if (!booked) return;
  if (!*booked) {
    convert::WriteUpdateLog(kNoOpeningLog);
    CriticalBox(kNoOpening, kStartErrorTitle);
    return;
  }
  // The conversion tool starts the supply chain itself.
  if (entry::IWindowHost* windows = CurrentSession().windows) {
    convert::frmExport tool;
    windows->ShowExport(tool);
  }
}

bool Workflow::WriteOlderStart(const QString& period, const QString& database) {
  const QStringList codes = CodesOf(f_.m_SysID);
  for (const QString& code : codes)
    if (!f_.rules().IsValidate(code, period)) return false;
  const QString firstMonth = f_.getP(period);
  if (firstMonth.isEmpty()) {
    msg::Show(msg::Key("Not_Get_Corresponding_Account_Start_Year_and_Month"));
    return false;
  }
  const QString account = f_.mAcc_id;
  const QString year = QString::number(text::YearOf(period));
  const QString modiPeri = QString::number(text::MonthOf(period) - 1);
  QStringList system, accountStatements;
  for (const QString& code : codes) {
    const SysIdScope scope(f_, code);
    system << wfsql::AccountSubDelete(account, year, code)
           << wfsql::AccountSubDelete(account, kStartYear, code)
           << wfsql::OlderModiPeriInsert(account, year, code, modiPeri)
           << wfsql::OlderStartInsert(account, code, period);
    // The general ledger's natural start is the first of the month its
    // period begins in, not the day picked.
    const QString natureDate =
        code.toUpper() == kLedger ? firstMonth + u"-01"_s : f_.m_StartOriTime;
    accountStatements << StartStatements(period, natureDate, database);
  }
  QString error;
  if (!Commit(system, database, accountStatements, error)) {
    entry::ShowMsg(error);
    return false;
  }
  return true;
}

bool Workflow::WriteOlderCancel(const QString& code, const QString& database) {
  const QString account = f_.mAcc_id;
  const QString year = CancelledYear();
  QStringList system, accountStatements;
  for (const QString& c : CodesOf(code)) {
    const SysIdScope scope(f_, c);
    // Both rows its start wrote go, the start year's also for PU.
    system << wfsql::AccountSubDelete(account, kStartYear, c)
           << wfsql::AccountSubDelete(account, year, c);
    QStringList statements = CancelStatements(c, database);
    statements[4].clear();
    accountStatements << statements;
  }
  QString error;
  if (!Commit(system, database, accountStatements, error)) {
    entry::ShowMsg(error);
    return false;
  }
  return true;
}

}  // namespace modora::console
