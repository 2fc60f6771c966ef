// The start, cancel and re-date workflow of the keyed build with fake host
// services: what one write hands to the database service, the month-end flag
// and cancel statements by code, the start-table lock on every path, the
// group ledger's first-day rule, the start command's own checks, and the
// placing of the date picker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <modora/console/ConsoleView.h>
#include <modora/console/Workflow.h>

#include <sqlite3.h>
#include <QFile>

#include <chrono>
#include <functional>
#include <memory>

#include "WorkflowConsole.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

using test::WorkflowConsole;
using test::WorkflowStore;
using Starts = std::vector<std::pair<QString, QString>>;
// The reply handed to tick and doubleClick as their last argument, answering the confirmation box;
// kNo declines the start, cancel or re-date, so nothing is written.
constexpr int kYes = host::msgbox::kAnswerYes;
constexpr int kNo = host::msgbox::kAnswerNo;

// The log entries for taking and for giving back the start-table lock; most cases expect exactly
// kLock then kUnlock, so a path that skips either one, or repeats it, fails the comparison.
const QString kLock = "Pub.IsLockFun(ua_account_sub,2)";
const QString kUnlock = "Pub.IsLockFun(ua_account_sub,-2)";

// The calls other than queries, in order.
QStringList HostCalls(const WorkflowConsole& c) {
  // Drops every entry that starts with SrvCommon.OpenX, Sql( or Create(, keeping the lock, picker,
  // message box, write and post-start calls in their logged order; a new kind of query that is not
  // listed here would show up in the sequence and break the exact comparisons.
  QStringList out;
  for (const QString& e : c.services.log.entries())
    if (!e.startsWith("SrvCommon.OpenX") && !e.startsWith("Sql(") && !e.startsWith("Create("))
      out << e;
  return out;
}

// One tick of an unticked AR row with a picked date must produce a single AddInDiffDB carrying
// both record elements, the 9999 row and the start-year row, together with all five statements.
TEST(Workflow, StartHandsTheRecordAndItsStatementsToOneWrite) {
  WorkflowConsole c;
  c.tick("AR", "2005-03-01");

  // Two elements in one record: the 9999 row holds the start month, the original date and the
  // user, and the 2005 row holds only iModiPeri, which is 2 for a start in March.
  const QString record =
      "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
      "<dSubSysUsed>2005-03</dSubSysUsed><dSubOriDate>2005-03-01</dSubOriDate><cUser_Id>demo</"
      "cUser_Id>"
      "</Ua_Account_sub><Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>2005</iYear><cSub_Id>AR</"
      "cSub_Id>"
      "<iModiPeri>2</iModiPeri></Ua_Account_sub>";
  // Entries 0 and 1 split gl_mend at the start period 3, with periods below closed and periods
  // from 3 open. Entry 2 sets dARStartDate. Entry 3 chains two updates in one string,
  // dARNatStartDate to the picked date and dARFirstDate to period 3's first day 2005-02-26. Entry
  // 4 is empty for a start.
  const QStringList statements = {
      "update gl_mend set bflag_AR=1 where iperiod<3",
      "update gl_mend set bflag_AR=0 where iperiod>=3",
      "update KLDATA_001_2005..Accinformation set cvalue='2005-03-01' where cname='dARStartDate' "
      "and cSysID='AR'",
      "update KLDATA_001_2005..Accinformation set cvalue='2005-03-01' where "
      "cname='dARNatStartDate' and "
      "cSysID='AR' update KLDATA_001_2005..Accinformation set cvalue='2005-02-26' where "
      "cname='dARFirstDate' "
      "and cSysID='AR'",
      "",
  };
  // Lock, pick, confirm, one write, the receivables start with the first day
  // of period 3 (2005-02-26, not the calendar month's), lock given back.
  EXPECT_EQ(
      HostCalls(c),
      (QStringList{
          kLock,
          "DatePicker.pick()",
          "Pub.MsgBox(Ledra.AA.SysStart.Confirm_to_Start_System,36,Ledra.AA.SysStart.Information)",
          "SrvCommon.AddInDiffDB(" + record + ",[" + statements.join('|') +
              "],KLDATA_001_2005,Ua_Account_sub)",
          "ArPub.ExecARStart(2005-02-26)",
          kUnlock,
      }));
  // Checking the list itself, and not only the joined log text, pins the count at five and keeps
  // the trailing empty entry as its own element.
  EXPECT_EQ(c.services.srvCommon->lastStatements, statements);  // five entries, the empty one kept
  // The fake wrote nothing: the re-read list shows the row as it is stored.
  EXPECT_FALSE(c.checked("AR"));
  // Column 2 holds the start period; it stays blank because the list was re-read from the store,
  // where the fake write left nothing.
  EXPECT_EQ(c.sub("AR", 2), "");
}

// For each code, only the two gl_mend flag statements vary: the column name, the cut at the start
// month, and whether period 0 is excluded. Statements 2 and 3 are checked only for the
// Accinformation update.
TEST(Workflow, MonthEndFlagsOfAStartByCode) {
  struct Case {
    QString code;
    QString date;
    QString before;  // statement 0
    QString from;    // statement 1
  } const cases[] = {
      {"GL", "2005-03-01", "update gl_mend set bflag=1 where iperiod<3",
       "update gl_mend set bflag=0 where iperiod>=3"},
      {"IA", "2005-03-01", "update gl_mend set bflag_IA=1 where iperiod<3 and  iperiod<>0 ",
       "update gl_mend set bflag_IA=0 where iperiod>=3 and  iperiod<>0 "},
      {"SA", "2005-06-01", "update gl_mend set bflag_SA=1 where iperiod<6 and  iperiod<>0 ",
       "update gl_mend set bflag_SA=0 where iperiod>=6 and  iperiod<>0 "},
      {"PU", "2005-03-01", "", ""},
      // Month 1: only the opening row closes.
      {"AR", "2005-01-10", "update gl_mend set bflag_AR=1 where iperiod<1",
       "update gl_mend set bflag_AR=0 where iperiod>=1"},
      // gl_mend has no column for AS: no flags, the rest is still written.
      {"AS", "2005-03-01", "", ""},
  };
  // One console serves every case, so writes() adds up across ticks, and each case compares it
  // with the count taken just before its own tick.
  WorkflowConsole c;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code.toStdString());
    const qsizetype before = c.writes();
    c.tick(k.code, k.date);
    // When a start is refused instead of written, the streamed messages show the reason.
    ASSERT_EQ(c.writes(), before + 1) << c.messages().join('\n').toStdString();
    const QStringList& s = c.services.srvCommon->lastStatements;
    // Five entries even for PU and AS, whose flag statements are empty strings.
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0], k.before);
    EXPECT_EQ(s[1], k.from);
    EXPECT_TRUE(s[2].contains("Accinformation set cvalue=")) << s[2].toStdString();
    EXPECT_TRUE(s[3].contains("Accinformation set cvalue=")) << s[3].toStdString();
  }
  // No message over all six starts, so none of them was refused, including AS, which has no flag
  // column.
  EXPECT_TRUE(c.messages().isEmpty());
}

// Cancelling a started row writes six statements to the start year's database. The last entry
// repeats the flag reset and parameter clears for each later year that has a database, and the
// record blanks the 9999 row.
TEST(Workflow, CancelClearsTheStartYearAndEveryLaterYear) {
  // Fragments shared by the expected statements; setting cvalue to '' clears the parameter in that
  // year's database.
  const QString db5 = "KLDATA_001_2005..Accinformation set cvalue=''";
  const QString db6 = "KLDATA_001_2006..Accinformation set cvalue=''";
  struct Case {
    QString code;
    QStringList statements;  // the six entries
  } const cases[] = {
      {"AR",
       {"update gl_mend set bflag_AR=0  ", "",
        "update " + db5 + " where cname='dARStartDate' and cSysID='AR'",
        "update " + db5 + " where cname='dARNatStartDate' and cSysID='AR' update " + db5 +
            " where cname='dARFirstDate' and cSysID='AR'",
        "delete from klsystem..ua_account_sub where cAcc_Id='001' and iYear='2005' and "
        "cSub_Id='AR'",
        // 2006 is cleared; 2007 has no database and is skipped.
        " update KLDATA_001_2006..gl_mend set bflag_AR=0   update " + db6 +
            " where cname='dARStartDate' and cSysID='AR' update " + db6 +
            " where cname='dARNatStartDate' and cSysID='AR' update " + db6 +
            " where cname='dARFirstDate' and cSysID='AR'"}},
      {"IA",
       {"update gl_mend set bflag_IA=0 where   iperiod<>0  ", "",
        "update " + db5 + " where cname='dIAStartDate' and cSysID='IA'",
        "update " + db5 + " where cname='dStartDate' and cSysID='IA' update " + db5 +
            " where cname='dIAFirstDate' and cSysID='IA'",
        "delete from klsystem..ua_account_sub where cAcc_Id='001' and iYear='2005' and "
        "cSub_Id='IA'",
        " update KLDATA_001_2006..gl_mend set bflag_IA=0 where   iperiod<>0   update " + db6 +
            " where cname='dIAStartDate' and cSysID='IA' update " + db6 +
            " where cname='dStartDate' and cSysID='IA' update " + db6 +
            " where cname='dIAFirstDate' and cSysID='IA'"}},
      // Purchasing touches no flags and keeps its start-year row.
      {"PU",
       {"", "", "update " + db5 + " where cname='dPUStartDate' and cSysID='PU'",
        "update " + db5 + " where cname='dPUNatureDate' and cSysID='PU' update " + db5 +
            " where cname='dStartDate' and cSysID='PU'",
        "",
        " update " + db6 + " where cname='dPUStartDate' and cSysID='PU' update " + db6 +
            " where cname='dPUNatureDate' and cSysID='PU' update " + db6 +
            " where cname='dStartDate' and cSysID='PU'"}},
      // No flag column for HM: its bookkeeping parameter goes back to 'false'.
      {"HM",
       {"update accinformation set cvalue='false' where csysid='hm' and cname='bjz'", "",
        "update " + db5 + " where cname='dHMPeriodDate' and cSysID='HM'",
        "update " + db5 + " where cname='dHMNatureDate' and cSysID='HM' update " + db5 +
            " where cname='dHMFirstDate' and cSysID='HM'",
        "delete from klsystem..ua_account_sub where cAcc_Id='001' and iYear='2005' and "
        "cSub_Id='HM'",
        "  update KLDATA_001_2006..accinformation set cvalue='false' where csysid='hm' and "
        "cname='bjz'  update " +
            db6 + " where cname='dHMPeriodDate' and cSysID='HM' update " + db6 +
            " where cname='dHMNatureDate' and cSysID='HM' update " + db6 +
            " where cname='dHMFirstDate' and cSysID='HM'"}},
  };
  // Each case gets its own console with the code already started at 2005-03-01, so its row is
  // ticked and a tick with no date means cancel.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code.toStdString());
    WorkflowConsole c({.starts = {{k.code, "2005-03-01"}}});
    ASSERT_TRUE(c.checked(k.code));
    // No date is passed: ticking a ticked row opens no picker and only asks the log-off question
    // checked below.
    c.tick(k.code);
    EXPECT_EQ(c.services.srvCommon->lastStatements, k.statements);
    // The write goes to the start year's database even though the last statement names
    // KLDATA_001_2006 tables in full.
    EXPECT_EQ(c.services.srvCommon->lastDatabase, "KLDATA_001_2005");
    // The 9999 row's start month, original date and user are written as empty elements instead of
    // the row being deleted.
    EXPECT_EQ(
        c.services.srvCommon->lastRecord,
        "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>" + k.code +
            "</cSub_Id><dSubSysUsed></dSubSysUsed><dSubOriDate></dSubOriDate><cUser_Id></cUser_Id>"
            "</Ua_Account_sub>");
    EXPECT_EQ(
        c.services.log.matching("Pub.MsgBox"),
        QStringList{
            "Pub.MsgBox(Ledra.AA.SysStart.Confirm_to_Login_off,36,Ledra.AA.SysStart.Information)"});
    // Written: the row is left unticked and empty, without a re-read.
    EXPECT_FALSE(c.checked(k.code));
    // Columns 2, 3 and 4 joined must be empty, so all three are cleared.
    EXPECT_EQ(c.sub(k.code, 2) + c.sub(k.code, 3) + c.sub(k.code, 4), "");
    EXPECT_EQ(c.locks(), (QStringList{kLock, kUnlock}));
  }
}

// A later year's database held locked (here by another connection, as another
// process would) stops the cancel after a short wait, not the whole command
// time-out, and nothing is written.
TEST(Workflow, ALaterYearHeldElsewhereStopsTheCancelSoon) {
  // AR is started, so the tick below is a cancel, and it has to touch the 2006 database as a later
  // year.
  WorkflowConsole c({.starts = {{"AR", "2005-03-01"}}});
  sqlite3* holder = nullptr;
  // A second, independent SQLite connection opens the 2006 database file directly, outside the
  // console's own connections.
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(c.store.file("KLDATA_001_2006.db")).constData(),
                            &holder, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  // Closes the holder connection on every exit, including an ASSERT that returns early.
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(holder, sqlite3_close_v2);
  // An exclusive transaction keeps any other connection from reading or writing this file until
  // the ROLLBACK.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Only the tick is timed, so the wait measured is the cancel's own wait for the locked file.
  const auto started = std::chrono::steady_clock::now();
  c.tick("AR");
  const auto waited = std::chrono::steady_clock::now() - started;
  // Ends the exclusive transaction before the checks, and before closer releases the connection.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  EXPECT_EQ(c.writes(), 0);
  // The failed cancel leaves the row ticked, and the message must mention that the database was
  // locked.
  EXPECT_TRUE(c.checked("AR"));
  EXPECT_THAT(c.messages().join('\n').toStdString(), ::testing::HasSubstr("locked"));
  // Ten seconds is the bound for stopping soon; a cancel that waited out the whole command
  // time-out would go over it.
  EXPECT_LT(waited, std::chrono::seconds(10));
}

// With no UA_period rows after 2005 there is no later year to clear, but the sixth entry is still
// present, as an empty string, so the list keeps its six positions.
TEST(Workflow, NoLaterYearsGiveAnEmptyStatementFive) {
  WorkflowConsole c({.starts = {{"AR", "2005-03-01"}}});
  c.exec("delete klsystem..UA_period where iYear>2005");
  c.tick("AR");
  ASSERT_EQ(c.services.srvCommon->lastStatements.size(), 6);
  EXPECT_EQ(c.services.srvCommon->lastStatements[5], "");
}

// Whatever happens between taking the lock and the end of the handler, the
// lock is given back once, and nothing is written unless the write was asked.
TEST(Workflow, TheLockIsGivenBackOnEveryPath) {
  // Each case builds its own console from store and runs act. writes counts AddInDiffDB calls, so
  // a write that fails or throws still counts as one.
  struct Case {
    const char* name;
    WorkflowStore store;
    std::function<void(WorkflowConsole&)> act;
    QStringList locks;
    qsizetype writes;
    QString code;  // the row acted on and its mark afterwards
    bool checkedAfter;
  };
  // FA and GL are already started; with ledgerHoldsData the GL row is shown grey.
  const Starts started = {{"FA", "2005-03-01"}, {"GL", "2005-01-01"}};
  const Case cases[] = {
      {"the lock is refused",
       {},
       [](WorkflowConsole& c) {
         // A true answer from the lock query is the refusal, yet the expected log still ends with
         // kUnlock.
         c.services.pub->lockAnswers.then(true);
         c.tick("AR", "2005-03-01");
       },
       {kLock, kUnlock},
       0,
       "AR",
       false},
      {"a grey row is ticked again",
       {.starts = started, .ledgerHoldsData = true},
       [](WorkflowConsole& c) { c.tick("GL", "2005-03-01"); },
       {kLock, kUnlock},
       0,
       "GL",
       true},
      {"the start is declined",
       {},
       [](WorkflowConsole& c) { c.tick("AR", "2005-03-01", kNo); },
       {kLock, kUnlock},
       0,
       "AR",
       false},
      {"a rule refuses the start",
       {.starts = started},
       [](WorkflowConsole& c) {
         // Closes bflag through period 1 in 2005, so the ledger's first open month is 2 and an AP
         // start dated in January is refused.
         c.closeThrough("KLDATA_001_2005", "bflag", 1, true);
         c.tick("AP", "2005-01-10");  // before the ledger's first open month
       },
       {kLock, kUnlock},
       0,
       "AP",
       false},
      {"the write fails",
       {},
       [](WorkflowConsole& c) {
         // The write call is made and counted, but it reports failure, so the row stays unticked.
         c.services.srvCommon->addInDiffDBAnswers.then(false);
         c.tick("AR", "2005-03-01");
       },
       {kLock, kUnlock},
       1,
       "AR",
       false},
      {"the date picker throws",
       {},
       [](WorkflowConsole& c) {
         // The picker throws before any date is returned; no write is attempted and the lock is
         // still given back.
         c.services.datePicker->failOn("pick");
         c.tick("AR", "2005-03-01");
       },
       {kLock, kUnlock},
       0,
       "AR",
       false},
      {"the write throws",
       {},
       [](WorkflowConsole& c) {
         // The write throws instead of returning false; it still counts as one write, and the
         // handler must still unlock.
         c.services.srvCommon->failOn("AddInDiffDB");
         c.tick("AR", "2005-03-01");
       },
       {kLock, kUnlock},
       1,
       "AR",
       false},
      {"a query throws mid-way",
       {},
       [](WorkflowConsole& c) {
         // Every OpenX query throws, so the handler stops before it asks or writes, part-way
         // through its checks.
         c.services.srvCommon->failOn("OpenX");
         c.tick("AR", "2005-03-01");
       },
       {kLock, kUnlock},
       0,
       "AR",
       false},
      {"the cancel is declined",
       {.starts = started},
       [](WorkflowConsole& c) { c.tick("FA", {}, kNo); },
       {kLock, kUnlock},
       0,
       "FA",
       true},
      {"a cancel rule refuses",
       {.starts = {{"HB", "2005-03-01"}, {"HM", "2005-03-01"}}},
       [](WorkflowConsole& c) { c.tick("HB"); },
       {kLock, kUnlock},
       0,
       "HB",
       true},
      {"the cancel write fails",
       {.starts = started},
       [](WorkflowConsole& c) {
         // The cancel write reports failure, so FA keeps its tick and its start.
         c.services.srvCommon->addInDiffDBAnswers.then(false);
         c.tick("FA");
       },
       {kLock, kUnlock},
       1,
       "FA",
       true},
      {"re-dating an unticked row",
       {},
       [](WorkflowConsole& c) { c.doubleClick("AR", "2005-03-01"); },
       {kUnlock},
       0,
       "AR",
       false},
      {"re-dating while the lock is refused",
       {.starts = started},
       [](WorkflowConsole& c) {
         // During a re-date the refused lock stops the handler after kLock, and kUnlock still
         // follows.
         c.services.pub->lockAnswers.then(true);
         c.doubleClick("FA", "2005-04-01");
       },
       {kLock, kUnlock},
       0,
       "FA",
       true},
      {"the re-date is declined",
       {.starts = started},
       [](WorkflowConsole& c) { c.doubleClick("FA", "2005-04-01", kNo); },
       {kLock, kUnlock},
       0,
       "FA",
       true},
      {"re-dating a grey row asks for nothing",
       {.starts = started, .ledgerHoldsData = true},
       [](WorkflowConsole& c) { c.doubleClick("GL", "2005-04-01"); },
       {},
       0,
       "GL",
       true},
  };
  // A fresh console per case, so locks and writes hold only what that case's act produced.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WorkflowConsole c(k.store);
    k.act(c);
    EXPECT_EQ(c.locks(), k.locks);
    EXPECT_EQ(c.writes(), k.writes);
    EXPECT_EQ(c.checked(k.code), k.checkedAfter);
    // On none of these paths may the receivables start call run, not even after a write that was
    // attempted and failed.
    EXPECT_TRUE(c.services.log.matching("ArPub.ExecARStart").isEmpty());
  }
}

// A cancel reads the account set's edition before its rules name the ledger
// that network banking works with: a fresh console has read nothing yet.
TEST(Workflow, ACancelNamesTheLedgerOfTheAccountSetsEdition) {
  // The cancel of GF or GL is refused while NB is started. The names passed to the refusal's
  // format request show which ledger the cancel rules picked, GF under the group edition and GL
  // otherwise.
  struct Case {
    const char* name;
    QString marksGroup;  // the statement that makes the account set group edition
    QString cancelled;
    QStringList names;  // the refusal's four names
  } const cases[] = {
      {"group edition by its account row, GF cancelled",
       "update klsystem..UA_Account set cIsCompanyVer='1'",
       "GF",
       {"[NB]", "[GF]", "[GF]", "[NB]"}},
      {"group edition by its company table, GL cancelled",
       "insert KLDATA_001_2005..company(ccomcode) values('01')",
       "GL",
       {"[NB]", "[GF]", "[GF]", "[NB]"}},
      {"enterprise edition, GF cancelled", {}, "GF", {"[NB]", "[GL]", "[GL]", "[NB]"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cancelled ledger and NB both start at 2005-01-01, so NB's start is what makes the cancel
    // refuse.
    WorkflowConsole c({.starts = {{k.cancelled, "2005-01-01"}, {"NB", "2005-01-01"}}});
    // An empty statement leaves the account set on the enterprise edition; either statement shown
    // switches it to the group edition.
    if (!k.marksGroup.isEmpty()) c.exec(k.marksGroup);
    ASSERT_TRUE(c.checked(k.cancelled));

    c.tick(k.cancelled);

    EXPECT_EQ(c.writes(), 0);
    EXPECT_TRUE(c.checked(k.cancelled));
    // The refusal shows its format key once, and its parameters are recorded separately in
    // formatRequests.
    EXPECT_EQ(c.messages(), QStringList{"Ledra.AA.SysStart.Login_Off(Param3)"});
    ASSERT_EQ(c.services.pub->formatRequests.size(), 1u);
    // The second member of the request is the parameter list, here four bracketed system names.
    EXPECT_EQ(c.services.pub->formatRequests[0].second, k.names);
  }
}

// Three refusals, each with its own console, checked by where they stop and what they show.
TEST(Workflow, RefusalsShowTheirReason) {
  {
    SCOPED_TRACE("lock refused: no date is picked");
    WorkflowConsole c;
    c.services.pub->lockAnswers.then(true);
    c.tick("AR", "2005-03-01");
    // With the lock refused, the picker is never opened, so the lock is asked for before the date.
    EXPECT_EQ(c.picks(), 0);
  }
  {
    SCOPED_TRACE("a failed write shows the service's text");
    WorkflowConsole c;
    c.services.srvCommon->addInDiffDBAnswers.then(false);
    c.tick("AR", "2005-03-01");
    // The service's own failure text is shown unchanged, with no key of the console's own.
    EXPECT_EQ(c.messages(), QStringList{"AddInDiffDB failed"});
  }
  {
    SCOPED_TRACE("a date in no period");
    WorkflowConsole c;
    // The store has no period that holds a 2008 date, so the start stops before its confirmation.
    c.tick("AR", "2008-03-01");
    EXPECT_EQ(c.messages(),
              QStringList{"Ledra.AA.SysStart.Not_Get_Corresponding_Account_Start_Year_and_Month"});
    // This prefix matches both confirmation keys, start and log-off, so neither question was
    // asked.
    EXPECT_TRUE(c.services.log.matching("Pub.MsgBox(Ledra.AA.SysStart.Confirm").isEmpty());
  }
}

// GF may only start, or be re-dated, on 2004-12-26, the first day of its period. Any other date is
// refused through a format request whose parameters are the system and that first day.
TEST(Workflow, TheGroupLedgerStartsOnTheFirstDayOfItsPeriod) {
  // GF's period is the first of the year, which begins 2004-12-26 here.
  struct Case {
    const char* name;
    Starts starts;
    bool redate;
    QString date;
    QString key;  // empty: accepted, the question is asked
  } const cases[] = {
      {"start on the calendar month's first day",
       {},
       false,
       "2005-01-01",
       "Ledra.AA.SysStart.Start_and_Must_Select_Date(Param1)"},
      {"start later in the year",
       {},
       false,
       "2005-06-10",
       "Ledra.AA.SysStart.Start_and_Must_Select_Date(Param1)"},
      {"start on the period's first day", {}, false, "2004-12-26", {}},
      {"re-date off the first day",
       {{"GF", "2005-01-01"}},
       true,
       "2005-03-01",
       "Ledra.AA.SysStart.Modify_and_Must_Select_Date(Param1)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WorkflowConsole c({.starts = k.starts});
    // Every case answers kNo, so even the accepted date ends without a write, after the question.
    if (k.redate)
      c.doubleClick("GF", k.date, kNo);
    else
      c.tick("GF", k.date, kNo);
    const auto& requests = c.services.pub->formatRequests;
    // The accepted date makes no format request and shows exactly one box, the start question that
    // kNo declines.
    if (k.key.isEmpty()) {
      EXPECT_TRUE(requests.empty());
      EXPECT_EQ(c.services.log.matching("Pub.MsgBox").size(), 1);  // the question
      continue;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, k.key);
    // The parameters are the bracketed system and the period's first day, for example 2004-12-26
    // when 2005-01-01 or 2005-06-10 is picked.
    EXPECT_EQ(requests[0].second, (QStringList{"[GF]", "2004-12-26"}));
    EXPECT_EQ(c.messages(), QStringList{k.key});
    // A refused date still gives the lock back once.
    EXPECT_EQ(c.locks(), (QStringList{kLock, kUnlock}));
  }
}

// Runs the start command on the selected AR row after arrange has set its tick, start period and
// colour. Each case must stop with exactly its own message and no write.
TEST(Workflow, TheStartCommandChecksTheSelectedRow) {
  struct Case {
    const char* name;
    std::function<void(WorkflowConsole&, IListView&, int)> arrange;  // on the AR row
    QString message;
  } const cases[] = {
      {"no start period", [](WorkflowConsole&, IListView& l, int r) { l.setChecked(r, true); },
       "Ledra.AA.SysStart.Select_Start_Account_Date"},
      {"not ticked", [](WorkflowConsole&, IListView& l, int r) { l.setSubItem(r, 2, "2005-03"); },
       "Ledra.AA.SysStart.Choose_Starting"},
      {"grey",
       [](WorkflowConsole&, IListView& l, int r) {
         l.setSubItem(r, 2, "2005-03");
         l.setChecked(r, true);
         l.setForeColor(r, 0, kColorGrey);
       },
       "Ledra.AA.SysStart.System_Started_and_Cannot_Modify"},
      {"before the account set's start",
       [](WorkflowConsole&, IListView& l, int r) {
         l.setSubItem(r, 2, "2004-12");
         l.setChecked(r, true);
       },
       "Ledra.AA.SysStart.SystemStart_Date_Greater_Account_Date"},
      {"the group ledger before the account set's year",
       [](WorkflowConsole& c, IListView& l, int r) {
         c.form().m_SysID = "GF";
         l.setSubItem(r, 2, "2004-12");
         l.setChecked(r, true);
       },
       "Ledra.AA.SysStart.SystemStart_Year_Greater_Account_Year"},
      {"a year without database",
       [](WorkflowConsole&, IListView& l, int r) {
         l.setSubItem(r, 2, "2007-03");
         l.setChecked(r, true);
       },
       "Ledra.AA.SysStart.Database_Not_Existed_and_Choose_Start_Date_Again"},
      {"the edition cannot be read",
       [](WorkflowConsole& c, IListView& l, int r) {
         c.exec("delete klsystem..UA_Account");
         l.setSubItem(r, 2, "2005-03");
         l.setChecked(r, true);
       },
       "Ledra.AA.SysStart.Judge_Group_Edition_Account"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WorkflowConsole c;
    // arrange edits the list view directly, without tick, so each rule sees exactly the row state
    // it sets.
    IListView& lvw = c.list();
    const int row = c.row("AR");
    lvw.setSelectedRow(row);
    // The form's current system is AR unless a case, like the group ledger one, overrides it.
    c.form().m_SysID = "AR";
    k.arrange(c, lvw, row);
    // SaveRs runs the start command on the selected row without any tick or picker.
    c.form().DoCommand("SaveRs");
    // One message each: the command stops at the first rule that refuses.
    EXPECT_EQ(c.messages(), QStringList{k.message});
    EXPECT_EQ(c.writes(), 0);
  }
}

// The picker's left edge is the list's left plus 500. Its top is just below the row when the
// picker and 1000 more fit in the window, and otherwise the picker sits above, ending where the
// row's lower edge would have put its top.
TEST(Workflow, ThePickerSitsBesideTheRowOrAboveItNearTheBottom) {
  struct Case {
    int windowHeight;
    int row;
    int top;
  } const cases[] = {
      // The list is at (120, 840), rows 285 apart from 300; the picker is 300 high.
      {7200, 0, 1140}, {7200, 3, 1995}, {2440, 0, 1140},  // exactly fits: 1140 + 300 + 1000
      {2439, 0, 840},                                     // one short: moved above the row
      {2000, 2, 1410},                                    // 1710 - 300
  };
  for (const Case& k : cases) {
    // Height times ten plus the row, for example 24390 for height 2439 at row 0, so each case
    // traces as one number.
    SCOPED_TRACE(k.windowHeight * 10 + k.row);
    WorkflowConsole c;
    // A view 9600 wide and k.windowHeight high replaces the fixture's view for this case.
    MemoryConsoleView view(c.form(), 9600, k.windowHeight);
    c.form().attachView(&view);
    c.form().Form_Load();
    test::FakeDatePicker& picker = *c.services.datePicker;
    // A separator of "/" is planted so that the check below proves the form sets it to "-" itself.
    picker.separator = "/";
    // The picker returns an empty date, so the tick ends without a write after placing it.
    picker.dates.then("");
    view.tick(k.row);
    EXPECT_EQ(picker.left, 120 + 500);
    // Row 0 gives a top of 840 + 300 = 1140, and row 3 gives 1140 + 3 × 285 = 1995. For height
    // 2000 and row 2, 1710 + 300 + 1000 = 3010 does not fit, so the top is 1710 − 300 = 1410.
    EXPECT_EQ(picker.pickerTop, k.top);
    EXPECT_EQ(picker.separator, "-");
    // The picking flag is cleared once the pick returns.
    EXPECT_FALSE(c.form().m_bPicking);
    // Reattaches the fixture's view, so the form does not keep a pointer to the local view once it
    // is destroyed.
    c.form().attachView(&c.view);
  }
}

// A picker during whose pick the user double-clicks the list.
class ImpatientPicker : public host::IDatePicker {
 public:
  // Holds the view and the row that it double-clicks from inside pick.
  ImpatientPicker(MemoryConsoleView& view, int row) : view_(view), row_(row) {}
  // Placement is ignored and top and height report 0, since this picker only tests how the form
  // handles re-entry.
  void setLeft(int) override {}
  void setTop(int) override {}
  int top() const override { return 0; }
  int height() const override { return 0; }
  void setSeparator(const QString&) override {}
  QString pick(const QVariant&) override {
    // Records whether the console marked itself as picking while the picker was open.
    pickingSeen = entry::CurrentSession().console().m_bPicking;
    view_.doubleClick(row_);
    // Returns a fixed date whatever date the caller passed.
    return "2005-03-01";
  }
  bool pickingSeen = false;

 private:
  MemoryConsoleView& view_;
  int row_;
};

TEST(Workflow, ADoubleClickWhileThePickerIsOpenIsIgnored) {
  WorkflowConsole c({.starts = {{"FA", "2005-03-01"}}});
  // The double-click hits FA, a started row, while AR's start is still picking a date.
  auto picker = std::make_shared<ImpatientPicker>(c.view, c.row("FA"));
  // Replaces the session's date picker, so the tick below uses ImpatientPicker.
  entry::CurrentSession().gDatePicker = picker;
  // The date argument is not used, because this picker returns its own; kNo declines AR's start
  // afterwards.
  c.tick("AR", "ignored", kNo);
  EXPECT_TRUE(picker->pickingSeen);
  EXPECT_FALSE(c.form().m_bPicking);
  EXPECT_EQ(c.locks(), (QStringList{kLock, kUnlock}));  // the double-click took no lock
  // Only AR's start question is shown; the double-click on FA asked nothing.
  EXPECT_EQ(c.services.log.matching("Pub.MsgBox").size(), 1);
  // The current system stays AR, so the ignored double-click did not switch to FA.
  EXPECT_EQ(c.form().m_SysID, "AR");
}

}  // namespace
}  // namespace modora::console
