// The database service writes a change record and its statements as one unit:
// everything, with its audit row, or nothing at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/services/AuditTrail.h"
#include "app/services/ChangeNotes.h"
#include "app/services/DryRun.h"
#include "app/services/HostClsCommon.h"
#include "app/services/HostLogin.h"

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/entry/MessageCatalogue.h>

#include <sqlite3.h>
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <cctype>
#include <ostream>

#include "host/HostFixtures.h"
#include "support/QtPrinters.h"
#include "support/TdsEndpoint.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using entry::MessageCatalogue;
using test::Snapshot;
using test::TestStore;
using ::testing::HasSubstr;

// The account database the fixture creates, named in the KLDATA_<account>_<year> form for account
// 001 and year 2005.
const QString kAccDb = QStringLiteral("KLDATA_001_2005");

// Builds a two-row start record. The iYear 9999 row carries the start period, date and user. The
// year row carries iModiPeri.
QString StartRecord(const QString& sub, const QString& period, const QString& date,
                    const QString& user) {
  const QString year = period.left(4);
  // The period is read as "YYYY-MM…". For "2005-03", the year is "2005" and the month is 3, so
  // iModiPeri becomes 2. For "2005-02-30", mid(5,2) still gives "02".
  const int month = period.mid(5, 2).toInt();
  // The five-argument arg fills %1 to %5, including both %1s. The later arg(month - 1) then fills
  // the lowest placeholder still left, %6.
  return QStringLiteral(
             "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>%1</cSub_Id>"
             "<dSubSysUsed>%2</dSubSysUsed><dSubOriDate>%3</dSubOriDate><cUser_Id>%4</cUser_Id>"
             "</Ua_Account_sub><Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>%5</iYear>"
             "<cSub_Id>%1</cSub_Id><iModiPeri>%6</iModiPeri></Ua_Account_sub>")
      .arg(sub, period, date, user, year)
      .arg(month - 1);
}

// Only the 9999 row, with empty date and user elements. The test below shows these are stored as
// nulls.
QString CancelRecord(const QString& sub) {
  return QStringLiteral(
             "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>%1</cSub_Id>"
             "<dSubSysUsed></dSubSysUsed><dSubOriDate></dSubOriDate><cUser_Id></cUser_Id>"
             "</Ua_Account_sub>")
      .arg(sub);
}

// Runs SQLite text on a database file of the store directly (for triggers
// that make a write fail on purpose).
void Native(const TestStore& s, const QString& db, const char* sql) {
  sqlite3* h = nullptr;
  // Opens the store's file "<db>.db" with the SQLite API, outside the service, so a trigger can be
  // planted before the call under test. ASSERT here returns from this helper only.
  ASSERT_EQ(sqlite3_open(QFile::encodeName(s.file(db + ".db")).constData(), &h), SQLITE_OK);
  char* msg = nullptr;
  const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &msg);
  // EXPECT rather than ASSERT, so the message is freed and the handle closed even when the text
  // fails.
  EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(h);
}

class AddInDiffDB : public ::testing::Test {
 protected:
  // The members are declared in the order store_, dryOut_, dryRun_, so the buffer exists before
  // dryRun_ is built on it.
  AddInDiffDB() : store_({kAccDb}), dryRun_(dryOut_) {
    // The buffer must be open before any dry run writes into it.
    dryOut_.open(QIODevice::WriteOnly);
    // Seeds GL as already started, with a bClosing flag the records never name, plus its year row
    // with iModiPeri 0. Re-date and cancel are judged against these rows.
    store_.exec(
        "insert "
        "klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,dSubSysUsed,dSubOriDate,cUser_Id,bClosing) "
        "values('001',9999,'GL','2005-01-01','2005-01-05','admin',1) "
        "insert klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,iModiPeri) "
        "values('001',2005,'GL',0)");
    // Periods 0 through 12. The AR statements flag periods below 3, so rows 0, 1 and 2.
    for (int p = 0; p <= 12; ++p)
      store_.exec(QStringLiteral("insert KLDATA_001_2005..GL_mend(iPeriod) values(%1)").arg(p));
    // AR starts with an empty start date. GL already has one.
    store_.exec(
        "insert KLDATA_001_2005..AccInformation(cSysID,cName,cValue) "
        "values('AR','dARStartDate','') "
        "insert KLDATA_001_2005..AccInformation(cSysID,cName,cValue) "
        "values('GL','dGLStartDate','2005-01-01')");
    // The audit rows carry "demo" as their user even when a record names another user, as the
    // hostile-values test shows, so the audit user comes from this login.
    login_ = std::make_shared<app::HostLogin>(
        app::HostLogin::Values{"demo", "Demo", store_.connectionText(), true, {}, {}});
    // "WS-1" is what the audit rows show as the computer, and notes_ records the last account
    // started per subsystem.
    srv_ = std::make_unique<app::HostClsCommon>(
        MessageCatalogue::load(MessageCatalogue::Language::English), trace_.trace(), dryRun_,
        login_, "WS-1", &notes_);
    // Connects to the system database. Status(), checked at the start of a test, reports whether
    // this succeeded.
    srv_->Init(store_.connectionText());
  }

  bool add(QString record, QStringList statements, QString database = kAccDb,
           const QString& table = QStringLiteral("Ua_Account_sub")) {
    // A marker value, so a success must visibly clear the error and a failure must visibly set it.
    error_ = QStringLiteral("(not set)");
    return srv_->AddInDiffDB(record, statements, database, table, error_);
  }

  // Every table a change may touch, as text.
  QString everything() {
    // One text covering both databases and the trail, joined by separators, so a single comparison
    // catches any change anywhere.
    return Snapshot(store_,
                    "select "
                    "cAcc_Id,iYear,cSub_Id,dSubSysUsed,dSubOriDate,cUser_Id,iModiPeri,bIsDelete,"
                    "bClosing "
                    "from klsystem..UA_Account_sub order by cAcc_Id,iYear,cSub_Id") +
           "\n--\n" + Snapshot(store_, "select * from klsystem..Modora_AuditTrail order by iId") +
           "\n--\n" + Snapshot(store_, "select * from KLDATA_001_2005..GL_mend order by iPeriod") +
           "\n--\n" +
           Snapshot(store_,
                    "select cSysID,cName,cValue from KLDATA_001_2005..AccInformation order by "
                    "cSysID,cName");
  }

  QString audit() {
    return Snapshot(store_,
                    "select cUser_Id,cComputer,cAcc_Id,cSub_Id,cAction,cPeriod "
                    "from klsystem..Modora_AuditTrail order by iId");
  }

  // The service's connection still works and is back in the system database.
  void expectUsableInSystemDatabase() {
    // The table name is unqualified, so it resolves only while the connection is back in the
    // system database after a write has worked in the account database.
    QString sql = QStringLiteral("select count(*) from UA_Account_sub");
    bool ok = false;
    QString error;
    const auto rs = srv_->OpenX(sql, ok, error);
    EXPECT_TRUE(ok) << error.toStdString();
  }

  TestStore store_;
  QBuffer dryOut_;
  app::DryRun dryRun_;
  test::TraceCapture trace_;
  app::ChangeNotes notes_;
  host::LoginRef login_;
  std::unique_ptr<app::HostClsCommon> srv_;
  QString error_;
};

// Five entries, the last two empty. They name tables without a database, so they run in the
// database passed to the call.
const QStringList kArStartStatements{
    "update gl_mend set bflag_AR=1 where iperiod<3",
    "update gl_mend set bflag_AR=0 where iperiod>=3",
    "update Accinformation set cValue='2005-03-01' where cSysID='AR' and cName='dARStartDate'", "",
    ""};

TEST_F(AddInDiffDB, StartWritesTheRowsTheStatementsAndOneAuditRow) {
  ASSERT_TRUE(srv_->Status());
  ASSERT_TRUE(add(StartRecord("AR", "2005-03", "2005-03-01", "demo"), kArStartStatements))
      << error_.toStdString();
  EXPECT_TRUE(error_.isEmpty());
  // "2005-03" is stored as the first day of the month. The year row keeps null dates and gets
  // iModiPeri 2, since March minus one is 2.
  EXPECT_EQ(Snapshot(store_,
                     "select iYear,dSubSysUsed,dSubOriDate,cUser_Id,iModiPeri,bIsDelete "
                     "from klsystem..UA_Account_sub where cSub_Id='AR' order by iYear"),
            "2005|<null>|<null>|<null>|2|0\n9999|2005-03-01|2005-03-01|demo|<null>|0");
  EXPECT_EQ(
      Snapshot(store_,
               "select iPeriod from KLDATA_001_2005..GL_mend where bflag_AR=1 order by iPeriod"),
      "0\n1\n2");
  EXPECT_EQ(store_.scalar(
                "select cValue from KLDATA_001_2005..AccInformation where cName='dARStartDate'"),
            "2005-03-01");
  // The columns are user, computer, account, subsystem, action and period.
  EXPECT_EQ(audit(), "demo|WS-1|001|AR|start|2005-03");
  EXPECT_EQ(notes_.lastStartAccount("AR"), "001");
  expectUsableInSystemDatabase();

  // One trace line per call, holding the inputs as given and the result.
  const auto lines = trace_.calls("AddInDiffDB");
  ASSERT_EQ(lines.size(), 1u);
  const QJsonObject& t = lines.front();
  EXPECT_EQ(t.value("record").toString(), StartRecord("AR", "2005-03", "2005-03-01", "demo"));
  // Empty statements are kept in the trace, so all five are counted.
  EXPECT_EQ(t.value("statements").toArray().size(), 5);
  EXPECT_EQ(t.value("statements").toArray().at(2).toString(), kArStartStatements[2]);
  EXPECT_EQ(t.value("database").toString(), kAccDb);
  EXPECT_EQ(t.value("table").toString(), "Ua_Account_sub");
  EXPECT_EQ(t.value("result"), QJsonValue(true));
}

// GL already holds a start row from the fixture, so this start is classed as a re-date and not a
// new start.
TEST_F(AddInDiffDB, ReDateUpdatesTheStartRowAndCancelStoresNulls) {
  // A re-date rewrites the existing start row: no second row, unnamed columns kept.
  ASSERT_TRUE(add(StartRecord("GL", "2005-04", "2005-04-03", "demo"), {"", "", "", "", ""}))
      << error_.toStdString();
  EXPECT_EQ(
      Snapshot(store_,
               "select dSubSysUsed,dSubOriDate,cUser_Id,bClosing from klsystem..UA_Account_sub "
               "where cSub_Id='GL' and iYear=9999"),
      "2005-04-01|2005-04-03|demo|1");
  // "2005-04" gives iModiPeri 3.
  EXPECT_EQ(
      Snapshot(store_,
               "select iModiPeri from klsystem..UA_Account_sub where cSub_Id='GL' and iYear=2005"),
      "3");
  // "YYYY-MM" is stored as the first day of the month, as a canonical datetime.
  EXPECT_EQ(store_.scalar("select replace(dSubSysUsed,' ','T') from klsystem..UA_Account_sub "
                          "where cSub_Id='GL' and iYear=9999"),
            "2005-04-01T00:00:00.000");

  // A cancel empties the start row: nulls, not SQL Server's empty date 1900-01-01.
  ASSERT_TRUE(add(CancelRecord("GL"), {"update gl_mend set bflag=0  ", "", "", "", "", ""}))
      << error_.toStdString();
  EXPECT_EQ(
      Snapshot(store_,
               "select dSubSysUsed,dSubOriDate,cUser_Id,bClosing from klsystem..UA_Account_sub "
               "where cSub_Id='GL' and iYear=9999"),
      "<null>|<null>|<null>|1");
  // Two GL rows, 9999 and 2005, remain after both changes: neither one added a row.
  EXPECT_EQ(store_.scalar("select count(*) from klsystem..UA_Account_sub where cSub_Id='GL'"), "2");

  // Each change was judged from the row before it.
  EXPECT_EQ(audit(), "demo|WS-1|001|GL|re-date|2005-04\ndemo|WS-1|001|GL|cancel|2005-04");
  // After the cancel the start row is empty again, so this counts as a start. An empty statement
  // list is accepted.
  ASSERT_TRUE(add(StartRecord("GL", "2005-02", "2005-02-01", "demo"), {}));
  std::unique_ptr<ado::Connection> c = std::make_unique<ado::Connection>();
  c->open(store_.connectionText());
  // Reads the trail through its own connection. list filters by account and returns the newest
  // entry first.
  const std::vector<app::AuditEntry> history = app::AuditTrail(*c).list("001");
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].action, "start");  // newest first
  EXPECT_EQ(history[1].action, "cancel");
  EXPECT_EQ(history[2].action, "re-date");
  EXPECT_TRUE(history[0].time.isValid());
  EXPECT_TRUE(app::AuditTrail(*c).list("002").empty());
}

// Where the failure happens; each case must leave every table as it was.
struct FailureCase {
  const char* name;
  // Planted through Native before the call, so a write inside the service fails at a chosen point.
  const char* klsystemTrigger;  // SQLite text run on klsystem first (may be empty)
  QStringList statements;
  QString database;
  const char* errorPart;
};

// Makes gtest name a case by its text in failure messages.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AllOrNothing : public AddInDiffDB, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AllOrNothing, AFailureAnywhereLeavesBothDatabasesAndTheTrailAsBefore) {
  const FailureCase& c = GetParam();
  // An empty string skips planting. The first character is tested through the pointer.
  if (*c.klsystemTrigger) Native(store_, "klsystem", c.klsystemTrigger);
  // Taken after the trigger is planted. A trigger adds no rows, so it cannot hide a change.
  const QString before = everything();
  EXPECT_FALSE(add(StartRecord("AR", "2005-03", "2005-03-01", "demo"), c.statements, c.database))
      << c.name;
  EXPECT_THAT(error_.toStdString(), HasSubstr(c.errorPart)) << c.name;
  // Equal text means every table is unchanged, including rows written by statements that ran
  // before the failing one.
  EXPECT_EQ(everything(), before) << c.name;
  expectUsableInSystemDatabase();
  const auto lines = trace_.calls("AddInDiffDB");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().value("result"), QJsonValue(false));
  // The traced error is the same text the caller received.
  EXPECT_EQ(lines.front().value("error").toString(), error_);
}

// Failure points, in order: the first statement; the last one after the others ran; a statement
// reaching into the system database, whose delete must be undone; a missing account database; the
// year row of the record after the 9999 row; and the audit row, the last write of all.
INSTANTIATE_TEST_SUITE_P(
    Failures, AllOrNothing,
    ::testing::Values(
        FailureCase{"first statement",
                    "",
                    {"update gl_mend set bflag_XX=1 where iperiod<3", kArStartStatements[1],
                     kArStartStatements[2]},
                    kAccDb,
                    "bflag_XX"},
        FailureCase{"last statement, after the others ran",
                    "",
                    {kArStartStatements[0], kArStartStatements[1], kArStartStatements[2], "",
                     "insert into NoSuchTable(x) values(1)"},
                    kAccDb,
                    "NoSuchTable"},
        FailureCase{
            "statement on the system database",
            "",
            {kArStartStatements[0], "delete from klsystem..UA_Account_sub where cAcc_Id='001'",
             "update klsystem..UA_Nothing set x=1"},
            kAccDb,
            "UA_Nothing"},
        FailureCase{"account database missing", "", kArStartStatements, "KLDATA_001_2099",
                    "KLDATA_001_2099"},
        FailureCase{"second row of the record",
                    "CREATE TRIGGER refuse_year AFTER INSERT ON UA_Account_sub WHEN NEW.iYear=2005 "
                    "BEGIN SELECT RAISE(ABORT, 'year row refused'); END",
                    kArStartStatements, kAccDb, "year row refused"},
        FailureCase{"the audit row",
                    "CREATE TRIGGER refuse_audit BEFORE INSERT ON Modora_AuditTrail "
                    "BEGIN SELECT RAISE(ABORT, 'audit refused'); END",
                    kArStartStatements, kAccDb, "audit refused"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
      std::string n = param.param.name;
      // Test names allow only letters, digits and underscores, so spaces and commas become '_'.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(AddInDiffDB, WorksAgainAfterAFailure) {
  // The failed call must not block the next one. The trail then shows only the successful start.
  ASSERT_FALSE(add(StartRecord("AR", "2005-03", "2005-03-01", "demo"), {"update nothing set x=1"}));
  ASSERT_TRUE(add(StartRecord("AR", "2005-03", "2005-03-01", "demo"), kArStartStatements))
      << error_.toStdString();
  EXPECT_EQ(audit(), "demo|WS-1|001|AR|start|2005-03");
}

// Each case is refused before anything is written. A single snapshot after all of them proves it,
// even where a good statement precedes the refused one.
TEST_F(AddInDiffDB, RefusesOtherTablesBadDatabaseNamesAndBadRecordsWritingNothing) {
  const QString before = everything();
  const struct {
    const char* name;
    QString record;
    QStringList statements;
    QString database;
    QString table;
    // Statement positions in the messages count from 0: "Commit Transaction" is entry 1, and the
    // rollback sits inside entry 0.
    const char* errorPart;
  } kCases[] = {
      {"another table", StartRecord("AR", "2005-03", "2005-03-01", "demo"), kArStartStatements,
       kAccDb, "UA_User", "UA_User"},
      {"database name with SQL in it", StartRecord("AR", "2005-03", "2005-03-01", "demo"),
       kArStartStatements, "KLDATA_001_2005] drop table x --", "Ua_Account_sub",
       "is not the name of an account database"},
      {"unknown column",
       "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
       "<cPassword>x</cPassword></Ua_Account_sub>",
       kArStartStatements, kAccDb, "Ua_Account_sub", "cPassword"},
      {"malformed", "<Ua_Account_sub><cAcc_Id>001</cAcc_Id>", kArStartStatements, kAccDb,
       "Ua_Account_sub", "not well-formed"},
      {"a date that does not exist", StartRecord("AR", "2005-02-30", "2005-03-01", "demo"),
       kArStartStatements, kAccDb, "Ua_Account_sub", "2005-02-30"},
      {"a statement that commits",
       StartRecord("AR", "2005-03", "2005-03-01", "demo"),
       {kArStartStatements[0], "Commit Transaction", "update nothing set x=1"},
       kAccDb,
       "Ua_Account_sub",
       "Statement 1 of the list"},
      {"a statement that rolls back",
       StartRecord("AR", "2005-03", "2005-03-01", "demo"),
       {"update gl_mend set bflag_AR=1 rollback"},
       kAccDb,
       "Ua_Account_sub",
       "Statement 0 of the list"},
  };
  for (const auto& c : kCases) {
    QString error;
    QString record = c.record;
    QStringList statements = c.statements;
    QString database = c.database;
    EXPECT_FALSE(srv_->AddInDiffDB(record, statements, database, c.table, error)) << c.name;
    EXPECT_THAT(error.toStdString(), HasSubstr(c.errorPart)) << c.name;
  }
  EXPECT_EQ(everything(), before);
}

// Transaction words inside quoted text or comments do not trigger the refusal above. Bracketed
// column names are also accepted.
TEST_F(AddInDiffDB, TransactionWordsInsideTextsAndCommentsAreOnlyText) {
  ASSERT_TRUE(add(
      StartRecord("AR", "2005-03", "2005-03-01", "demo"),
      {"update Accinformation set cValue='commit; rollback' where cName='dARStartDate' -- commit",
       "/* begin tran */ update gl_mend set [bflag_AR]=0"}))
      << error_.toStdString();
  EXPECT_EQ(store_.scalar(
                "select cValue from KLDATA_001_2005..AccInformation where cName='dARStartDate'"),
            "commit; rollback");
}

TEST_F(AddInDiffDB, HostileValuesAreStoredLiterally) {
  const QString record =
      "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
      "<dSubSysUsed>2005-03</dSubSysUsed><cUser_Id>o'brien'); delete from UA_Account_sub; "
      "--</cUser_Id>"
      "</Ua_Account_sub>"
      "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>ZZ</cSub_Id>"
      "<cUser_Id>张三 &amp; &lt;李四&gt; &#x1F600; \"q\"</cUser_Id></Ua_Account_sub>";
  // Values reach the table as given. XML entities are decoded, so &amp; becomes &, &lt;李四&gt;
  // becomes <李四>, and &#x1F600; becomes the character U+1F600. The GL row stays untouched.
  ASSERT_TRUE(add(record, {})) << error_.toStdString();
  EXPECT_EQ(Snapshot(store_,
                     "select cSub_Id,cUser_Id from klsystem..UA_Account_sub where iYear=9999 order "
                     "by cSub_Id"),
            QString::fromUtf8("AR|o'brien'); delete from UA_Account_sub; --\nGL|admin\n"
                              "ZZ|张三 & <李四> \xF0\x9F\x98\x80 \"q\""));
  // A start row that names no start period is recorded as a plain change.
  EXPECT_EQ(audit(), "demo|WS-1|001|AR|start|2005-03\ndemo|WS-1|001|ZZ|change|");
}

TEST_F(AddInDiffDB, DryRunShowsTheChangeAndWritesNothing) {
  // With the dry run enabled the call reports success, but only prints what it would do.
  dryRun_.setEnabled(true);
  const QString before = everything();
  const QString record = StartRecord("AR", "2005-03", "2005-03-01", "demo");
  ASSERT_TRUE(add(record, kArStartStatements));
  EXPECT_EQ(everything(), before);
  const QString out = QString::fromUtf8(dryOut_.data());
  EXPECT_THAT(out.toStdString(), HasSubstr(record.toStdString()));
  EXPECT_THAT(out.toStdString(), HasSubstr(("0: " + kArStartStatements[0]).toStdString()));
  EXPECT_THAT(out.toStdString(), HasSubstr(("2: " + kArStartStatements[2]).toStdString()));
  // Statements are printed numbered from 0, empty ones too, so entry 4 shows nothing after its
  // number.
  EXPECT_THAT(out.toStdString(), HasSubstr("4: \n"));
  EXPECT_EQ(trace_.calls("AddInDiffDB").front().value("dryRun"), QJsonValue(true));
  // A record that would be refused is refused in a dry run too.
  EXPECT_FALSE(add("<Ua_Account_sub>", kArStartStatements));
}

TEST(ClsCommon, WithoutAConnectionNothingIsWrittenAndErrorsNameNumberAndText) {
  TestStore store;
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  app::DryRun dryRun(out);
  test::TraceCapture trace;
  app::HostClsCommon srv(MessageCatalogue::load(MessageCatalogue::Language::English), trace.trace(),
                         dryRun, nullptr, "WS");
  // The connection is aimed at a database the store does not have, so Status() is false and
  // initError names it.
  srv.Init(ado::ConnectionText::embedded(store.dir(), "NoSuchDb"));
  EXPECT_FALSE(srv.Status());
  EXPECT_THAT(srv.initError().toStdString(), HasSubstr("NoSuchDb"));
  QString record = StartRecord("AR", "2005-03", "2005-03-01", "demo");
  QStringList statements;
  QString database = kAccDb, error;
  EXPECT_FALSE(srv.AddInDiffDB(record, statements, database, "Ua_Account_sub", error));
  // Without a connection the call fails with this fixed text before looking at the record.
  EXPECT_EQ(error, "The database service is not connected to the system database.");

  // A later Init with a working connection brings the service up again.
  srv.Init(store.connectionText());
  ASSERT_TRUE(srv.Status());
  QString sql = "select cNothing from UA_Account";
  bool ok = true;
  EXPECT_FALSE(srv.OpenX(sql, ok, error).has_value());
  EXPECT_FALSE(ok);
  // Failures read "Error <number>: <text>", here with the command-error number and the engine's
  // message naming the bad column.
  EXPECT_EQ(error.left(6), "Error ");
  EXPECT_THAT(error.toStdString(), HasSubstr(std::to_string(ado::Error::kCommandError) + ": "));
  EXPECT_THAT(error.toStdString(), HasSubstr("cNothing"));
  sql = "select count(*) from UA_Account";
  // The overload without ok and error returns the record set directly. A fresh store has no
  // accounts, so the count is 0.
  const auto rs = srv.OpenX(sql);
  ASSERT_TRUE(rs.has_value());
  EXPECT_EQ(rs->field(0).toInt(), 0);
  const auto lines = trace.calls("sql");
  // Both OpenX calls are traced, the failed one included, and nothing else in this test adds an
  // "sql" line.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].value("via").toString(), "OpenX");
  EXPECT_EQ(lines[1].value("sql").toString(), sql);
}

// On SQL Server a deadlock in the statement list has already rolled the
// transaction back on the server: the write reports the error, and neither
// the start row nor the audit row is committed after it.
TEST(ClsCommon, ADeadlockInTheStatementsOnSqlServerCommitsNothing) {
  QString why;
  // Skipped, with its reason, where no TDS endpoint can be run.
  if (!test::TdsEndpoint::available(&why)) GTEST_SKIP() << why.toStdString();
  // Scripted replies: the database-name query answers klsystem, and the gl_mend update first
  // reports 2 rows, then raises error 1205 with the rollback flag set.
  const test::TdsEndpoint endpoint(QByteArray(R"json([
    {"match": "^select db_name", "respond": [{"rows": {"columns": [{"name": "", "type": "nvarchar"}],
       "data": [["klsystem"]]}}]},
    {"match": "^update KLDATA_001_2005..gl_mend", "respond": [{"count": 2},
       {"error": {"number": 1205, "class": 13, "state": 51, "rollback": true,
        "message": "Transaction (Process ID 57) was deadlocked on lock resources with another process and has been chosen as the deadlock victim. Rerun the transaction."}}]}
  ])json"));
  ASSERT_TRUE(endpoint.started()) << endpoint.error().toStdString();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  app::DryRun dryRun(out);
  test::TraceCapture trace;
  app::HostClsCommon srv(MessageCatalogue::load(MessageCatalogue::Language::English), trace.trace(),
                         dryRun, nullptr, "WS");
  srv.Init(endpoint.connectionText());
  ASSERT_TRUE(srv.Status()) << srv.initError().toStdString();
  QString record = StartRecord("AR", "2005-03", "2005-03-01", "demo");
  // One list entry holding two updates. The endpoint matches its start and answers with the
  // deadlock.
  QStringList statements{
      "update KLDATA_001_2005..gl_mend set bflag_AR=1 where iPeriod<3 "
      "update KLDATA_001_2005..AccInformation set cValue='2005-03-01' where cName='dARStartDate'"};
  QString database = kAccDb, error;
  EXPECT_FALSE(srv.AddInDiffDB(record, statements, database, "Ua_Account_sub", error));
  EXPECT_THAT(error.toStdString(), HasSubstr("deadlock victim"));
  // The endpoint records transaction operations. No commit may follow the rolled-back transaction.
  EXPECT_FALSE(endpoint.transactionOps().contains("commit"))
      << endpoint.transactionOps().join(' ').toStdString();
  bool afterDeadlock = false;
  // Any batch sent after the deadlocked one must not write the audit row.
  for (const QString& b : endpoint.batches()) {
    if (b.startsWith("update KLDATA_001_2005..gl_mend")) {
      afterDeadlock = true;
    } else if (afterDeadlock) {
      EXPECT_THAT(b.toStdString(), ::testing::Not(HasSubstr("Modora_AuditTrail")));
    }
  }
  // Proves the deadlocked update was actually reached, so the loop above checked something.
  EXPECT_TRUE(afterDeadlock);
}

}  // namespace
}  // namespace modora
