// Starting, re-dating and cancelling a subsystem through the modora program,
// on a fresh demo store each: what is written, what the trace and a dry run
// show, and the refusals that write nothing.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "support/QtPrinters.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::RunModora;

class WorkflowCommands : public ::testing::Test {
 protected:
  // The constructor seeds a fresh demo store in this fixture's own temporary directory, so no test
  // sees another's writes. A failed seed is recorded, but the test body still runs and reports its
  // own failures.
  WorkflowCommands() {
    const auto r = RunModora({"init-demo", "--data", demo_.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  }

  // The store path, English messages and the admin user are appended after the caller's arguments,
  // so every command here runs against this fixture's store as the same user. The Chinese test
  // builds its own argument list instead.
  test::ProcessResult run(const QStringList& args) {
    return RunModora(args + QStringList{"--data", demo_.path(), "--lang", "en", "--user", "admin"});
  }
  // The rows of `modora list --json` for account set 001.
  QJsonArray list() {
    // Each call runs the program again, so it reads the store as it is at that moment.
    const auto r = run({"list", "--account", "001", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Output that is not a JSON array parses to a null document, and that gives an empty array:
    // callers then see no rows rather than a crash.
    return QJsonDocument::fromJson(r.out.toUtf8()).array();
  }
  // Each call re-lists the whole set. A missing code records a non-fatal failure and returns an
  // empty object, whose fields then read as false or empty in the checks that follow.
  QJsonObject row(const QString& code) {
    for (const QJsonValue& v : list())
      if (v.toObject().value("code").toString() == code) return v.toObject();
    ADD_FAILURE() << "no row " << code.toStdString();
    return {};
  }
  // The start, re-date and cancel actions of the audit trail, newest first.
  QStringList actions(const QString& code) {
    // The trail holds entries for all subsystems and actions. Only this code's start, re-date and
    // cancel entries are kept, in the order the program lists them.
    const auto r = run({"history", "--account", "001", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out.toUtf8()).array()) {
      const QJsonObject e = v.toObject();
      if (e.value("subsystem").toString() != code) continue;
      const QString action = e.value("action").toString();
      // Each kept entry reads as action and period, e.g. "start 2005-03". Every other action kind
      // is dropped.
      if (action == "start" || action == "re-date" || action == "cancel")
        out << action + " " + e.value("period").toString();
    }
    return out;
  }

  test::TempDir demo_;
};

TEST_F(WorkflowCommands, StartRedateAndCancelReceivables) {
  // `--yes` answers the confirmation, but the question is still printed on standard error, as the
  // next check shows.
  auto r = run({"start", "--account", "001", "--subsystem", "AR", "--date", "2005-03-01", "--yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QString::fromUtf8("Started AR 应收 at 2005-03 (2005-03-01)\n"));
  // The question names the subsystem, the period and the date it is about.
  EXPECT_TRUE(r.err.contains(QString::fromUtf8(
      "AR 应收, 2005-03 (2005-03-01): Do you really want to start this subsystem?")))
      << r.err.toStdString();
  QJsonObject ar = row("AR");
  EXPECT_TRUE(ar.value("started").toBool());
  EXPECT_EQ(ar.value("period").toString(), "2005-03");
  EXPECT_EQ(ar.value("date").toString(), "2005-03-01");
  // The starter is listed by display name, though the trace elsewhere shows the record storing the
  // user id admin.
  EXPECT_EQ(ar.value("starter").toString(), "系统管理员");

  // Re-dating to 2005-04-10 moves the period from 2005-03 to 2005-04. The output names both the
  // old and the new period.
  r = run({"redate", "--account", "001", "--subsystem", "AR", "--date", "2005-04-10", "--yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QString::fromUtf8("Moved AR 应收 from 2005-03 to 2005-04 (2005-04-10)\n"));
  ar = row("AR");
  EXPECT_EQ(ar.value("period").toString(), "2005-04");
  EXPECT_EQ(ar.value("date").toString(), "2005-04-10");

  // Cancel takes no date. It clears the period, date and starter that start and re-date filled in.
  r = run({"cancel", "--account", "001", "--subsystem", "AR", "--yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QString::fromUtf8("Cancelled AR 应收 (was 2005-04)\n"));
  ar = row("AR");
  EXPECT_FALSE(ar.value("started").toBool());
  // Joining the three fields checks that all are empty in one assertion; any left-over value shows
  // up in the failure text.
  EXPECT_EQ(
      ar.value("period").toString() + ar.value("date").toString() + ar.value("starter").toString(),
      "");

  // Newest first, so cancel leads. The cancel and re-date entries both carry 2005-04, the period
  // the subsystem had at that moment, not the first start period.
  EXPECT_EQ(actions("AR"), (QStringList{"cancel 2005-04", "re-date 2005-04", "start 2005-03"}));
}

// What a change did and what was refused read in the language chosen.
TEST_F(WorkflowCommands, ChangesAndRefusalsAreToldInChinese) {
  // This bypasses run() to ask for zh_CN messages, and it adds --account 001 itself, so the calls
  // below leave it out.
  const auto zh = [&](const QStringList& args) {
    return RunModora(args + QStringList{"--data", demo_.path(), "--lang", "zh_CN", "--user",
                                        "admin", "--account", "001"});
  };
  auto r = zh({"start", "--subsystem", "AR", "--date", "2005-03-01", "--yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QString::fromUtf8("已启用 AR 应收，启用期间 2005-03（2005-03-01）\n"));
  EXPECT_TRUE(
      r.err.contains(QString::fromUtf8("AR 应收，2005-03（2005-03-01）：确实要启用当前系统吗？")))
      << r.err.toStdString();
  // With no --yes and no terminal to answer, the confirmation counts as No and the command exits
  // 1.
  r = zh({"cancel", "--subsystem", "AR"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(
      r.err.contains(QString::fromUtf8("modora cancel: 未确认：请在终端上回答，或加 --yes")))
      << r.err.toStdString();
  r = zh({"cancel", "--subsystem", "GL", "--yes"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QString::fromUtf8("GL 总账 已有业务数据"))) << r.err.toStdString();
  // The trail is read through run(), in English, and still finds the start made in Chinese. The
  // two refusals added no entry.
  EXPECT_EQ(actions("AR"), (QStringList{"start 2005-03"}));
}

// `--trace -` sends the trace to standard output, one JSON object per line, mixed with the normal
// result line. That is why the output is split into lines and filtered by call name.
TEST_F(WorkflowCommands, TheTraceShowsTheOneWrite) {
  const auto r = run({"start", "--account", "001", "--subsystem", "AR", "--date", "2005-03-01",
                      "--yes", "--trace", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  std::vector<QJsonObject> writes;
  // The closing "Started ..." line is not JSON. It parses to an empty object, so the call check
  // skips it.
  for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
    const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
    if (o.value("call").toString() == "AddInDiffDB") writes.push_back(o);
  }
  // Starting a subsystem goes through exactly one AddInDiffDB call.
  ASSERT_EQ(writes.size(), 1u);
  const QJsonObject& w = writes[0];
  // The record has two Ua_Account_sub elements: the iYear 9999 element with the start period, the
  // date and the user id, then the 2005 element whose iModiPeri is the month before the start
  // month (3 - 1 = 2).
  EXPECT_EQ(w.value("record").toString(),
            "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
            "<dSubSysUsed>2005-03</dSubSysUsed><dSubOriDate>2005-03-01</"
            "dSubOriDate><cUser_Id>admin</cUser_Id>"
            "</Ua_Account_sub><Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>2005</"
            "iYear><cSub_Id>AR</cSub_Id>"
            "<iModiPeri>2</iModiPeri></Ua_Account_sub>");
  // The statements mark gl_mend periods before 3 with bflag_AR=1 and from 3 on with 0, then set
  // the AR dates in Accinformation. The fourth string holds two updates, and the fifth is empty.
  QStringList statements;
  for (const QJsonValue& s : w.value("statements").toArray()) statements << s.toString();
  EXPECT_EQ(
      statements,
      (QStringList{
          "update gl_mend set bflag_AR=1 where iperiod<3",
          "update gl_mend set bflag_AR=0 where iperiod>=3",
          "update KLDATA_001_2005..Accinformation set cvalue='2005-03-01' where "
          "cname='dARStartDate' and "
          "cSysID='AR'",
          "update KLDATA_001_2005..Accinformation set cvalue='2005-03-01' where "
          "cname='dARNatStartDate' "
          "and cSysID='AR' update KLDATA_001_2005..Accinformation set cvalue='2005-02-26' where "
          "cname='dARFirstDate' and cSysID='AR'",
          ""}));
  // The write is addressed to the 2005 account database of set 001, while the record names the
  // system table Ua_Account_sub.
  EXPECT_EQ(w.value("database").toString(), "KLDATA_001_2005");
  EXPECT_EQ(w.value("table").toString(), "Ua_Account_sub");
  EXPECT_TRUE(w.value("result").toBool());
  // The lock is taken first and given back last.
  EXPECT_TRUE(r.out.contains(R"("call":"IsLockFun","table":"ua_account_sub","mode":2)"));
  // Then the line that tells what was done.
  EXPECT_TRUE(r.out.trimmed().endsWith(
      QString::fromUtf8(R"({"call":"IsLockFun","table":"ua_account_sub","mode":-2,"result":false})"
                        "\nStarted AR 应收 at 2005-03 (2005-03-01)")))
      << r.out.toStdString();
}

TEST_F(WorkflowCommands, ADryRunShowsTheWriteAndWritesNothing) {
  const QJsonArray before = list();
  const auto r = run({"start", "--account", "001", "--subsystem", "AR", "--date", "2005-03-01",
                      "--yes", "--dry-run"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The dry run prints the same record and statements as the trace, with statements numbered from
  // 0. "4: " followed by a newline is the empty fifth statement.
  EXPECT_TRUE(r.out.contains("<cSub_Id>AR</cSub_Id><dSubSysUsed>2005-03</dSubSysUsed>"))
      << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("0: update gl_mend set bflag_AR=1 where iperiod<3"))
      << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("4: \n")) << r.out.toStdString();
  // Comparing the whole JSON array catches a change in any field of any row.
  EXPECT_EQ(list(), before);
  EXPECT_TRUE(actions("AR").isEmpty());
}

// All cases run in turn on the same store. Because none writes, each later case still starts from
// the untouched demo store.
TEST_F(WorkflowCommands, RefusedOrDeclinedChangesWriteNothing) {
  struct Case {
    const char* name;
    QStringList args;
    QString says;  // on standard error
  } const cases[] = {
      {"no --yes and no terminal: the question is answered No",
       {"start", "--account", "001", "--subsystem", "AR", "--date", "2005-03-01"},
       "Do you really want to start this subsystem?\n"
       "modora start: not confirmed: answer on a terminal or pass --yes"},
      {"a date in no period",
       {"start", "--account", "001", "--subsystem", "AR", "--date", "2008-03-01", "--yes"},
       "No accounting year and month correspond to the chosen date."},
      {"payables before the ledger's first open month",
       {"start", "--account", "001", "--subsystem", "AP", "--date", "2005-01-10", "--yes"},
       "The start month of 应付 must not be earlier than the first open month of 总账: month 2."},
      {"the ledger holds data: it stays started",
       {"cancel", "--account", "001", "--subsystem", "GL", "--yes"},
       "modora cancel: GL 总账 holds business data: it can be neither cancelled nor re-dated."},
      {"the ledger holds data: it keeps its start",
       {"redate", "--account", "001", "--subsystem", "GL", "--date", "2005-03-01", "--yes"},
       "modora redate: GL 总账 holds business data: it can be neither cancelled nor re-dated."},
  };
  const QJsonArray before = list();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = run(c.args);
    // Every refusal here exits 1; malformed usage exits 2, as the date test shows.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    // Nothing claims a change on standard output.
    EXPECT_EQ(r.out, "");  // nothing claims a change
    // The store is compared after each case, not only at the end, so the case that wrote is the
    // one named by SCOPED_TRACE.
    EXPECT_EQ(list(), before);
  }
  EXPECT_TRUE(actions("AR").isEmpty());
  EXPECT_TRUE(actions("AP").isEmpty());
  EXPECT_TRUE(actions("GL").isEmpty());
}

// --date takes ISO dates only: another form is refused as wrong usage (2),
// never read as some other month; a real date outside every period is the
// console's refusal (1).
TEST_F(WorkflowCommands, TheDateIsIsoOnly) {
  // Malformed text exits 2, including the non-existent 2005-02-30, a trailing character and the
  // empty string. Only the well-formed 2008-03-01 reaches the console, which refuses it with 1
  // because it lies in no period.
  const struct {
    const char* date;
    int exitCode;
    const char* says;  // on standard error
  } kCases[] = {
      {"abc", 2, "'abc' is not a date (YYYY-MM-DD)"},
      {"10/03/2005", 2, "'10/03/2005' is not a date (YYYY-MM-DD)"},
      {"2005-02-30", 2, "'2005-02-30' is not a date (YYYY-MM-DD)"},
      {"2005-03-01x", 2, "is not a date"},
      {"", 2, "'' is not a date"},
      {"2008-03-01", 1, "No accounting year and month correspond to the chosen date."},
  };
  const QJsonArray before = list();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.date);
    const auto r = run({"start", "--account", "001", "--subsystem", "AR", "--date", c.date, "--yes"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
  }
  // None of the six attempts changed the store.
  EXPECT_EQ(list(), before);
  // Month and day may have one digit.
  const auto r = run({"start", "--account", "001", "--subsystem", "AR", "--date", "2005-3-1", "--yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(row("AR").value("date").toString(), "2005-03-01");
}

// A system database that holds only the suite's tables (one the suite made)
// gets the host's lock and audit tables before the first change.
TEST_F(WorkflowCommands, AStoreWithoutTheHostsOwnTablesGetsThemBeforeItsFirstChange) {
  {
    // The store is opened directly as catalog KLSystem to drop the lock and audit tables. The
    // connection object goes out of scope before the program runs.
    ado::Connection c;
    c.open("Provider=SQLite;Data Source=" + demo_.path() + ";Initial Catalog=KLSystem");
    c.execute("drop table klsystem..Modora_Lock");
    c.execute("drop table klsystem..Modora_AuditTrail");
  }
  // Reading changes nothing: no trail yet is an empty one.
  auto r = run({"history", "--account", "001"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(actions("AR").isEmpty());

  r = run({"start", "--account", "001", "--subsystem", "AR", "--date", "2005-03-01", "--yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(row("AR").value("started").toBool());
  r = run({"cancel", "--account", "001", "--subsystem", "AR", "--yes"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Both changes are in the trail, so the program created the tables it needed at the first
  // change.
  EXPECT_EQ(actions("AR"), (QStringList{"cancel 2005-03", "start 2005-03"}));
}

// Account set 003 is used with --older throughout this test.
TEST_F(WorkflowCommands, TheOlderBuildWritesWithoutTheService) {
  const QStringList older = {"--account", "003", "--older"};
  // The plain-text list is used rather than --json, so the comparisons below are of text.
  const auto listed = [&] { return run(QStringList{"list"} + older).out; };
  const QString before = listed();

  auto r =
      run(QStringList{"start", "--subsystem", "FA", "--date", "2005-03-01", "--yes", "--dry-run"} +
          older);
  // A dry run is refused with the usage exit code 2, and the list is unchanged.
  EXPECT_EQ(r.exitCode, 2);  // it cannot preview: nothing is written
  EXPECT_EQ(listed(), before);

  r = run(QStringList{"start", "--subsystem", "FA", "--date", "2005-03-01", "--yes"} + older);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The pattern matches a ticked row: "[x]", the code FA, one column without spaces, then the
  // period 2005-03.
  EXPECT_TRUE(listed().contains(QRegularExpression(R"(\[x\]\s+FA\s+\S+\s+2005-03)")))
      << listed().toStdString();

  r = run(QStringList{"cancel", "--subsystem", "FA", "--yes"} + older);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // After the cancel, the listing text is exactly what it was before the start.
  EXPECT_EQ(listed(), before);
}

}  // namespace
}  // namespace modora
