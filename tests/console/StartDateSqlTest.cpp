// The start-date parameter statements and the post-start defaults, on a small
// store whose period 2005-03 begins on 2005-02-26.
#include <gtest/gtest.h>

#include <modora/console/StartDateSql.h>
#include <modora/entry/Build.h>

#include <vector>

#include "support/ConsoleFixture.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

// The only account database these tests create; the statements name it with two dots before the
// table.
const QString kDb = "KLDATA_001_2005";

// One parameter statement on kDb, as the account database receives it.
QString Upd(const QString& value, const QString& name, const QString& sysId) {
  // The arguments go in verbatim, so the expected values passed in must contain no quotes.
  return "update " + kDb + "..Accinformation set cvalue='" + value + "' where cname='" + name +
         "' and cSysID='" + sysId + "'";
}

// These are the nine settings written after a ledger start. Each statement opens with a space and
// they are joined with no other separator, and the table name is unqualified, unlike in the start
// statements.
const QString kLedgerDefaults =
    " Update Accinformation Set cValue='True' where csysid='GL' and cName='bMakShtCtl'"
    " Update Accinformation Set cValue='True' where csysid='AA' and cName='iXchgRateStl'"
    " Update Accinformation Set cValue='False' where csysid='GL' and cName='bProofVert'"
    " Update Accinformation Set cValue='False' where csysid='GL' and cName='bProofSign'"
    " Update Accinformation Set cValue='True' where csysid='AA' and cName='iCtlStlCust'"
    " Update Accinformation Set cValue='True' where csysid='AA' and cName='iCtlStlProvid'"
    " Update Accinformation Set cValue='True' where csysid='GL' and cName='bCusDisplay'"
    " Update Accinformation Set cValue='True' where csysid='GL' and cName='bSupDisplay'"
    " Update Accinformation Set cValue='False' where csysid='GL' and cName='bProofSndSprt'";

// The calendar holds only periods 1 (2005-01-01 to 2005-01-25) and 3 (2005-02-26 to 2005-03-25) of
// 2005. The log is cleared so that queries() sees only the lookups made by the statements under
// test.
class StartDates : public ::testing::Test {
 protected:
  explicit StartDates(entry::Build build = entry::Build::Keyed) : f_({kDb}, build) {
    f_.addPeriod("001", 2005, 1, "2005-01-01", "2005-01-25");
    f_.addPeriod("001", 2005, 3, "2005-02-26", "2005-03-25");
    f_.services.log.clear();
  }

  // The statement of `mode` for `code`.
  QString sql(const QString& code, int mode, const QString& period = "2005-03",
              const QString& natureDate = "2005-03-01", const QString& database = kDb) {
    // m_SysID picks the parameter names; result is seeded with text so the test shows it is always
    // overwritten, even with an empty string.
    f_.form().m_SysID = code;
    QString result = "left over";
    f_.form().startDateSql().GetStartDateSql(mode, period, natureDate, database, result);
    return result;
  }
  QString defaults(const QString& code) {
    f_.form().m_SysID = code;
    QString result = "left over";
    // The true argument asks for the statement that follows a start.
    f_.form().startDateSql().GetStartDefaultSql(true, result);
    return result;
  }
  // The calendar queries sent, on either build's way to the store.
  QStringList queries() const {
    // The keyed build reads through SrvCommon.OpenX and the older build through its own Sql
    // connection, so both prefixes are kept.
    QStringList out;
    for (const QString& e : f_.services.log.entries())
      if (e.startsWith("SrvCommon.OpenX(") || e.startsWith("Sql(")) out << e;
    return out;
  }

  test::ConsoleFixture f_;
};

class OlderStartDates : public StartDates {
 protected:
  OlderStartDates() : StartDates(entry::Build::Older) {}
};

TEST_F(StartDates, SalesStartAsTheAccountDatabaseReceivesIt) {
  // Mode 1 writes the period's first calendar day (2005-03 gives 2005-03-01) to the period
  // parameter.
  EXPECT_EQ(sql("SA", 1),
            "update KLDATA_001_2005..Accinformation set cvalue='2005-03-01'"
            " where cname='dSaleStartDate' and cSysID='SA'");
  // Mode 2 writes the natural date and then the period's first day, 2005-02-26 from UA_period, as
  // two statements joined by one space.
  EXPECT_EQ(sql("SA", 2),
            "update KLDATA_001_2005..Accinformation set cvalue='2005-03-01'"
            " where cname='dSANatureDate' and cSysID='SA'"
            " update KLDATA_001_2005..Accinformation set cvalue='2005-02-26'"
            " where cname='dStartDate' and cSysID='SA'");
  // The first day is looked up by account, period number and year, and rows flagged deleted are
  // skipped.
  EXPECT_EQ(
      queries().value(0),
      "SrvCommon.OpenX(select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='001' and "
      "bIsdelete='0' and iID=3 and iyear=2005)");
}

// Period 2005-03 (P = 2005-03-01), natural date 2005-03-10, first day 2005-02-26.
TEST_F(StartDates, ParametersOfEachCode) {
  struct Case {
    QString code;
    QString sysId;
    QString periodName, natureName, firstName;
  };
  // The naming is irregular: dStartDate is the nature parameter for IA, ST, GS and WH but the
  // first-day parameter for SA, PU and PP, and GF writes the GL rows.
  const std::vector<Case> cases{
      {"SA", "SA", "dSaleStartDate", "dSANatureDate", "dStartDate"},
      {"PU", "PU", "dPUStartDate", "dPUNatureDate", "dStartDate"},
      {"IA", "IA", "dIAStartDate", "dStartDate", "dIAFirstDate"},
      {"ST", "ST", "dSTStartDate", "dStartDate", "dSTFirstDate"},
      {"AR", "AR", "dARStartDate", "dARNatStartDate", "dARFirstDate"},
      {"AP", "AP", "dAPStartDate", "dAPNatStartDate", "dAPFirstDate"},
      {"FD", "FD", "dFDStartDate", "dFDNatStartDate", "dFDFirstDate"},
      {"PP", "PP", "dPPStartDate", "dPPNatureDate", "dStartDate"},
      {"FA", "FA", "dFAPeriodDate", "dFANatureDate", "dFAFirstDate"},
      {"CA", "CA", "dStartDate", "dCAStartDate", "dCAFirstDate"},
      {"WA", "WA", "dStartDate", "dWAStartDate", "dWAFirstDate"},
      {"GL", "GL", "dGLStartDatePeriod", "dGLStartDate", "dGLFirstDate"},
      {"GF", "GL", "dGLStartDatePeriod", "dGLStartDate", "dGLFirstDate"},
      {"GS", "GS", "dGSPStartDate", "dStartDate", "dGSFirstDate"},
      {"PM", "PM", "dPMStartDatePeriod", "dPMStartDate", "dPMFirstDate"},
      {"WH", "WH", "dWHStartDate", "dStartDate", "dWHFirstDate"},
      {"NB", "NB", "dNBStartDatePeriod", "dNBStartDate", "dNBFirstDate"},
      // The code is looked up in upper case.
      {"gl", "GL", "dGLStartDatePeriod", "dGLStartDate", "dGLFirstDate"},
      {"Gf", "GL", "dGLStartDatePeriod", "dGLStartDate", "dGLFirstDate"},
      {"sa", "SA", "dSaleStartDate", "dSANatureDate", "dStartDate"},
      // Any other code has parameters named after it.
      {"QM", "QM", "dQMPeriodDate", "dQMNatureDate", "dQMFirstDate"},
      {"qm", "QM", "dQMPeriodDate", "dQMNatureDate", "dQMFirstDate"},
      {"HM", "HM", "dHMPeriodDate", "dHMNatureDate", "dHMFirstDate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    // Mode 1 writes the period start 2005-03-01 rather than the natural date 2005-03-10.
    EXPECT_EQ(sql(c.code, 1, "2005-03", "2005-03-10"), Upd("2005-03-01", c.periodName, c.sysId));
    EXPECT_EQ(
        sql(c.code, 2, "2005-03", "2005-03-10"),
        Upd("2005-03-10", c.natureName, c.sysId) + " " + Upd("2005-02-26", c.firstName, c.sysId));
  }
}

TEST_F(StartDates, DatesAreWrittenAsYearMonthDay) {
  // A one-digit month or day, and a first day stored with a time of day.
  f_.exec("update klsystem..UA_period set dBegin='2004-12-26 08:30:00.000' where iID=1");
  // The stored time is dropped and the month and day are padded: 2005-1 gives 2005-01-01, 2005-1-3
  // gives 2005-01-03, and the first day becomes 2004-12-26.
  EXPECT_EQ(sql("GL", 1, "2005-1", "2005-1-3"), Upd("2005-01-01", "dGLStartDatePeriod", "GL"));
  EXPECT_EQ(sql("GL", 2, "2005-1", "2005-1-3"), Upd("2005-01-03", "dGLStartDate", "GL") + " " +
                                                    Upd("2004-12-26", "dGLFirstDate", "GL"));
}

// An empty period and date set every parameter to an empty string without looking up the calendar,
// and they also reset AR's remembered first day.
TEST_F(StartDates, CancelClearsEveryParameterWithoutAQuery) {
  f_.form().m_strARFirstDate = "2005-02-26";
  EXPECT_EQ(sql("AR", 1, "", ""), Upd("", "dARStartDate", "AR"));
  EXPECT_EQ(sql("AR", 2, "", ""),
            Upd("", "dARNatStartDate", "AR") + " " + Upd("", "dARFirstDate", "AR"));
  EXPECT_EQ(f_.form().m_strARFirstDate, "");
  EXPECT_EQ(sql("GF", 2, "", ""),
            Upd("", "dGLStartDate", "GL") + " " + Upd("", "dGLFirstDate", "GL"));
  EXPECT_EQ(sql("QM", 1, "", ""), Upd("", "dQMPeriodDate", "QM"));
  EXPECT_TRUE(queries().isEmpty());
}

TEST_F(StartDates, ReceivablesKeepTheirFirstDayForTheReceivablesStart) {
  // AR's mode-2 statement remembers the first day it writes; a lower-case ar counts too, and
  // period 2005-01 begins on 2005-01-01.
  EXPECT_EQ(sql("AR", 2), Upd("2005-03-01", "dARNatStartDate", "AR") + " " +
                              Upd("2005-02-26", "dARFirstDate", "AR"));
  EXPECT_EQ(f_.form().m_strARFirstDate, "2005-02-26");
  // Only a mode-2 statement of AR sets it.
  f_.form().m_strARFirstDate = "untouched";
  sql("AR", 1);
  sql("AP", 2);
  EXPECT_EQ(f_.form().m_strARFirstDate, "untouched");
  EXPECT_EQ(
      sql("ar", 2, "2005-01", "2005-01-05"),
      Upd("2005-01-05", "dARNatStartDate", "AR") + " " + Upd("2005-01-01", "dARFirstDate", "AR"));
  EXPECT_EQ(f_.form().m_strARFirstDate, "2005-01-01");
}

TEST_F(StartDates, PeriodOutsideTheCalendarLeavesTheFirstDayEmpty) {
  f_.form().m_strARFirstDate = "2005-02-26";
  // Period 7 has no calendar row, so mode 1 still writes 2005-07-01 but mode 2 writes an empty
  // first day and empties the remembered one.
  EXPECT_EQ(sql("AR", 1, "2005-07", "2005-07-01"), Upd("2005-07-01", "dARStartDate", "AR"));
  EXPECT_EQ(sql("AR", 2, "2005-07", "2005-07-01"),
            Upd("2005-07-01", "dARNatStartDate", "AR") + " " + Upd("", "dARFirstDate", "AR"));
  EXPECT_EQ(f_.form().m_strARFirstDate, "");
  // A deleted period counts as none.
  f_.exec("update klsystem..UA_period set bIsDelete=1 where iID=3");
  EXPECT_EQ(sql("SA", 2),
            Upd("2005-03-01", "dSANatureDate", "SA") + " " + Upd("", "dStartDate", "SA"));
}

TEST_F(StartDates, QuotesInACodeAndOddDatabaseNamesStayInTheirPlace) {
  // A quote in the code is doubled in both the parameter name and cSysID, and a database name that
  // is not a plain identifier is wrapped in brackets.
  EXPECT_EQ(sql("Q'", 1),
            "update KLDATA_001_2005..Accinformation set cvalue='2005-03-01'"
            " where cname='dQ''PeriodDate' and cSysID='Q'''");
  EXPECT_EQ(sql("SA", 1, "2005-03", "2005-03-01", "KLDATA_001_2005;drop table x--"),
            "update [KLDATA_001_2005;drop table x--]..Accinformation set cvalue='2005-03-01' where "
            "cname='dSaleStartDate' and cSysID='SA'");
}

TEST_F(StartDates, StatementsSetTheRowsOfTheirCodeOnly) {
  // Rows are seeded with a null value, so an unchanged row shows as null: PU's dStartDate stays
  // null although SA's statements also set a dStartDate.
  for (const char* row : {"('SA','dSaleStartDate')", "('SA','dSANatureDate')",
                          "('SA','dStartDate')", "('PU','dStartDate')", "('GL','dGLStartDate')"})
    f_.exec(QString("insert %1..AccInformation(cSysID,cName) values%2").arg(kDb, row));
  const auto values = [&] {
    return f_.store.rows(
        "select cSysID,cName,cValue from " + kDb +
        "..AccInformation where cSysID<>'aa' order by cSysID,cName");  // cName sorts without case
  };

  f_.exec(sql("SA", 1));
  f_.exec(sql("SA", 2));
  f_.exec(sql("GF", 2));
  EXPECT_EQ(values(), (std::vector<QStringList>{{"GL", "dGLStartDate", "2005-03-01"},
                                                {"PU", "dStartDate", "<null>"},
                                                {"SA", "dSaleStartDate", "2005-03-01"},
                                                {"SA", "dSANatureDate", "2005-03-01"},
                                                {"SA", "dStartDate", "2005-02-26"}}));
  // Cancelling writes empty strings, not nulls, and GL's row keeps the value that GF's statement
  // gave it.
  f_.exec(sql("SA", 1, "", ""));
  f_.exec(sql("SA", 2, "", ""));
  EXPECT_EQ(values(), (std::vector<QStringList>{{"GL", "dGLStartDate", "2005-03-01"},
                                                {"PU", "dStartDate", "<null>"},
                                                {"SA", "dSaleStartDate", ""},
                                                {"SA", "dSANatureDate", ""},
                                                {"SA", "dStartDate", ""}}));
}

TEST_F(StartDates, DefaultsAfterAStart) {
  // The code is matched in any case, but not trimmed: " GL" with a leading space gets nothing.
  for (const char* code : {"GL", "gl", "GF", "gF"})
    EXPECT_EQ(defaults(code), kLedgerDefaults) << code;
  for (const char* code : {"ST", "st"})
    EXPECT_EQ(defaults(code), "EXECUTE SP_ClearCurrentStock_ST") << code;
  for (const char* code : {"AR", "SA", "PU", "IA", "QM", " GL", ""})
    EXPECT_EQ(defaults(code), "") << code;
}

TEST_F(OlderStartDates, TableWithoutTheGroupLedgerOrOtherCodes) {
  // The older build maps SA, GL and AR as the keyed one does, and still remembers AR's first day.
  EXPECT_EQ(sql("SA", 2),
            Upd("2005-03-01", "dSANatureDate", "SA") + " " + Upd("2005-02-26", "dStartDate", "SA"));
  EXPECT_EQ(sql("gl", 1), Upd("2005-03-01", "dGLStartDatePeriod", "GL"));
  EXPECT_EQ(sql("AR", 2), Upd("2005-03-01", "dARNatStartDate", "AR") + " " +
                              Upd("2005-02-26", "dARFirstDate", "AR"));
  EXPECT_EQ(f_.form().m_strARFirstDate, "2005-02-26");
  // The first day is read on the build's own connection.
  EXPECT_TRUE(queries().contains(
      "Sql(select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='001' and "
      "bIsdelete='0' and iID=3 and iyear=2005)"));
  // Codes outside its table, GF included, give an empty statement in every mode, even when
  // cancelling.
  for (const char* code : {"GF", "QM", "HM"}) {
    EXPECT_EQ(sql(code, 1), "") << code;
    EXPECT_EQ(sql(code, 2), "") << code;
    EXPECT_EQ(sql(code, 2, "", ""), "") << code;
  }
}

TEST_F(OlderStartDates, DefaultsForTheLedgerOnly) {
  // In the older build only GL, in any case, gets the ledger defaults; GF gets none.
  EXPECT_EQ(defaults("GL"), kLedgerDefaults);
  EXPECT_EQ(defaults("gl"), kLedgerDefaults);
  EXPECT_EQ(defaults("GF"), "");
  EXPECT_EQ(defaults("ST"), "");  // its stock start leaves the current stock alone
  EXPECT_EQ(defaults("AR"), "");
}

}  // namespace
}  // namespace modora::console
