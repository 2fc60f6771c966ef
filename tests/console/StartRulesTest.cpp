// The start rules on small stores: the rule table row by row (verdict, the one
// message and its values), every branch of isStartBigMend, and the protocol
// of the two checks that ask the account database through a work table.
#include <gtest/gtest.h>

#include <modora/ado/Error.h>
#include <modora/console/StartRules.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>

#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "RuleStore.h"
#include "console/WorkTable.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

using test::Named;
using test::RuleStore;
using Starts = std::vector<std::pair<QString, QString>>;

QString Key(const QString& name) { return QStringLiteral("Ledra.AA.SysStart.") + name; }

// ---- IsValidate, row by row

struct RuleCase {
  const char* name;
  QString code;
  QString period;
  Starts started;
  bool allowed;
  QString key;         // the message's key name; empty: no message
  QStringList values;  // its values; empty: a plain message
  bool group = false;  // mCompanyVer
  std::function<void(RuleStore&)> arrange = nullptr;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

const auto kUnbooked = [](RuleStore& f) { f.addUnbookedReceipt(); };
const auto kNoConstrain = [](RuleStore& f) {
  f.dropProcedure("KLDATA_001_2005", "Exec_sp_SysStart_Constrain");
};
// The general ledger (or another source) closed through period 4 of 2005: its first open month
// is 5.
auto ClosedThrough4(const char* column) {
  return [column](RuleStore& f) { f.closeThrough("KLDATA_001_2005", column, 4); };
}

const QString kGE = "Starting_Month_Greater_Equal(Param1)";
const QString kLE = "Starting_Month_Less_Equal(Param1)";
const QString kFirst = "Must_Start_Firstly(Param0)";
const QString kRestart = "Started_and_Cannot_Restart";
const QString kUnsettled = "Starting_Month_Greater_Equal_UnSettle_Accounts(Param2)";
const QString kIntegrated2 = "Start_and_Integrated_Use(Param2)";
const QString kIntegrated3 = "Start_and_Integrated_Use(Param3)";
const QString kIntegrated4 = "Start_and_Integrated_Use(Param4)";
const QString kGroupEdition = "Group_Edition_Account_and_Cannot_Start";
const QString kEnterpriseEdition = "Enterprise_Edition_Account_and_Cannot_Start";
const QString kDbNotReady = "DB_Not_Ready_and_Cannot_Start";

// clang-format off
const RuleCase kRuleCases[] = {
    // PP: the pair rule on ST and PU, then not before either.
    {"PP_neither", "PP", "2005-03", {}, false, kIntegrated4,
     {"[ST]", "[PU]", "[PP]", "[ST]", "[PU]"}},
    {"PP_only_ST", "PP", "2005-03", {{"ST", "2005-01-01"}}, false, kIntegrated3, {"[PU]", "[PP]", "[ST]", "[PU]"}},
    {"PP_only_PU", "PP", "2005-03", {{"PU", "2005-01-01"}}, false, kIntegrated3, {"[ST]", "[PP]", "[ST]", "[PU]"}},
    {"PP_before_ST", "PP", "2005-03", {{"ST", "2005-04-01"}, {"PU", "2005-01-01"}}, false, kGE, {"[PP]", "[ST]"}},
    {"PP_before_PU", "PP", "2005-03", {{"ST", "2005-01-01"}, {"PU", "2005-04-01"}}, false, kGE, {"[PP]", "[PU]"}},
    {"PP_allowed", "PP", "2005-03", {{"ST", "2005-03-01"}, {"PU", "2005-01-01"}}, true, {}, {}},
    // PU: its sources, not after PP, then the database's constraint (plain, key with a trailing blank).
    {"PU_source_SA", "PU", "2005-03", {{"SA", "2005-06-01"}}, false, kGE, {"[PU]", "[SA]"}},
    {"PU_after_PP", "PU", "2005-04", {{"PP", "2005-03-01"}}, false, kLE, {"[PU]", "[PP]"}},
    {"PU_with_PP", "PU", "2005-03", {{"PP", "2005-03-01"}}, true, {}, {}},
    {"PU_constraint", "PU", "2005-03", {}, false, "Not_Enough_Restraint_Condition ", {}, false, kUnbooked},
    {"PU_constraint_in_January", "PU", "2005-01", {}, true, {}, {}, false, kUnbooked},
    // SA, ST: sources and the constraint; ST refuses with its own key.
    {"SA_source_PU", "SA", "2005-03", {{"PU", "2005-06-01"}}, false, kGE, {"[SA]", "[PU]"}},
    {"SA_source_AR_closed", "SA", "2005-03", {{"AR", "2005-01-01"}}, false, kUnsettled, {"[SA]", "[AR]", "5"},
     false, ClosedThrough4("bflag_AR")},
    {"SA_constraint", "SA", "2005-03", {}, false, "Not_Enough_Restraint_Condition ", {}, false, kUnbooked},
    {"ST_after_PP", "ST", "2005-05", {{"PP", "2005-03-01"}}, false, kLE, {"[ST]", "[PP]"}},
    {"ST_constraint", "ST", "2005-03", {}, false, "Not_Enough_Restraint_Condition_and_Check_Receipt", {}, false,
     kUnbooked},
    {"ST_no_procedure", "ST", "2005-03", {}, false, "Not_Enough_Restraint_Condition_and_Check_Receipt", {}, false,
     kNoConstrain},
    // Receivables, payables, inventory accounting: their sources only.
    {"AR_source_GL_closed", "AR", "2005-03", {{"GL", "2005-01-01"}}, false, kUnsettled, {"[AR]", "[GL]", "5"},
     false, ClosedThrough4("bflag")},
    {"AR_after_GL_start_nothing_closed", "AR", "2005-03", {{"GL", "2005-06-01"}}, true, {}, {}},
    {"AP_source_PU", "AP", "2005-03", {{"PU", "2005-06-01"}}, false, kGE, {"[AP]", "[PU]"}},
    {"IA_source_ST_closed", "IA", "2005-03", {{"ST", "2005-01-01"}}, false, kUnsettled, {"[IA]", "[ST]", "5"},
     false, ClosedThrough4("bflag_ST")},
    // NB needs the ledger of the account set's edition, and not before it.
    {"NB_enterprise_needs_GL", "NB", "2005-03", {{"GF", "2005-01-01"}}, false, kFirst, {"[GL]"}},
    {"NB_group_needs_GF", "NB", "2005-03", {{"GL", "2005-01-01"}}, false, kFirst, {"[GF]"}, true},
    {"NB_before_GL", "NB", "2005-03", {{"GL", "2005-05-01"}}, false, kGE, {"[NB]", "[GL]"}},
    {"NB_group_allowed", "NB", "2005-03", {{"GF", "2005-01-01"}}, true, {}, {}, true},
    // PM, CA, WA, FA: the general ledger's closed months.
    {"PM_GL_closed", "PM", "2005-03", {{"GL", "2005-01-01"}}, false, kUnsettled, {"[PM]", "[GL]", "5"}, false,
     ClosedThrough4("bflag")},
    {"CA_GL_closed", "CA", "2005-04", {{"GL", "2005-01-01"}}, false, kUnsettled, {"[CA]", "[GL]", "5"}, false,
     ClosedThrough4("bflag")},
    {"WA_GL_closed", "WA", "2005-02", {{"GL", "2005-01-01"}}, false, kUnsettled, {"[WA]", "[GL]", "5"}, false,
     ClosedThrough4("bflag")},
    {"FA_after_GL_closed", "FA", "2005-05", {{"GL", "2005-01-01"}}, true, {}, {}, false, ClosedThrough4("bflag")},
    // GS and QM exclude each other and need ST.
    {"GS_with_QM", "GS", "2005-03", {{"QM", "2005-01-01"}, {"ST", "2005-01-01"}}, false, kRestart, {"[QM]", "[GS]"}},
    {"GS_without_ST", "GS", "2005-03", {}, false, kIntegrated2, {"[ST]", "[GS]", "[ST]"}},
    {"GS_allowed", "GS", "2005-03", {{"ST", "2005-01-01"}}, true, {}, {}},
    {"QM_with_GS", "QM", "2005-03", {{"GS", "2005-01-01"}}, false, kRestart, {"[GS]", "[QM]"}},
    {"QM_without_ST", "QM", "2005-03", {}, false, kIntegrated2, {"[ST]", "[QM]", "[ST]"}},
    // Editions.
    {"GL_in_group", "GL", "2005-03", {}, false, kGroupEdition, {"001", "[GL]"}, true},
    {"GL_with_GF", "GL", "2005-03", {{"GF", "2005-01-01"}}, false, kRestart, {"[GF]", "[GL]"}},
    {"GL_allowed", "GL", "2005-03", {}, true, {}, {}},
    {"GF_in_enterprise", "GF", "2005-03", {}, false, kEnterpriseEdition, {"001", "[GF]"}},
    {"GF_with_GL", "GF", "2005-03", {{"GL", "2005-01-01"}}, false, kRestart, {"[GL]", "[GF]"}, true},
    {"CR_in_enterprise", "CR", "2005-03", {}, false, kEnterpriseEdition, {"001", "[CR]"}},
    {"CR_in_group", "CR", "2005-03", {}, true, {}, {}, true},
    {"GR_in_group", "GR", "2005-03", {}, false, kGroupEdition, {"001", "[GR]"}, true},
    // Subsystems judged by the database alone (the procedure passes every code but PU, SA, ST).
    {"SG_allowed", "SG", "2005-03", {}, true, {}, {}},
    {"SG_no_procedure", "SG", "2005-03", {}, false, kDbNotReady, {"[SG]"}, false, kNoConstrain},
    {"PS_no_procedure", "PS", "2005-03", {}, false, kDbNotReady, {"[PS]"}, false, kNoConstrain},
    {"DA_no_procedure", "DA", "2005-03", {}, false, kDbNotReady, {"[DA]"}, false, kNoConstrain},
    {"CM_no_procedure", "CM", "2005-03", {}, false, "Settled_and_Cannot_Start", {"[AR]", "[AP]", "[CM]"}, false,
     kNoConstrain},
    {"EX_no_procedure", "EX", "2005-03", {}, false, "Not_Enough_Restraint_Condition2", {"[EX]"}, false,
     kNoConstrain},
    // The HM family, OM, the BO and MO families, HM itself.
    {"RT_needs_HM", "RT", "2005-03", {}, false, kFirst, {"[HM]"}},
    {"TR_before_HM", "TR", "2005-03", {{"HM", "2005-05-01"}}, false, kGE, {"[TR]", "[HM]"}},
    {"DM_allowed", "DM", "2005-03", {{"HM", "2005-03-01"}}, true, {}, {}},
    {"OM_source_AP_closed", "OM", "2005-03", {{"AP", "2005-01-01"}}, false, kUnsettled, {"[OM]", "[AP]", "5"}, false,
     ClosedThrough4("bflag_AP")},
    {"OM_pair_ST_IA", "OM", "2005-03", {}, false, kIntegrated4, {"[ST]", "[IA]", "[OM]", "[ST]", "[IA]"}},
    {"OM_only_IA", "OM", "2005-03", {{"IA", "2005-01-01"}}, false, kIntegrated3, {"[ST]", "[OM]", "[ST]", "[IA]"}},
    {"MO_needs_BO", "MO", "2005-03", {}, false, kFirst, {"[BO]"}},
    {"EC_before_BO", "EC", "2005-03", {{"BO", "2005-04-01"}}, false, kGE, {"[EC]", "[BO]"}},
    {"CP_needs_MO", "CP", "2005-03", {}, false, kFirst, {"[MO]"}},
    {"FC_allowed", "FC", "2005-03", {{"MO", "2005-02-01"}}, true, {}, {}},
    {"HM_needs_HB", "HM", "2005-03", {}, false, kFirst, {"[HB]"}},
    // Codes without a row, and codes compared exactly.
    {"BO_free", "BO", "2005-03", {}, true, {}, {}},
    {"HB_free", "HB", "2005-03", {}, true, {}, {}},
    {"AS_free", "AS", "2005-03", {}, true, {}, {}},
    {"lower_case_pu_has_no_row", "pu", "2005-03", {}, true, {}, {}, false, kUnbooked},
};
// clang-format on

class RuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTable, FirstFailingCheckShowsItsMessage) {
  const RuleCase& c = GetParam();
  RuleStore f;
  f.startAll(c.started);
  if (c.arrange) c.arrange(f);
  f.form().mCompanyVer = c.group;
  f.services.log.clear();

  EXPECT_EQ(f.form().rules().IsValidate(c.code, c.period), c.allowed);
  if (c.key.isEmpty()) {
    EXPECT_TRUE(f.shownMessages().isEmpty()) << f.shownMessages().join('\n').toStdString();
    return;
  }
  EXPECT_EQ(f.shownMessages(), QStringList{Key(c.key)});
  if (c.values.isEmpty()) {
    EXPECT_TRUE(f.formatted().empty());
  } else {
    ASSERT_EQ(f.formatted().size(), 1u);
    EXPECT_EQ(f.formatted()[0].first, c.key);
    EXPECT_EQ(f.formatted()[0].second, c.values);
  }
}

INSTANTIATE_TEST_SUITE_P(Keyed, RuleTable, ::testing::ValuesIn(kRuleCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StartRules, TheConstraintRunsOnlyAfterTheEarlierChecksPassed) {
  RuleStore f;
  f.start("001", "SA", "2005-06-01");
  f.services.log.clear();
  EXPECT_FALSE(f.form().rules().IsValidate("PU", "2005-03"));
  EXPECT_TRUE(f.services.log.matching("Sql(EXECUTE").isEmpty());
}

TEST(StartRules, JudgesTheAccountDatabaseOfTheProposedYear) {
  // The workflow normally sets m_strSysCurTime to the proposed period; the
  // rules read the closed months of that period's year whatever it holds.
  RuleStore f;
  f.start("001", "GL", "2005-01-01");
  f.closeThrough("KLDATA_001_2006", "bflag", 4);
  f.form().m_strSysCurTime = "2005-09";
  EXPECT_FALSE(f.form().rules().IsValidate("AR", "2006-03"));
  EXPECT_EQ(f.formatted().at(0).second, (QStringList{"[AR]", "[GL]", "5"}));
  EXPECT_EQ(f.form().m_strSysCurTime, "2005-09");  // left as it was
}

TEST(StartRules, AStartRowThatCannotBeReadFailsTheCheck) {
  // "not GF" must not pass because the start row of GF could not be read.
  RuleStore f;
  f.services.srvCommon->openXError = "connection lost";
  EXPECT_FALSE(f.form().rules().IsValidate("GL", "2005-03"));
  EXPECT_EQ(f.shownMessages(), QStringList{"connection lost"});
}

// ---- The older build's smaller rule set

struct OlderCase {
  const char* name;
  QString code;
  Starts started;
  bool allowed;
  QString shown;  // the literal text shown; empty: nothing
  bool group = false;
  std::function<void(RuleStore&)> arrange = nullptr;
};

TEST(StartRules, OlderBuildRuleSet) {
  const OlderCase cases[] = {
      {"NB always needs GL", "NB", {{"GF", "2005-01-01"}}, false, " 必须先启用[GL]！", true},
      {"GS without the QM exclusion", "GS", {{"QM", "2005-01-01"}, {"ST", "2005-01-01"}}, true, {}},
      {"ST refused like PU and SA",
       "ST",
       {},
       false,
       "不满足系统启用的约束条件！",
       false,
       kUnbooked},
      {"PU refused by its constraint",
       "PU",
       {},
       false,
       "不满足系统启用的约束条件！",
       false,
       kUnbooked},
      {"PP pair", "PP", {}, false, "必须先启用[ST]和[PU]，[PP]必须与[ST]、[PU]集成使用！"},
      {"IA before PU's start",
       "IA",
       {{"PU", "2005-06-01"}},
       false,
       "[IA]的启用月必须大于等于[PU]的启用月！"},
      {"GL has no rule", "GL", {{"GF", "2005-01-01"}}, true, {}},
      {"CR has no rule", "CR", {}, true, {}},
      {"RT has no rule", "RT", {}, true, {}},
  };
  for (const OlderCase& c : cases) {
    SCOPED_TRACE(c.name);
    RuleStore f(entry::Build::Older);
    f.startAll(c.started);
    if (c.arrange) c.arrange(f);
    f.form().mCompanyVer = c.group;
    f.services.log.clear();
    EXPECT_EQ(f.form().rules().IsValidate(c.code, "2005-03"), c.allowed);
    EXPECT_EQ(f.shownMessages(), c.shown.isEmpty() ? QStringList{} : QStringList{c.shown});
  }
}

// ---- isStartBigMend

struct MendCase {
  const char* name;
  QString a, b, period;
  QString bStart;  // empty: B not started
  std::function<void(RuleStore&)> arrange;
  bool allowed;
  QString key;  // empty: no message of its own
  QStringList values;
  QStringList shown;  // when it differs from {key}
};

TEST(StartRules, isStartBigMendBranches) {
  const auto closed = [](const char* db, const char* column, int through) {
    return [=](RuleStore& f) { f.closeThrough(db, column, through); };
  };
  const auto nothing = [](RuleStore&) {};
  // clang-format off
  const MendCase cases[] = {
      {"B not started", "AR", "GL", "2005-03", {}, nothing, true, {}, {}, {}},
      {"year before B's", "AR", "GL", "2004-06", "2005-01-01", nothing, false, "Starting_Year_Greater_Equal(Param1)",
       {"[AR]", "[GL]"}, {}},
      {"same year, no database: m = -1", "AR", "GL", "2007-03", "2007-01-01",
       [](RuleStore& f) { f.addCalendarYear("001", 2007); }, false, {}, {},
       {Key("Database_Not_Existed_and_Choose_Start_Date_Again")}},
      {"same year, m = 1, GL started later: passes", "AR", "GL", "2005-03", "2005-06-01", nothing, true, {}, {}, {}},
      {"same year, m = 1, PU started later", "IA", "PU", "2005-03", "2005-06-01", nothing, false, kGE,
       {"[IA]", "[PU]"}, {}},
      {"same year, m = 1, SA started later", "AR", "SA", "2005-03", "2005-06-01", nothing, false, kGE,
       {"[AR]", "[SA]"}, {}},
      {"same year, m = 1, PU started earlier", "IA", "PU", "2005-03", "2005-02-01", nothing, true, {}, {}, {}},
      {"same year, month before m", "SA", "PU", "2005-03", "2005-01-01", closed("KLDATA_001_2005", "bflag_PU", 4),
       false, kUnsettled, {"[SA]", "[PU]", "5"}, {}},
      {"same year, month = m", "SA", "PU", "2005-05", "2005-01-01", closed("KLDATA_001_2005", "bflag_PU", 4), true,
       {}, {}, {}},
      {"same year, m = 13", "AR", "GL", "2005-06", "2005-01-01", closed("KLDATA_001_2005", "bflag", 12), false,
       "Starting_Year_Greater(Param2)", {"[AR]", "[GL]", "2005"}, {}},
      {"later year, m = -1", "AR", "GL", "2007-03", "2005-01-01",
       [](RuleStore& f) { f.addCalendarYear("001", 2007); }, false, {}, {},
       {Key("Database_Not_Existed_and_Choose_Start_Date_Again")}},
      {"later year, m = 1", "AR", "GL", "2006-01", "2005-01-01", closed("KLDATA_001_2005", "bflag", 12), true, {},
       {}, {}},
      {"later year, month before m", "AR", "GL", "2006-02", "2005-01-01", closed("KLDATA_001_2006", "bflag", 2),
       false, kUnsettled, {"[AR]", "[GL]", "3"}, {}},
      {"later year, month = m", "AR", "GL", "2006-03", "2005-01-01", closed("KLDATA_001_2006", "bflag", 2), true,
       {}, {}, {}},
      {"later year, m = 13: B named first", "AR", "GL", "2006-12", "2005-01-01",
       closed("KLDATA_001_2006", "bflag", 12), false, "ReSelect_StartYear", {"[GL]", "[AR]"}, {}},
  };  // clang-format on

  for (const MendCase& c : cases) {
    SCOPED_TRACE(c.name);
    RuleStore f;
    if (!c.bStart.isEmpty()) f.start("001", c.b, c.bStart);
    c.arrange(f);
    f.services.log.clear();
    EXPECT_EQ(f.form().rules().isStartBigMend(c.a, c.b, c.period), c.allowed);
    const QStringList shown = !c.shown.isEmpty() ? c.shown
                              : c.key.isEmpty()  ? QStringList{}
                                                 : QStringList{Key(c.key)};
    EXPECT_EQ(f.shownMessages(), shown);
    if (c.key.isEmpty()) {
      EXPECT_TRUE(f.formatted().empty());
    } else {
      ASSERT_EQ(f.formatted().size(), 1u);
      EXPECT_EQ(f.formatted()[0].first, c.key);
      EXPECT_EQ(f.formatted()[0].second, c.values);
    }
  }
}

// ---- The work-table protocol

// Every fresh connection is closed and released.
void ExpectClosed(const RuleStore& f) {
  for (const auto& c : f.services.connections) EXPECT_TRUE(c.expired() || c.lock()->state() == 0);
}

QString Drop(const QString& table) {
  return "Sql(if exists (select * from tempdb..sysobjects where name= N'" + table +
         "' and type='U') drop table tempdb..[" + table + "])";
}

// The work table a check used: the last argument of its EXECUTE.
QString WorkTableOf(const QStringList& sql, const QString& procedure) {
  static const QRegularExpression kLast(QStringLiteral(",N'((?:[^']|'')*)'\\)$"));
  for (const QString& s : sql)
    if (s.startsWith("Sql(EXECUTE " + procedure))
      return kLast.match(s).captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
  return {};
}

// The connection's number, then the work table named after the workstation
// and that number.
const QRegularExpression kConstrainTable(QStringLiteral("^TESTHOST_\\d+_sp_SysStart_Constrain$"));

TEST(StartRules, isAccordConstrainProtocol) {
  RuleStore f;
  f.services.log.clear();
  EXPECT_EQ(f.form().rules().isAccordConstrain("PU", "2005-03"), 0);
  const QStringList sql = f.services.log.matching("Sql(");
  const QString t = WorkTableOf(sql, "Exec_sp_SysStart_Constrain");
  EXPECT_TRUE(kConstrainTable.match(t).hasMatch()) << t.toStdString();
  // Its own connection: its number, the drop (an earlier run may have left
  // the table), the database of the year, the procedure, the verdict, the
  // drop. GetCurAccDBName's existence test runs its own "use" on another
  // connection.
  EXPECT_EQ(
      sql,
      (QStringList{
          "Sql(select @@SPID)", Drop(t), "Sql(use KLDATA_001_2005)", "Sql(use KLDATA_001_2005)",
          "Sql(EXECUTE Exec_sp_SysStart_Constrain 'PU',3,'2005-03-01','2005-03-31',N'" + t + "')",
          "Sql(select top 1 * from  tempdb..[" + t + "])", Drop(t)}));
  ExpectClosed(f);

  f.addUnbookedReceipt();
  EXPECT_EQ(f.form().rules().isAccordConstrain("PU", "2005-03"), 1);
  EXPECT_EQ(f.form().rules().isAccordConstrain("PU", "2005-01"),
            0);  // the receipt is not before January
  EXPECT_EQ(f.form().rules().isAccordConstrain("GL", "2005-03"), 0);  // not constrained
  ExpectClosed(f);
}

TEST(StartRules, isAccordConstrainCannotAsk) {
  struct Case {
    const char* name;
    QString period;
    std::function<void(RuleStore&)> arrange;
  } const cases[] = {
      {"no account database for the year", "2007-03",
       [](RuleStore& f) { f.addCalendarYear("001", 2007); }},
      {"no period row", "2005-03",
       [](RuleStore& f) { f.exec("delete klsystem..UA_period where iYear=2005 and iID=3"); }},
      {"no procedure", "2005-03",
       [](RuleStore& f) { f.dropProcedure("KLDATA_001_2005", "Exec_sp_SysStart_Constrain"); }},
      {"no ADO connection", "2005-03",
       [](RuleStore& f) { f.services.missing("ADODB.Connection"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuleStore f;
    c.arrange(f);
    EXPECT_EQ(f.form().rules().isAccordConstrain("SA", c.period), -1);
    ExpectClosed(f);
  }
}

// Two checks, as two consoles on one workstation would run them, never share
// a work table: on SQL Server tempdb is one database for every connection, so
// a shared name would let one console read (or drop) the other's verdict.
TEST(StartRules, EachCheckHasItsOwnWorkTable) {
  RuleStore f;
  f.addUnbookedReceipt();
  QStringList tables;
  for (const char* period : {"2005-03", "2005-01", "2005-03"}) {
    f.services.log.clear();
    f.form().rules().isAccordConstrain("PU", period);
    tables << WorkTableOf(f.services.log.matching("Sql("), "Exec_sp_SysStart_Constrain");
  }
  f.services.log.clear();
  EXPECT_EQ(f.form().rules().HadSysData("GL"), 0);
  tables << WorkTableOf(f.services.log.matching("Sql("), "Exec_sp_SysStart_HadData");
  EXPECT_EQ(QSet<QString>(tables.begin(), tables.end()).size(), tables.size())
      << tables.join(' ').toStdString();
  // Each verdict is still its own: the refusal, the pass, the refusal.
  EXPECT_EQ(f.form().rules().isAccordConstrain("PU", "2005-03"), 1);
  EXPECT_EQ(f.form().rules().isAccordConstrain("PU", "2005-01"), 0);
}

TEST(StartRules, WorkTableNamesCannotBreakTheStatements) {
  struct Case {
    const char* name;
    QString workstation;
    QString kept;  // the workstation part of the table's name
  } const cases[] = {
      {"a quote and a bracket", "O'Brien]PC", "O'Brien]PC"},
      {"Chinese", QString::fromUtf8("财务一号机"), QString::fromUtf8("财务一号机")},
      // A name the platform cannot give falls back to the fixed default name,
      // which every such host shares: the id alone keeps their tables apart.
      {"longer than the platform's buffer", QString(200, QLatin1Char('W')), "kelvorzhuanyong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuleStore f;
    f.services.platform.computerName = c.workstation;
    entry::InitComputerName();
    f.addUnbookedReceipt();
    f.exec("insert KLDATA_001_2005..GL_accvouch(iperiod) values(1)");
    f.services.log.clear();
    EXPECT_EQ(f.form().rules().isAccordConstrain("ST", "2005-03"), 1);
    EXPECT_EQ(f.form().rules().HadSysData("GL"), 1);
    const QStringList sql = f.services.log.matching("Sql(");
    for (const QString& t : {WorkTableOf(sql, "Exec_sp_SysStart_Constrain"),
                             WorkTableOf(sql, "Exec_sp_SysStart_HadData")}) {
      EXPECT_LE(t.size(), WorkTable::kMaxName);
      EXPECT_TRUE(t.startsWith(c.kept + "_")) << t.toStdString();
      EXPECT_TRUE(
          sql.contains("Sql(select top 1 * from  tempdb..[" + QString(t).replace("]", "]]") + "])"))
          << t.toStdString();
    }
  }
}

// The name's length is counted in characters; a character outside the BMP
// that straddles the cut goes whole, and the id and suffix are never cut.
TEST(WorkTable, NameIsCutBeforeTheIdAndSuffix) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  const QString suffix = "_sp_SysStart_HadData";
  const QString tail = "_12" + suffix;
  const int room = WorkTable::kMaxName - tail.size();
  struct Case {
    const char* name;
    QString workstation;
    QString want;
  } const cases[] = {
      {"fits", "PC", "PC" + tail},
      {"exactly the room", QString(room, 'W'), QString(room, 'W') + tail},
      {"one over", QString(room + 1, 'W'), QString(room, 'W') + tail},
      {"a pair across the cut", QString(room - 1, 'W') + smile, QString(room - 1, 'W') + tail},
      {"a pair just inside", QString(room - 2, 'W') + smile + "X",
       QString(room - 2, 'W') + smile + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString got = WorkTable::Name(c.workstation, 12, suffix);
    EXPECT_EQ(got, c.want);
    EXPECT_LE(got.size(), WorkTable::kMaxName);
  }
}

TEST(StartRules, HadSysDataProtocol) {
  RuleStore f;
  f.services.log.clear();
  EXPECT_EQ(f.form().rules().HadSysData("GL"), 0);
  EXPECT_EQ(f.services.log.matching("SrvCommon.OpenX(select distinct").value(0),
            "SrvCommon.OpenX(select distinct(iyear)  from klsystem..UA_period where cAcc_Id='001' "
            "and bIsdelete='0')");
  const QStringList sql = f.services.log.matching("Sql(");
  const QString t = WorkTableOf(sql, "Exec_sp_SysStart_HadData");
  EXPECT_TRUE(QRegularExpression("^TESTHOST_\\d+_sp_SysStart_HadData$").match(t).hasMatch())
      << t.toStdString();
  EXPECT_EQ(
      sql, (QStringList{"Sql(select @@SPID)", Drop(t), "Sql(use KLDATA_001_2005)",
                        "Sql(EXECUTE Exec_sp_SysStart_HadData 'GL',N'" + t + "')",
                        "Sql(select top 1 * from  tempdb..[" + t + "])", "Sql(use KLDATA_001_2006)",
                        "Sql(EXECUTE Exec_sp_SysStart_HadData 'GL',N'" + t + "')",
                        "Sql(select top 1 * from  tempdb..[" + t + "])", Drop(t)}));
  ExpectClosed(f);
}

// A login that may not create the work table (or lacks another right) is told
// which right is missing, instead of the rule's refusal; any other failure
// keeps the rule's own message.
TEST(StartRules, AMissingRightIsNamedInsteadOfTheRefusal) {
  const QString tempdbDenied =
      "The SELECT permission was denied on the object 'sysobjects', "
      "database 'tempdb', schema 'dbo'.";
  const QString executeDenied =
      "The EXECUTE permission was denied on the object "
      "'Exec_sp_SysStart_Constrain', database 'KLDATA_001_2005', schema 'dbo'.";
  struct Case {
    const char* name;
    QString failingSql;  // the statement that fails: its start
    int native;
    QString text;
    std::vector<std::pair<QString, QStringList>> formatted;
    QStringList shown;
  } const cases[] = {
      {"262 from the procedure",
       "EXECUTE Exec_sp_SysStart_Constrain",
       262,
       "CREATE TABLE permission denied in database 'tempdb'.",
       {{"No_Tempdb_Right(Param0)", {"demo"}}},
       {Key("No_Tempdb_Right(Param0)")}},
      {"262 from the first drop",
       "if exists",
       262,
       "CREATE TABLE permission denied in database 'tempdb'.",
       {{"No_Tempdb_Right(Param0)", {"demo"}}},
       {Key("No_Tempdb_Right(Param0)")}},
      {"229 on tempdb",
       "if exists",
       229,
       tempdbDenied,
       {{"No_Tempdb_Right(Param0)", {"demo"}}},
       {Key("No_Tempdb_Right(Param0)")}},
      {"229 on the procedure",
       "EXECUTE",
       229,
       executeDenied,
       {{"Permission_Denied(Param1)", {"demo", executeDenied}}},
       {Key("Permission_Denied(Param1)")}},
      {"another failure keeps the refusal",
       "EXECUTE",
       2812,
       "Could not find stored procedure 'Exec_sp_SysStart_Constrain'.",
       {},
       {Key("Not_Enough_Restraint_Condition ")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuleStore f;
    f.services.sqlFault = [&c](const QString& sql) {
      if (sql.startsWith(c.failingSql))
        throw ado::Error(ado::Error::kCommandError, c.text, c.native);
    };
    EXPECT_FALSE(f.form().rules().IsValidate("PU", "2005-03"));
    EXPECT_EQ(f.formatted(), c.formatted);
    EXPECT_EQ(f.shownMessages(), c.shown);
    ExpectClosed(f);
  }
}

TEST(StartRules, HadSysDataVerdicts) {
  struct Case {
    const char* name;
    std::function<void(RuleStore&)> arrange;
    int want;
  } const cases[] = {
      {"no data in any year", [](RuleStore&) {}, 0},
      {"data in the second year",
       [](RuleStore& f) { f.exec("insert KLDATA_001_2006..GL_accvouch(iperiod) values(1)"); }, 1},
      {"data only in a year below 8.5 is not looked at",
       [](RuleStore& f) {
         f.exec("insert KLDATA_001_2006..GL_accvouch(iperiod) values(1)");
         f.exec("update KLDATA_001_2006..AccInformation set cValue='8.21' where cSysID='aa'");
       },
       0},
      {"a year without its database is skipped",
       [](RuleStore& f) { f.addCalendarYear("001", 2007); }, 0},
      {"a deleted year is not looked at",
       [](RuleStore& f) {
         f.exec("insert KLDATA_001_2006..GL_accvouch(iperiod) values(1)");
         f.exec("update klsystem..UA_period set bIsDelete=1 where iYear=2006");
       },
       0},
      {"no UA_period rows", [](RuleStore& f) { f.exec("delete klsystem..UA_period"); }, -1},
      {"a missing business table stops with -1",
       [](RuleStore& f) {
         f.exec("drop table KLDATA_001_2005..GL_accvouch");
         f.exec("insert KLDATA_001_2006..GL_accvouch(iperiod) values(1)");
       },
       -1},
      {"no procedure",
       [](RuleStore& f) { f.dropProcedure("KLDATA_001_2005", "Exec_sp_SysStart_HadData"); }, -1},
      {"no ADO connection", [](RuleStore& f) { f.services.missing("ADODB.Connection"); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuleStore f;
    c.arrange(f);
    EXPECT_EQ(f.form().rules().HadSysData("GL"), c.want);
    EXPECT_TRUE(f.shownMessages().isEmpty());
    // A database that does not exist is not queried (the query would fail).
    EXPECT_TRUE(
        f.services.log.matching("SrvCommon.OpenX( select cvalue from KLDATA_001_2007").isEmpty());
    ExpectClosed(f);
  }
}

}  // namespace
}  // namespace modora::console
