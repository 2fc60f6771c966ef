// What the SQL Server path guarantees, shown through the real QODBC + FreeTDS
// stack against the scripted endpoint: every error of every result raises
// with SQL Server's own number, nothing commits after one, nulls and values go
// out typed, each connection is set up before use, and text keeps its
// characters whatever the locale and whatever form the connection text has.
#include "ado/OdbcText.h"
#include "support/QtPrinters.h"
#include "support/TdsEndpoint.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>

namespace modora {
namespace {

using test::TdsEndpoint;
using ::testing::HasSubstr;

// Substituted into the script for %DUP% and also expected in the description of the duplicate-key
// case, so the sent and expected text stay identical.
constexpr char kDuplicate[] =
    "Violation of PRIMARY KEY constraint 'PK_GL_mend'. Cannot insert duplicate key in object "
    "'dbo.GL_mend'.";
// Replaces %DEAD% in the script; the deadlock case only looks for its "deadlock victim" part.
constexpr char kDeadlock[] =
    "Transaction (Process ID 57) was deadlocked on lock resources with another process and has "
    "been chosen as the deadlock victim. Rerun the transaction.";

// Each rule's batch fails somewhere after its first statement.
constexpr char kScript[] = R"json([
  {"match": "^update A1", "respond": [{"count": 1},
     {"error": {"number": 2627, "class": 14, "state": 1, "message": "%DUP%"}},
     {"info": {"number": 3621, "class": 0, "message": "The statement has been terminated."}}]},
  {"match": "^update D1", "respond": [{"count": 1},
     {"error": {"number": 1205, "class": 13, "state": 51, "message": "%DEAD%", "rollback": true}}]},
  {"match": "^select S1", "respond": [{"rows": {"columns": [{"name": "x", "type": "int"}], "data": [[1]]}},
     {"error": {"number": 8134, "class": 16, "state": 1, "message": "Divide by zero error encountered."}}]},
  {"match": "^update F1", "respond": [
     {"error": {"number": 547, "class": 16, "state": 0, "message": "The UPDATE statement conflicted with the FOREIGN KEY constraint."}},
     {"info": {"number": 3621, "class": 0, "message": "The statement has been terminated."}},
     {"count": 2}]},
  {"match": "^update L1", "respond": [
     {"error": {"number": 1222, "class": 16, "state": 45, "message": "Lock request time out period exceeded."}}]},
  {"match": "^select T1", "respond": [{"rows": {"columns": [{"name": "cSubName", "type": "nvarchar"},
     {"name": "cGbk", "type": "varchar936"}], "data": [["总账管理", "应收款管理"]]}}]},
  {"match": "^select \\* from ST_TotalAccount", "respond": [{"rows": {"columns": [
     {"name": "cInvCode", "type": "nvarchar"}, {"name": "iMonth", "type": "int"},
     {"name": "iIncomeQuantity", "type": "float"}, {"name": "iIncomeNum", "type": "float"},
     {"name": "dDate", "type": "datetime"}],
     "data": [["A01", 3, 10.5, 2.0, "2005-03-01 00:00:00.000"]]}}]},
  {"match": "^update top", "respond": [{"count": 1}]},
  {"match": "^insert into", "respond": [{"count": 1}]},
  {"match": "^update M1", "respond": [{"count": 4}]},
  {"match": "^select M2", "respond": [{"rows": {"columns": [{"name": "a", "type": "int"}], "data": [[7]]}}]}
])json";

// The placeholders are replaced as raw bytes inside the JSON text, so the messages must contain no
// double quote or backslash, or the script stops being valid JSON.
QByteArray Script() {
  return QByteArray(kScript)
      .replace("%DUP%", kDuplicate)
      .replace("%DEAD%", kDeadlock);
}

// Each test gets its own endpoint running Script() and a connection opened to it before the body
// runs. started() is asserted before open so that a failed start reports the endpoint's own error,
// not a connection failure.
class OdbcDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    // GTEST_SKIP in SetUp also skips the test body, so the suite passes without running anything
    // where the endpoint is unavailable.
    if (!TdsEndpoint::available(&why)) GTEST_SKIP() << why.toStdString();
    endpoint_ = std::make_unique<TdsEndpoint>(Script());
    ASSERT_TRUE(endpoint_->started()) << endpoint_->error().toStdString();
    // Not wrapped in try: an ado::Error thrown here fails the test in SetUp, before its body runs.
    connection_.open(endpoint_->connectionText());
  }

  std::unique_ptr<TdsEndpoint> endpoint_;
  ado::Connection connection_;
};

// A batch whose error comes after its first result, and what must be raised.
struct LaterError {
  const char* name;
  const char* sql;
  bool viaQuery;  // run with openRecordset rather than execute
  // Expected nativeError(): the SQL Server number the script raises for this batch.
  int native;
  // Expected Error::number(), the component's category for that native number.
  long number;
  // Substring the description must contain.
  const char* text;
};

// gtest calls this to print a parameter in messages; printing the name keeps the raw struct bytes
// out of the output.
void PrintTo(const LaterError& c, std::ostream* os) { *os << c.name; }

class LaterErrors : public OdbcDriverTest, public ::testing::WithParamInterface<LaterError> {};

// Each batch has a count, rows or an info message next to its error, and the error must still
// raise with its own number. The closing M1 update, answered with a count of 4, shows that the
// failed batch's leftover results did not block the connection.
TEST_P(LaterErrors, RaiseTheFirstRealErrorOfTheBatch) {
  const LaterError& c = GetParam();
  try {
    if (c.viaQuery)
      connection_.openRecordset(QString::fromUtf8(c.sql));
    else
      connection_.execute(QString::fromUtf8(c.sql));
    // FAIL() returns from the test body, so the closing execute check is skipped when nothing was
    // raised.
    FAIL() << "no error was raised";
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.nativeError(), c.native) << e.what();
    EXPECT_EQ(e.number(), c.number) << e.what();
    EXPECT_THAT(e.description().toStdString(), HasSubstr(c.text));
    // For A1 the script sends error 2627 and then info 3621 "The statement has been terminated.";
    // the description must carry the error's text, not that info's.
    EXPECT_THAT(e.description().toStdString(), ::testing::Not(HasSubstr("has been terminated")));
  }
  // The connection is free for the next batch.
  EXPECT_EQ(connection_.execute(QStringLiteral("update M1 set a=1")), 4);
}

// Native numbers 2627 and 547 map to kIntegrityViolation, 1205 and 8134 to kCommandError, and 1222
// to kTimeout. F1 sends its error before a count of 2, so a later count must not hide an earlier
// error. The name lambda supplies test names, so names must stay letters and digits.
INSTANTIATE_TEST_SUITE_P(
    OdbcDriver, LaterErrors,
    ::testing::Values(
        LaterError{"DuplicateKeyInTheSecondStatement", "update A1 set a=1 update A2 set b=2", false,
                   2627, ado::Error::kIntegrityViolation, kDuplicate},
        LaterError{"DeadlockInTheSecondStatement", "update D1 set a=1 update D2 set b=2", false, 1205,
                   ado::Error::kCommandError, "deadlock victim"},
        LaterError{"SelectFollowedByAnError", "select S1 select 1/0", true, 8134,
                   ado::Error::kCommandError, "Divide by zero"},
        LaterError{"ErrorBeforeALaterCount", "update F1 set a=1 update F2 set b=2", false, 547,
                   ado::Error::kIntegrityViolation, "FOREIGN KEY"},
        LaterError{"LockTimeOut", "update L1 set a=1", false, 1222, ado::Error::kTimeout,
                   "Lock request time out"}),
    [](const ::testing::TestParamInfo<LaterError>& p) { return std::string(p.param.name); });

// executeEach hands results to the callback in order. For A1, count 1 arrives before error 2627,
// so exactly {1} is collected before the throw.
TEST_F(OdbcDriverTest, ResultsBeforeAnErrorAreHandedOverThenTheErrorRaises) {
  std::vector<long> counts;
  EXPECT_THROW(connection_.executeEach(QStringLiteral("update A1 set a=1 update A2 set b=2"),
                                       [&](ado::StatementResult&& r) { counts.push_back(r.affected); }),
               ado::Error);
  EXPECT_EQ(counts, std::vector<long>{1});
}

// A deadlock ends the server's transaction: the change is not committed, and
// rolling it back afterwards is not an error.
TEST_F(OdbcDriverTest, NothingCommitsAfterAnError) {
  connection_.beginTrans();
  EXPECT_THROW(connection_.execute(QStringLiteral("update D1 set a=1 update D2 set b=2")), ado::Error);
  // The script marks D1's error with rollback:true, so the endpoint has already ended the
  // transaction when rollbackTrans is called.
  EXPECT_NO_THROW(connection_.rollbackTrans());
  EXPECT_FALSE(connection_.inTransaction());
  // transactionOps lists the transaction requests the endpoint received; the joined list is
  // printed if a commit shows up.
  EXPECT_FALSE(endpoint_->transactionOps().contains(QStringLiteral("commit")))
      << endpoint_->transactionOps().join(' ').toStdString();
  // The next statement runs outside any transaction.
  connection_.execute(QStringLiteral("update M1 set a=1"));
  // The last batch event is the M1 update; its in_transaction flag shows that no transaction was
  // left open after the rollback.
  const std::vector<QJsonObject> batches = endpoint_->events(QStringLiteral("batch"));
  ASSERT_FALSE(batches.empty());
  EXPECT_FALSE(batches.back()["in_transaction"].toBool());
}

// The first batch of every connection sets what the component relies on; the
// command time-out becomes the lock time-out.
TEST_F(OdbcDriverTest, EachConnectionIsSetUpBeforeUse) {
  // The second 5 produces no batch, so repeating the current value sends nothing. Seconds become
  // milliseconds (5 → 5000) and 0 becomes -1, SQL Server's wait-forever value. The first setup
  // batch combines DATEFORMAT, XACT_ABORT and LOCK_TIMEOUT 30000.
  connection_.setCommandTimeout(5);
  connection_.setCommandTimeout(5);
  connection_.setCommandTimeout(0);
  QStringList ours;
  for (const QString& b : endpoint_->batches())
    if (b.startsWith(QStringLiteral("SET D")) || b.startsWith(QStringLiteral("SET L"))) ours << b;
  EXPECT_EQ(ours, QStringList({"SET DATEFORMAT ymd;SET XACT_ABORT ON;SET LOCK_TIMEOUT 30000",
                               "SET LOCK_TIMEOUT 5000", "SET LOCK_TIMEOUT -1"}));
}

// Values go out with their SQL types; a null is the literal NULL, never a
// binary parameter the server cannot convert to float.
TEST_F(OdbcDriverTest, RowWriterSendsTypedValuesAndLiteralNulls) {
  // Opened Optimistic so that setField and update write the row back to the server.
  ado::Recordset rs = connection_.openRecordset(QStringLiteral("select * from ST_TotalAccount"),
                                                ado::LockType::Optimistic);
  ASSERT_FALSE(rs.eof());
  // A default-constructed Value is null.
  rs.setField(QStringLiteral("iIncomeNum"), ado::Value());
  rs.setField(QStringLiteral("iIncomeQuantity"), ado::Value::real(12.25));
  // update on the current row sends an UPDATE; addNew followed by update sends an INSERT, so
  // exactly two writes are expected.
  rs.update();
  rs.addNew();
  rs.setField(QStringLiteral("cInvCode"), ado::Value::text(QStringLiteral("总账")));
  rs.setField(QStringLiteral("iMonth"), ado::Value::integer(4));
  rs.setField(QStringLiteral("dDate"), ado::Value::dateTime(QStringLiteral("2005-04-01 00:00:00.000")));
  rs.setField(QStringLiteral("iIncomeNum"), ado::Value());
  rs.update();

  // Writes reach the endpoint as RPC events; those whose sql starts with SET are connection setup
  // and are filtered out.
  const std::vector<QJsonObject> rpcs = endpoint_->events(QStringLiteral("rpc"));
  std::vector<QJsonObject> writes;
  for (const QJsonObject& r : rpcs)
    if (!r["sql"].toString().startsWith(QStringLiteral("SET"))) writes.push_back(r);
  ASSERT_EQ(writes.size(), 2u);
  const QString update = writes[0]["sql"].toString();
  EXPECT_THAT(update.toStdString(), HasSubstr("[iIncomeNum]=NULL"));
  QStringList types;
  for (const QJsonValue& p : writes[0]["params"].toArray()) {
    const QJsonObject o = p.toObject();
    // @stmt and @params are the sp_executesql arguments holding the statement and its
    // declarations. Every other parameter is a value and must not be null, since nulls go into the
    // text as literal NULL.
    if (o["name"].toString() == QStringLiteral("@stmt") || o["name"].toString() == QStringLiteral("@params")) continue;
    EXPECT_FALSE(o["null"].toBool()) << o["name"].toString().toStdString();
    types << o["type"].toString();
  }
  EXPECT_FALSE(types.isEmpty());
  for (const QString& t : types) EXPECT_THAT(t.toUpper().toStdString(), ::testing::Not(HasSubstr("BINARY")));
  // A field set to null on an added row is written as NULL; one not set is
  // left to its column default.
  EXPECT_THAT(writes[1]["sql"].toString().toStdString(),
              ::testing::MatchesRegex(".*\\[iIncomeNum\\].*VALUES\\(.*NULL.*"));
  // iIncomeQuantity was never set on the added row, so the INSERT must leave it to the column
  // default by not naming it.
  EXPECT_THAT(writes[1]["sql"].toString().toStdString(), ::testing::Not(HasSubstr("iIncomeQuantity")));
  QStringList insertTypes;
  for (const QJsonValue& p : writes[1]["params"].toArray()) insertTypes << p.toObject()["type"].toString();
  EXPECT_THAT(insertTypes.join(' ').toUpper().toStdString(), HasSubstr("NVARCHAR"));
  EXPECT_THAT(insertTypes.join(' ').toUpper().toStdString(), ::testing::Not(HasSubstr("BINARY")));
  QString values;
  // Values are joined with '|' only so the Chinese text can be searched for; finding it shows the
  // NVARCHAR parameter carried the characters intact.
  for (const QJsonValue& p : writes[1]["params"].toArray()) values += p.toObject()["value"].toVariant().toString() + u'|';
  EXPECT_THAT(values.toStdString(), HasSubstr("总账"));
}

// FreeTDS converts text through its client character set, ISO-8859-1 unless
// the text names one: the driver asks for UTF-8 itself.
TEST_F(OdbcDriverTest, ChineseTextReadsBackWithoutANamedCharset) {
  // T1 returns one nvarchar and one varchar936 column. Both must decode to the same characters
  // even though the endpoint's connection text names no charset.
  ado::Recordset rs = connection_.openRecordset(QStringLiteral("select T1"));
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field(0), ado::Value::text(QStringLiteral("总账管理")));
  EXPECT_EQ(rs.field(1), ado::Value::text(QStringLiteral("应收款管理")));
}

// A data source defined in odbc.ini works like a driver's text; an unknown
// one is named in the error. The driver manager reads odbc.ini once per
// process, so the connections run in a child with ODBCINI set from the start.
TEST_F(OdbcDriverTest, DataSourceTexts) {
  // Writes an odbc.ini that points a data source at this endpoint's port, then reruns this test
  // binary through /proc/self/exe, which is Linux-only. The filter selects OdbcDataSource.InAChild
  // and MODORA_DSN_CHILD enables it. The parent's endpoint keeps serving while it waits up to 60
  // s.
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("[modora_test]\nDriver=FreeTDS\nServer=127.0.0.1\nPort=%1\nTDS_Version=7.4\n"
                         "Database=klsystem\n")
              .arg(endpoint_->port())
              .toUtf8());
  // Closing flushes the file before the child's driver manager reads it.
  f.close();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ODBCINI"), ini);
  env.insert(QStringLiteral("MODORA_DSN_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
              {QStringLiteral("--gtest_filter=OdbcDataSource.InAChild")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  // A skipped child also exits 0, so the output must report one passed test.
  EXPECT_THAT(out.toStdString(), HasSubstr("[  PASSED  ] 1 test"));
}

// Skipped in an ordinary run; only the parent sets MODORA_DSN_CHILD. It starts no endpoint of its
// own and reaches the parent's through the port in odbc.ini.
TEST(OdbcDataSource, InAChild) {
  if (qEnvironmentVariableIsEmpty("MODORA_DSN_CHILD")) GTEST_SKIP() << "run by OdbcDriverTest.DataSourceTexts";
  ado::Connection viaDsn;
  viaDsn.open(QStringLiteral("DSN=modora_test;UID=sa;PWD=x"));
  ado::Recordset rs = viaDsn.openRecordset(QStringLiteral("select T1"));
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.field(0), ado::Value::text(QStringLiteral("总账管理")));

  ado::Connection unknown;
  try {
    unknown.open(QStringLiteral("DSN=no_such_source;UID=sa;PWD=x"));
    FAIL() << "an undefined data source opened";
  } catch (const ado::Error& e) {
    // The driver manager's message for an undefined source must arrive in the description with the
    // category kConnectionFailure.
    EXPECT_EQ(e.number(), ado::Error::kConnectionFailure);
    EXPECT_THAT(e.description().toStdString(),
                HasSubstr("The ODBC data source 'no_such_source' is not defined"));
  }
}

// Input connection text, whether the loaded driver is already known to be FreeTDS, and the text
// expected back.
struct CharsetCase {
  const char* text;
  bool knownFreeTds;
  const char* expected;
};

// ClientCharset=UTF-8 is appended when Driver names FreeTDS bare, braced or by its library path,
// without doubling a trailing ';'. An existing clientcharset in any letter case is kept. Other
// drivers are left alone. A DSN gets the charset only when knownFreeTds is true. Text with an
// unterminated quote is returned unchanged.
TEST(OdbcText, ClientCharsetIsAddedOnlyForFreeTdsWithoutOne) {
  const CharsetCase cases[] = {
      {"Driver=FreeTDS;Server=h;Port=1433", false, "Driver=FreeTDS;Server=h;Port=1433;ClientCharset=UTF-8"},
      {"Driver={FreeTDS};Server=h;", false, "Driver={FreeTDS};Server=h;ClientCharset=UTF-8"},
      {"DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so;Server=h", false,
       "DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so;Server=h;ClientCharset=UTF-8"},
      {"Driver=FreeTDS;Server=h;clientcharset=GB18030", false, "Driver=FreeTDS;Server=h;clientcharset=GB18030"},
      {"Driver={ODBC Driver 18 for SQL Server};Server=h,1433", false,
       "Driver={ODBC Driver 18 for SQL Server};Server=h,1433"},
      {"DSN=accounts;UID=sa", false, "DSN=accounts;UID=sa"},
      {"DSN=accounts;UID=sa", true, "DSN=accounts;UID=sa;ClientCharset=UTF-8"},
      {"Driver=FreeTDS;PWD='unterminated", false, "Driver=FreeTDS;PWD='unterminated"},
  };
  for (const CharsetCase& c : cases)
    EXPECT_EQ(ado::odbc::WithClientCharset(QString::fromUtf8(c.text), c.knownFreeTds), QString::fromUtf8(c.expected))
        << c.text;
  // True only for a DSN text with no ClientCharset whose loaded library is libtdsodbc.so. The
  // false cases below cover an explicit charset, another driver's library and a Driver= text.
  EXPECT_TRUE(ado::odbc::NeedsCharsetAfterConnect("DSN=a", "libtdsodbc.so"));
  // The DSN value becomes the leading name, found whatever its case, spacing or position, and the
  // remaining pairs follow after ';'. For example "UID=u; dsn = a ;PWD=p" gives "a;UID=u;PWD=p".
  // Text without DSN passes through unchanged.
  EXPECT_EQ(ado::odbc::QtDatabaseName("DSN=a;UID=u;PWD=p"), "a;UID=u;PWD=p");
  EXPECT_EQ(ado::odbc::QtDatabaseName("UID=u; dsn = a ;PWD=p"), "a;UID=u;PWD=p");
  EXPECT_EQ(ado::odbc::QtDatabaseName("DSN=a"), "a");
  EXPECT_EQ(ado::odbc::QtDatabaseName("Driver=FreeTDS;Server=h"), "Driver=FreeTDS;Server=h");
  EXPECT_FALSE(ado::odbc::NeedsCharsetAfterConnect("DSN=a;ClientCharset=UTF-8", "libtdsodbc.so"));
  EXPECT_FALSE(ado::odbc::NeedsCharsetAfterConnect("DSN=a", "libmsodbcsql-18.so"));
  EXPECT_FALSE(ado::odbc::NeedsCharsetAfterConnect("Driver=FreeTDS;Server=h", "libtdsodbc.so"));
}

}  // namespace
}  // namespace modora
