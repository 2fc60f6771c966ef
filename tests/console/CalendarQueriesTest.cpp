// The console's calendar and account-database queries, on small stores.
#include <gtest/gtest.h>

#include <modora/console/CalendarQueries.h>
#include <modora/entry/Session.h>

#include "support/ConsoleFixture.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

// The store has one account database, for set 001 in 2005. It has periods 1, 2, 3 and 11, a
// deleted period 12, and a 2006 calendar year with no database. The current period is 2005-03.
class Queries : public ::testing::Test {
 protected:
  Queries() : f_({"KLDATA_001_2005"}) {
    f_.addAccount("001", "演示", 2005, 1, "ENT");
    f_.addPeriod("001", 2005, 1, "2005-01-01", "2005-01-25");
    f_.addPeriod("001", 2005, 2, "2005-01-26", "2005-02-25");
    f_.addPeriod("001", 2005, 3, "2005-02-26", "2005-03-25");
    // Periods 4 to 10 are left out, so dates between 2005-03-26 and 2005-10-25 fall in no period.
    f_.addPeriod("001", 2005, 11, "2005-10-26", "2005-11-25");
    f_.addPeriod("001", 2005, 12, "2005-11-26", "2005-12-31", /*deleted=*/true);
    f_.addCalendarYear("001", 2006);  // no database for 2006
    f_.addSubsystem("GL", "总账");
    f_.seedAccountDatabase("KLDATA_001_2005");
    // m_strSysCurTime picks the year, and with it the account database, that the queries below
    // use.
    f_.form().m_strSysCurTime = "2005-03";
    // The log is cleared after seeding, so each test sees only the statements its own calls send.
    f_.services.log.clear();
  }
  CalendarQueries& q() { return f_.form().queries(); }
  // Only statements sent through SrvCommon.OpenX are kept, in the order they were sent.
  QStringList sql() const { return f_.services.log.matching("SrvCommon.OpenX"); }

  test::ConsoleFixture f_;
};

TEST_F(Queries, GetCodeValue) {
  f_.exec("insert klsystem..UA_User(cUser_Id,cUser_Name) values('admin','系统管理员')");
  EXPECT_EQ(q().GetCodeValue("cUser_Id", "cUser_Name", "admin", "UA_User"), "系统管理员");
  // The exact statement text is pinned, down to its doubled spaces.
  EXPECT_EQ(sql().value(0), "SrvCommon.OpenX(select top 1 cUser_Name  from klsystem..UA_User where  cUser_Id='admin')");
  // A key with no row answers a resource key, not an empty string.
  EXPECT_EQ(q().GetCodeValue("cUser_Id", "cUser_Name", "nobody", "UA_User"), "Ledra.AA.SysStart.Code_Not_Existed");
  f_.services.log.clear();
  EXPECT_EQ(q().GetCodeValue("cUser_Id", "cUser_Name", "", "UA_User"), "");
  // An empty key answers empty without querying.
  EXPECT_TRUE(sql().isEmpty());  // no statement for an empty key
  // A quote in the key value stays inside the literal.
  EXPECT_EQ(q().GetCodeValue("cUser_Id", "cUser_Name", "x' or '1'='1", "UA_User"), "Ledra.AA.SysStart.Code_Not_Existed");
  // A failing query shows its error and answers empty.
  f_.services.srvCommon->openXError = "boom";
  EXPECT_EQ(q().GetCodeValue("cUser_Id", "cUser_Name", "admin", "UA_User"), "");
  EXPECT_EQ(f_.shownMessages().value(0), "boom");
}

TEST_F(Queries, DateCompare) {
  // A month and a date in that month compare equal. The result is -1, 0 or 1, and an empty side
  // gives no value at all.
  EXPECT_EQ(CalendarQueries::DateCompare("2005-03", "2005-03-01"), 0);
  EXPECT_EQ(CalendarQueries::DateCompare("2005-03", "2005-04"), -1);
  EXPECT_EQ(CalendarQueries::DateCompare("2006-01-01", "2005-12"), 1);
  EXPECT_FALSE(CalendarQueries::DateCompare("", "2005-01").has_value());
}

TEST_F(Queries, GetMaxMendMonthReadsTheFlagColumnOfTheCode) {
  // The answer is the month after the highest closed period. Nothing closed gives 1, closed
  // through 4 gives 5, and closed through 12 gives 13.
  EXPECT_EQ(q().GetMaxMendMonth("PU"), 1);  // nothing closed
  EXPECT_TRUE(sql().last().endsWith("select max(iperiod)  from KLDATA_001_2005..gl_mend where bflag_PU='1')"));
  f_.closeThrough("KLDATA_001_2005", "bflag", 4, true);
  // GL, gl, Gl and gf all read the plain bflag column, so all of them see month 4 closed.
  for (const char* code : {"GL", "gl", "Gl", "gf"}) EXPECT_EQ(q().GetMaxMendMonth(code), 5) << code;
  f_.closeThrough("KLDATA_001_2005", "bflag_PU", 12);
  EXPECT_EQ(q().GetMaxMendMonth("PU"), 13);
  // " GL" is not GL: its column is bflag_GL, which gl_mend lacks.
  EXPECT_EQ(q().GetMaxMendMonth(" GL"), -1);
  EXPECT_EQ(f_.shownMessages().last(), "Ledra.AA.SysStart.Maximum_Settled_Month_Error");
  // No account database for the year: -1.
  f_.form().m_strSysCurTime = "2006-02";
  EXPECT_EQ(q().GetMaxMendMonth("GL"), -1);
}

TEST_F(Queries, GetCurAccDBNameChecksPeriodsAndTheServer) {
  // Periods that are not deleted are checked in UA_period first, then the database is switched to
  // with "use".
  EXPECT_EQ(q().GetCurAccDBName(), "KLDATA_001_2005");
  EXPECT_EQ(sql().value(0),
            "SrvCommon.OpenX(select iyear  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and iyear=2005)");
  EXPECT_TRUE(f_.services.log.entries().contains("Sql(use KLDATA_001_2005)"));
  EXPECT_TRUE(f_.shownMessages().isEmpty());
  // Whether the year has a calendar but no periods (2006) or nothing at all (2007), the answer is
  // empty with the same single message.
  for (const char* period : {"2006-02", "2007-01"}) {  // periods without database; no periods at all
    f_.services.log.clear();
    f_.form().m_strSysCurTime = period;
    EXPECT_EQ(q().GetCurAccDBName(), "");
    EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.Database_Not_Existed_and_Choose_Start_Date_Again"})
        << period;
  }
  // Every fresh connection it opened is closed again.
  for (const auto& c : f_.services.connections) EXPECT_TRUE(c.expired() || c.lock()->state() == 0);
}

// A "where 1=2" select gives the table's columns without rows. Field names are compared
// case-sensitively, and an empty database name still finds the column.
TEST_F(Queries, isExistFieldNameIsCaseSensitive) {
  EXPECT_TRUE(q().isExistFieldName("bflag_PU", "gl_mend", ""));
  EXPECT_FALSE(q().isExistFieldName("BFLAG_PU", "gl_mend", "KLDATA_001_2005"));
  EXPECT_FALSE(q().isExistFieldName("bflag_HM", "gl_mend", "KLDATA_001_2005"));
  EXPECT_TRUE(sql().last().endsWith("select * from KLDATA_001_2005..gl_mend where 1=2)"));
}

TEST_F(Queries, Periods) {
  QString begin, end;
  // A month, a full date and one-digit month or day forms all resolve to period 3 of 2005.
  for (const char* d : {"2005-03", "2005-03-01", "2005-3-20"}) {
    q().GetMonthPeriod(d, begin, end);
    EXPECT_EQ(begin, "2005-02-26") << d;
    EXPECT_EQ(end, "2005-03-25") << d;
  }
  EXPECT_TRUE(sql().last().endsWith(
      "select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and iID=3 and iyear=2005)"));
  // A deleted period and an empty input both leave the bounds empty.
  q().GetMonthPeriod("2005-12", begin, end);  // deleted period
  EXPECT_EQ(begin, "");
  q().GetMonthPeriod("", begin, end);
  EXPECT_EQ(end, "");

  EXPECT_EQ(q().GetPeriodMonth("2005-03-01"), "2005-03");
  // The period's begin date is inclusive, so 2005-02-26 belongs to 2005-03 although it falls in
  // calendar February.
  EXPECT_EQ(q().GetPeriodMonth("2005-02-26"), "2005-03");  // first day of period 3
  EXPECT_EQ(q().GetPeriodMonth("2005-02-25"), "2005-02");
  EXPECT_EQ(q().GetPeriodMonth("2005-11-10"), "2005-11");
  EXPECT_EQ(q().GetPeriodMonth("2005-12-01"), "");  // only in a deleted period
  EXPECT_EQ(q().GetPeriodMonth("not a date"), "");
  // With m_SysID set to gf, 2005-11-10 answers 2005-01.
  f_.form().m_SysID = "gf";
  EXPECT_EQ(q().GetPeriodMonth("2005-11-10"), "2005-01");
}

TEST_F(Queries, SubIDToNameVersionAndEdition) {
  EXPECT_EQ(q().SubIDToName("GL"), "总账");
  // An unknown code is returned as its own name.
  EXPECT_EQ(q().SubIDToName("ZZ"), "ZZ");
  for (const auto& [value, want] : std::vector<std::pair<QString, bool>>{
           {"8.5", true}, {"8.61", true}, {"10", true}, {"8.21", false}, {"", false}, {"abc", false}}) {
    // The version is read from the AccInformation row with cSysID 'aa'. An empty or non-numeric
    // value fails, as does 8.21.
    f_.exec("update KLDATA_001_2005..AccInformation set cValue='" + value + "' where cSysID='aa'");
    EXPECT_EQ(q().isValidate850DB("KLDATA_001_2005"), want) << value.toStdString();
  }
  // A database that does not exist fails the check.
  EXPECT_FALSE(q().isValidate850DB("KLDATA_001_2009"));

  // This returns true when the account row exists. mCompanyVer is set when company holds a row or
  // UA_Account.cIsCompanyVer is '1'.
  EXPECT_TRUE(q().LoadCompanyVer("KLDATA_001_2005", "001"));
  EXPECT_FALSE(f_.form().mCompanyVer);
  f_.exec("insert KLDATA_001_2005..company(ccomcode) values('C1')");
  EXPECT_TRUE(q().LoadCompanyVer("KLDATA_001_2005", "001"));
  EXPECT_TRUE(f_.form().mCompanyVer);
  f_.exec("delete KLDATA_001_2005..company update klsystem..UA_Account set cIsCompanyVer='1'");
  f_.form().mCompanyVer = false;
  EXPECT_TRUE(q().LoadCompanyVer("KLDATA_001_2005", "001"));
  EXPECT_TRUE(f_.form().mCompanyVer);
  // An unknown account answers false and leaves mCompanyVer as it was.
  EXPECT_FALSE(q().LoadCompanyVer("KLDATA_001_2005", "404"));  // no account row: unchanged
  EXPECT_TRUE(f_.form().mCompanyVer);
}

TEST_F(Queries, GetSubStartInfo) {
  f_.start("001", "GL", "2005-01-01", "2005-01-03", "admin");
  f_.start("001", "AR", "");
  QString startDate, starter, natural;
  int error = 0;
  EXPECT_TRUE(q().GetSubStartInfo("GL", startDate, starter, natural, error));
  EXPECT_EQ(startDate, "2005-01-01");
  EXPECT_EQ(natural, "2005-01-03");
  EXPECT_EQ(starter, "admin");
  // AR was started with an empty date, so it counts as not started and all three outputs are
  // cleared.
  EXPECT_FALSE(q().GetSubStartInfo("AR", startDate, starter, natural, error));
  EXPECT_EQ(startDate + starter + natural, "");
  EXPECT_FALSE(q().GetSubStartInfo("AP", startDate, starter, natural, error));
  // A subsystem never started answers false with error 0; only a failing query sets 99.
  EXPECT_EQ(error, 0);
  f_.services.srvCommon->openXError = "lost";
  EXPECT_FALSE(q().GetSubStartInfo("GL", startDate, starter, natural, error));
  EXPECT_EQ(error, 99);
  EXPECT_EQ(f_.shownMessages().last(), "lost");
}

}  // namespace
}  // namespace modora::console
