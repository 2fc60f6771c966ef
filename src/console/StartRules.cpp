// The start rules. IsValidate looks the code up in a rule table (code ->
// checks in order) and runs the checks of the first matching row until one
// fails; the failing check shows its one message. The older build has a
// smaller table of its own.
//
// The two checks that ask the account database (isAccordConstrain, HadSysData)
// call a stored procedure that leaves its verdict in a tempdb work table named
// after the workstation and the connection (WorkTable). They work on a fresh
// connection of their own, drop the work table before the procedure runs and
// again afterwards, and close the connection on every path. A login without
// the right to create that table gets a message that names the right, not
// the rule's refusal.
//
// A start state that cannot be read (the start-row query failed, and said so)
// fails the check that needed it: a rule is never passed on a guess.
#include <modora/console/StartRules.h>

#include <modora/ado/Error.h>
#include <modora/console/CalendarQueries.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include <optional>
#include <vector>

#include "console/Db.h"
#include "console/Messages.h"
#include "console/WorkTable.h"

namespace modora::console {

using entry::CurrentSession;
using entry::Null2Str;
using text::SqlEscape;
using text::SqlIdent;

namespace {

// Stands in the tables below for GF in a group-edition account set, else GL.
constexpr char kLedger[] = "@G";

enum class Op {
  After,           // D >= X's start month
  Before,          // D <= X's start month
  BigMend,         // isStartBigMend(C, X, D)
  First,           // X started
  NotStarted,      // X not started
  GroupOnly,       // group-edition account set
  EnterpriseOnly,  // enterprise-edition account set
  Pair,            // X and Y both started
  Integrated,      // X started, else Start_and_Integrated_Use(Param2) (X, C, X)
  Constraint,      // isAccordConstrain(C, D) = 0, else `key` with `args`
};

struct Check {
  Op op;
  const char* x = nullptr;
  const char* y = nullptr;
  const char* key = nullptr;        // Constraint: the message key's name
  std::vector<const char*> args{};  // Constraint: the codes its message names; none = plain
};

struct Rule {
  std::vector<const char*> codes;
  std::vector<Check> checks;
};

Check After(const char* x) { return {Op::After, x}; }
Check Before(const char* x) { return {Op::Before, x}; }
Check BM(const char* x) { return {Op::BigMend, x}; }
Check First(const char* x) { return {Op::First, x}; }
Check Not(const char* x) { return {Op::NotStarted, x}; }
Check GroupOnly() { return {Op::GroupOnly}; }
Check EnterpriseOnly() { return {Op::EnterpriseOnly}; }
Check Pair(const char* x, const char* y) { return {Op::Pair, x, y}; }
Check Integrated(const char* x) { return {Op::Integrated, x}; }
Check Constraint(const char* key, std::vector<const char*> args = {}) {
  return {Op::Constraint, nullptr, nullptr, key, std::move(args)};
}

const char kRestraint[] = "Not_Enough_Restraint_Condition ";  // the key ends with a blank
const char kRestraintReceipt[] = "Not_Enough_Restraint_Condition_and_Check_Receipt";
const char kDbNotReady[] = "DB_Not_Ready_and_Cannot_Start";

const std::vector<Rule>& KeyedRules() {
  static const std::vector<Rule> kRules = {
      {{"PP"}, {Pair("ST", "PU"), After("ST"), After("PU")}},
      {{"PU"},
       {BM("SA"), BM("IA"), BM("ST"), BM("AP"), BM("GS"), Before("PP"), Constraint(kRestraint)}},
      {{"SA"}, {BM("PU"), BM("IA"), BM("ST"), BM("AR"), BM("GS"), Constraint(kRestraint)}},
      {{"AR"}, {BM("SA"), BM("GL")}},
      {{"AP"}, {BM("PU"), BM("GL")}},
      {{"IA"}, {BM("PU"), BM("SA"), BM("ST")}},
      {{"ST"},
       {BM("PU"), BM("SA"), BM("IA"), BM("GS"), Before("PP"), Constraint(kRestraintReceipt)}},
      {{"NB"}, {First(kLedger), After(kLedger)}},
      {{"PM"}, {BM("GL")}},
      {{"CA"}, {BM("GL")}},
      {{"WA"}, {BM("GL")}},
      {{"FA"}, {BM("GL")}},
      {{"GS"}, {Not("QM"), Integrated("ST"), BM("ST")}},
      {{"GL"}, {EnterpriseOnly(), Not("GF")}},
      {{"GF"}, {GroupOnly(), Not("GL")}},
      {{"SG"}, {Constraint(kDbNotReady, {"SG"})}},
      {{"CR"}, {GroupOnly()}},
      {{"GR"}, {EnterpriseOnly()}},
      {{"QM"}, {Not("GS"), Integrated("ST"), BM("ST")}},
      {{"PS"}, {Constraint(kDbNotReady, {"PS"})}},
      {{"DA"}, {Constraint(kDbNotReady, {"DA"})}},
      {{"CM"}, {Constraint("Settled_and_Cannot_Start", {"AR", "AP", "CM"})}},
      {{"RT", "WM", "TM", "MC", "HT", "PF", "DM", "TR"}, {First("HM"), After("HM")}},
      {{"OM"}, {BM("AP"), Pair("ST", "IA"), BM("ST"), BM("IA")}},
      {{"MO"}, {First("BO"), After("BO")}},
      {{"MP"}, {First("BO"), After("BO")}},
      {{"MQ"}, {First("BO"), After("BO")}},
      {{"EC"}, {First("BO"), After("BO")}},
      {{"FC"}, {First("MO"), After("MO")}},
      {{"CP"}, {First("MO"), After("MO")}},
      {{"HM"}, {First("HB"), After("HB")}},
      {{"EX"}, {Constraint("Not_Enough_Restraint_Condition2", {"EX"})}},
  };
  return kRules;
}

// The older build: no edition flag (NB always needs GL), GS without the QM
// exclusion, and ST refused with the same text as PU and SA.
const std::vector<Rule>& OlderRules() {
  static const std::vector<Rule> kRules = {
      {{"PP"}, {Pair("ST", "PU"), After("ST"), After("PU")}},
      {{"PU"},
       {BM("SA"), BM("IA"), BM("ST"), BM("AP"), BM("GS"), Before("PP"), Constraint(kRestraint)}},
      {{"SA"}, {BM("PU"), BM("IA"), BM("ST"), BM("AR"), BM("GS"), Constraint(kRestraint)}},
      {{"AR"}, {BM("SA"), BM("GL")}},
      {{"AP"}, {BM("PU"), BM("GL")}},
      {{"IA"}, {BM("PU"), BM("SA"), BM("ST")}},
      {{"ST"}, {BM("PU"), BM("SA"), BM("IA"), BM("GS"), Before("PP"), Constraint(kRestraint)}},
      {{"NB"}, {First("GL"), After("GL")}},
      {{"PM"}, {BM("GL")}},
      {{"CA"}, {BM("GL")}},
      {{"WA"}, {BM("GL")}},
      {{"FA"}, {BM("GL")}},
      {{"GS"}, {Integrated("ST"), BM("ST")}},
  };
  return kRules;
}

const Rule* FindRule(const QString& code) {
  for (const Rule& rule : db::Older() ? OlderRules() : KeyedRules())
    for (const char* c : rule.codes)
      if (code == QLatin1String(c)) return &rule;
  return nullptr;
}

// The month-end queries read the account database of the year of
// m_strSysCurTime: while a rule judges period D, that is D.
class PeriodScope {
 public:
  PeriodScope(ConsoleState& s, const QString& period) : s_(s), saved_(s.m_strSysCurTime) {
    s_.m_strSysCurTime = period;
  }
  ~PeriodScope() { s_.m_strSysCurTime = saved_; }
  PeriodScope(const PeriodScope&) = delete;
  PeriodScope& operator=(const PeriodScope&) = delete;

 private:
  ConsoleState& s_;
  QString saved_;
};

// The start state of a subsystem; nullopt when its start row could not be
// read (GetSubStartInfo has shown why).
struct StartState {
  bool started = false;
  QString startDate;
};
std::optional<StartState> ReadStart(CalendarQueries& q, const QString& code) {
  QString starter, natureDate;
  StartState st;
  int errorCode = 0;
  st.started = q.GetSubStartInfo(code, st.startDate, starter, natureDate, errorCode);
  if (!st.started && errorCode != 0) return std::nullopt;
  return st;
}

// "paired": ShowFmtMsg mode 0 with two values (the older build lists them).
void ShowPaired(const char* key, QString a, QString b) {
  if (db::Older()) {
    msg::ShowListed(msg::Key(key), QStringList{a, b});
    return;
  }
  entry::ShowFmtMsg(0, msg::Key(key), a, b);
}

// Drops the work table (errors ignored: the verdict is already decided) and
// closes the connection.
void CleanUp(std::shared_ptr<ado::Connection>& conn, const std::optional<WorkTable>& table) {
  if (conn && table) {
    try {
      conn->execute(table->dropStatement());
    } catch (const ado::Error&) {
    }
  }
  entry::CloseConn(conn);
}

// A failure of a check: its missing right, when it is one, goes to the caller.
void NoteFailure(const ado::Error& e, std::optional<MissingRight>* missing) {
  if (missing) *missing = MissingRight::Of(e);
}

const QString kConstrainSuffix = QStringLiteral("_sp_SysStart_Constrain");
const QString kHadDataSuffix = QStringLiteral("_sp_SysStart_HadData");

// Runs the checks of one rule row for code C at period D.
class RuleRunner {
 public:
  RuleRunner(StartRules& rules, const ConsoleState& s, CalendarQueries& q)
      : rules_(rules), s_(s), q_(q) {}

  bool Passes(const Check& check, const QString& code, const QString& period);

 private:
  QString Resolve(const char* token) const;
  bool PairPasses(const QString& x, const QString& y, const QString& code);

  StartRules& rules_;
  const ConsoleState& s_;
  CalendarQueries& q_;
};

QString RuleRunner::Resolve(const char* token) const {
  if (QLatin1String(token) == QLatin1String(kLedger))
    return !db::Older() && s_.mCompanyVer ? QStringLiteral("GF") : QStringLiteral("GL");
  return QString::fromLatin1(token);
}

bool RuleRunner::Passes(const Check& check, const QString& code, const QString& period) {
  const QString x = check.x ? Resolve(check.x) : QString();
  switch (check.op) {
    case Op::After:
    case Op::Before: {
      const auto st = ReadStart(q_, x);
      if (!st) return false;
      if (!st->started) return true;
      const std::optional<int> cmp = CalendarQueries::DateCompare(period, st->startDate);
      if (check.op == Op::After && cmp == -1) {
        ShowPaired("Starting_Month_Greater_Equal(Param1)", q_.SubIDToName(code), q_.SubIDToName(x));
        return false;
      }
      if (check.op == Op::Before && cmp == 1) {
        msg::ShowListed(msg::Key("Starting_Month_Less_Equal(Param1)"),
                        QStringList{q_.SubIDToName(code), q_.SubIDToName(x)});
        return false;
      }
      return true;
    }
    case Op::BigMend:
      return rules_.isStartBigMend(code, x, period);
    case Op::First: {
      const auto st = ReadStart(q_, x);
      if (!st) return false;
      if (!st->started)
        msg::ShowListed(msg::Key("Must_Start_Firstly(Param0)"), QStringList{q_.SubIDToName(x)});
      return st->started;
    }
    case Op::NotStarted: {
      const auto st = ReadStart(q_, x);
      if (!st) return false;
      if (st->started)
        msg::ShowListed(msg::Key("Started_and_Cannot_Restart"),
                        QStringList{q_.SubIDToName(x), q_.SubIDToName(code)});
      return !st->started;
    }
    case Op::GroupOnly:
    case Op::EnterpriseOnly: {
      const bool group = check.op == Op::GroupOnly;
      if (s_.mCompanyVer == group) return true;
      msg::ShowListed(msg::Key(group ? "Enterprise_Edition_Account_and_Cannot_Start"
                                     : "Group_Edition_Account_and_Cannot_Start"),
                      QStringList{s_.mAcc_id, q_.SubIDToName(code)});
      return false;
    }
    case Op::Pair:
      return PairPasses(x, Resolve(check.y), code);
    case Op::Integrated: {
      const auto st = ReadStart(q_, x);
      if (!st) return false;
      if (!st->started)
        msg::ShowListed(msg::Key("Start_and_Integrated_Use(Param2)"),
                        QStringList{q_.SubIDToName(x), q_.SubIDToName(code), q_.SubIDToName(x)});
      return st->started;
    }
    case Op::Constraint: {
      std::optional<MissingRight> missing;
      if (rules_.isAccordConstrain(code, period, &missing) == 0) return true;
      if (missing) {
        msg::ShowMissingRight(*missing);
      } else if (check.args.empty()) {
        msg::Show(msg::Key(check.key));
      } else {
        QStringList values;
        for (const char* a : check.args) values << q_.SubIDToName(QString::fromLatin1(a));
        msg::ShowListed(msg::Key(check.key), values);
      }
      return false;
    }
  }
  return false;
}

bool RuleRunner::PairPasses(const QString& x, const QString& y, const QString& code) {
  const auto sx = ReadStart(q_, x);
  if (!sx) return false;
  const auto sy = ReadStart(q_, y);
  if (!sy) return false;
  if (sx->started && sy->started) return true;
  const QString nx = q_.SubIDToName(x), ny = q_.SubIDToName(y), nc = q_.SubIDToName(code);
  if (!sx->started && !sy->started)
    msg::ShowListed(msg::Key("Start_and_Integrated_Use(Param4)"), QStringList{nx, ny, nc, nx, ny});
  else
    msg::ShowListed(msg::Key("Start_and_Integrated_Use(Param3)"),
                    QStringList{sx->started ? ny : nx, nc, nx, ny});
  return false;
}

}  // namespace

bool StartRules::IsValidate(const QString& code, const QString& period) {
  try {
    const PeriodScope scope(s_, period);
    const Rule* rule = FindRule(code);
    if (rule == nullptr) return true;
    RuleRunner runner(*this, s_, q_);
    for (const Check& check : rule->checks)
      if (!runner.Passes(check, code, period)) return false;
    return true;
  } catch (...) {
    return false;
  }
}

bool StartRules::isStartBigMend(const QString& a, const QString& b, const QString& period) {
  try {
    const PeriodScope scope(s_, period);
    const auto st = ReadStart(q_, b);
    if (!st) return false;
    if (!st->started) return true;
    const int yearB = text::YearOf(st->startDate);
    const int yearD = text::YearOf(period);
    const int monthD = text::MonthOf(period);
    const auto names = [&] { return QStringList{q_.SubIDToName(a), q_.SubIDToName(b)}; };
    const auto unsettled = [&](int m) {
      msg::ShowListed(msg::Key("Starting_Month_Greater_Equal_UnSettle_Accounts(Param2)"),
                      names() << QString::number(m));
    };

    if (yearD < yearB) {
      msg::ShowListed(msg::Key("Starting_Year_Greater_Equal(Param1)"), names());
      return false;
    }
    const int m = q_.GetMaxMendMonth(b);
    if (m == -1) return false;
    if (yearD == yearB) {
      const bool purchaseOrSales = b == QLatin1String("PU") || b == QLatin1String("SA");
      if (purchaseOrSales && m == 1 && CalendarQueries::DateCompare(period, st->startDate) == -1) {
        ShowPaired("Starting_Month_Greater_Equal(Param1)", q_.SubIDToName(a), q_.SubIDToName(b));
        return false;
      }
      if (m <= 12 && monthD < m) {
        unsettled(m);
        return false;
      }
      if (m > 12) {
        msg::ShowListed(msg::Key("Starting_Year_Greater(Param2)"), names()
                                                                       << QString::number(yearB));
        return false;
      }
      return true;
    }
    // A later year than B's start.
    if (m <= 1) return true;
    if (m <= 12 && monthD < m) {
      unsettled(m);
      return false;
    }
    if (m > 12) {
      msg::ShowListed(msg::Key("ReSelect_StartYear"),
                      QStringList{q_.SubIDToName(b), q_.SubIDToName(a)});
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

std::optional<MissingRight> MissingRight::Of(const ado::Error& e) {
  switch (e.nativeError()) {
    case 262:
      return MissingRight{true, e.description()};
    case 229:
    case 230:
      return MissingRight{e.description().contains(QLatin1String("'tempdb'"), Qt::CaseInsensitive),
                          e.description()};
    default:
      return std::nullopt;
  }
}

int StartRules::isAccordConstrain(const QString& code, const QString& period,
                                  std::optional<MissingRight>* missing) {
  if (missing) missing->reset();
  std::shared_ptr<ado::Connection> conn;
  std::optional<WorkTable> table;
  int verdict = -1;
  try {
    const PeriodScope scope(s_, period);
    conn = db::OpenFresh(0);
    table = WorkTable::ForConnection(*conn, CurrentSession().gComputerName, kConstrainSuffix);
    conn->execute(table->dropStatement());
    const QString database = q_.GetCurAccDBName();
    if (!database.isEmpty()) {
      conn->execute(QStringLiteral("use ") + SqlIdent(database));
      QString begin, end;
      q_.GetMonthPeriod(period, begin, end);
      if (!begin.isEmpty() && !end.isEmpty()) {
        conn->execute(QStringLiteral("EXECUTE Exec_sp_SysStart_Constrain '") + SqlEscape(code) +
                      QStringLiteral("',") + QString::number(text::MonthOf(period)) +
                      QStringLiteral(",'") + SqlEscape(begin) + QStringLiteral("','") +
                      SqlEscape(end) + QStringLiteral("',") + table->argument());
        verdict = table->readVerdict(*conn);
      }
    }
  } catch (const ado::Error& e) {
    NoteFailure(e, missing);
    verdict = -1;
  } catch (...) {
    verdict = -1;
  }
  CleanUp(conn, table);
  return verdict;
}

namespace {

// "Database ... does not exist": the native number on both stores.
constexpr int kNoSuchDatabase = 911;

// Makes `database` the connection's current one; false when it does not exist.
bool UseIfExists(ado::Connection& c, const QString& database) {
  try {
    c.execute(QStringLiteral("use ") + SqlIdent(database));
    return true;
  } catch (const ado::Error& e) {
    if (e.nativeError() == kNoSuchDatabase) return false;
    throw;
  }
}

}  // namespace

int StartRules::HadSysData(const QString& code, std::optional<MissingRight>* missing) {
  if (missing) missing->reset();
  std::shared_ptr<ado::Connection> conn;
  std::optional<WorkTable> table;
  int result = -1;
  try {
    conn = db::OpenFresh(0);
    table = WorkTable::ForConnection(*conn, CurrentSession().gComputerName, kHadDataSuffix);
    conn->execute(table->dropStatement());
    auto years = db::Open(QStringLiteral("select distinct(iyear) ") +
                          QStringLiteral(" from klsystem..UA_period where cAcc_Id='") +
                          SqlEscape(s_.mAcc_id) + QStringLiteral("'") +
                          QStringLiteral(" and bIsdelete='0'"));
    if (years && years->recordCount() > 0) {
      int found = 0;
      for (years->moveFirst(); !years->eof(); years->moveNext()) {
        const QString database = QStringLiteral("KLDATA") + QStringLiteral("_") + s_.mAcc_id +
                                 QStringLiteral("_") + Null2Str(years->field(0));
        // A year without its account database is skipped before its version
        // is asked for: that query would fail, and the host would take the
        // failure for a list it could not complete.
        if (!UseIfExists(*conn, database)) continue;
        if (!q_.isValidate850DB(database)) continue;
        conn->execute(QStringLiteral("EXECUTE Exec_sp_SysStart_HadData '") + SqlEscape(code) +
                      QStringLiteral("',") + table->argument());
        const int v = table->readVerdict(*conn);
        if (v == -1 || v == 1) {
          found = v;
          break;
        }
      }
      result = found;
    }
  } catch (const ado::Error& e) {
    NoteFailure(e, missing);
    result = -1;
  } catch (...) {
    result = -1;
  }
  CleanUp(conn, table);
  return result;
}

}  // namespace modora::console
