// Connections that cannot be opened or used give an error, never a crash.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>

#include <QFile>
#include <sqlite3.h>

#include "support/QtPrinters.h"
#include "support/TestStore.h"

namespace modora {
namespace {

// Opens a connection with `text` and expects ado::Error, after which the connection must report
// closed. A successful open is recorded as a test failure, and an Error with number 0 is returned
// so the caller's checks still run.
ado::Error OpenError(const QString& text) {
  ado::Connection c;
  try {
    c.open(text);
  } catch (const ado::Error& e) {
    EXPECT_EQ(c.state(), ado::Connection::kStateClosed);
    return e;
  }
  ADD_FAILURE() << "opened: " << text.toStdString();
  return ado::Error(0, {});
}

TEST(BadInput, ConnectionsThatCannotOpen) {
  test::TestStore s;
  QFile corrupt(s.file("KLDATA_009_2005.db"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' make a file that exists under the account database's name but is not a valid
  // SQLite database.
  corrupt.write(QByteArray(4096, 'x'));
  corrupt.close();
  // A missing folder, an unknown database, the corrupt file, a name that climbs out of the store
  // folder, a Data Source with no value, and a text with no Data Source at all.
  const QString cases[] = {
      ado::ConnectionText::embedded(s.dir() + "/missing", "KLSystem"),
      ado::ConnectionText::embedded(s.dir(), "NoSuchDb"),
      ado::ConnectionText::embedded(s.dir(), "KLDATA_009_2005"),
      ado::ConnectionText::embedded(s.dir(), "../etc/passwd"),
      "Provider=SQLite;Data Source",
      "Provider=SQLite;Initial Catalog=KLSystem",
  };
  for (const QString& text : cases) {
    const ado::Error e = OpenError(text);
    EXPECT_EQ(e.number(), ado::Error::kConnectionFailure) << text.toStdString();
    EXPECT_FALSE(e.description().isEmpty());
  }
}

TEST(BadInput, ACorruptAccountDatabaseFailsTheStatementOnly) {
  test::TestStore s;
  QFile corrupt(s.file("KLDATA_009_2005.db"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  corrupt.write(QByteArray(4096, 'x'));
  corrupt.close();
  // Only the statement that touches the corrupt file fails; klsystem stays readable through the
  // same store.
  EXPECT_THROW(s.exec("select * from KLDATA_009_2005..GL_mend"), ado::Error);
  EXPECT_EQ(s.scalar("select count(*) from klsystem..UA_Account"), "0");
}

TEST(BadInput, AStoreLockedByAnotherProcessTimesOut) {
  test::TestStore s;
  ado::Connection c;
  c.open(s.connectionText());
  // A one-second command timeout makes the blocked read below fail soon instead of waiting on the
  // lock.
  c.setCommandTimeout(1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(s.file("klsystem.db")).constData(), &other), SQLITE_OK);
  // A second raw SQLite handle takes klsystem.db's exclusive lock and holds it with an uncommitted
  // delete until the ROLLBACK below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM UA_User;", nullptr, nullptr, nullptr), SQLITE_OK);
  // Opening waits for the connect time-out, then says why.
  const ado::Error openError = OpenError(s.connectionText() + ";Connect Timeout=1");
  EXPECT_TRUE(openError.description().contains("locked")) << openError.what();
  try {
    // This connection was opened before the lock was taken, so its read has to wait and must end
    // in kTimeout rather than return a count.
    c.openRecordset("select count(*) from klsystem..UA_User");
    ADD_FAILURE() << "read through an exclusive lock";
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.number(), ado::Error::kTimeout) << e.what();
  }
  // Releasing the lock lets the same connection read again, and the rolled-back delete leaves the
  // count at 0.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(c.openRecordset("select count(*) from klsystem..UA_User").field(0).toInt(), 0);
}

TEST(BadInput, OperationsOnAClosedConnection) {
  ado::Connection c;
  EXPECT_THROW(c.execute("select 1"), ado::Error);
  EXPECT_THROW(c.beginTrans(), ado::Error);
  c.close();  // harmless
  EXPECT_EQ(c.state(), ado::Connection::kStateClosed);
}

// The SQL Server path: no server runs here, so only the failure is tested
// unless MODORA_TEST_MSSQL names a real server.
TEST(SqlServer, FreeTdsToAPortWithoutServerGivesTheDriversError) {
  // Port 1 on the loopback address is expected to have no server, so FreeTDS must fail to connect;
  // LoginTimeout of 2 bounds the wait.
  const ado::Error e = OpenError(
      "Driver=FreeTDS;Server=127.0.0.1;Port=1;Database=klsystem;UID=sa;PWD=x;TDS_Version=7.4;LoginTimeout=2");
  EXPECT_EQ(e.number(), ado::Error::kConnectionFailure);
  EXPECT_FALSE(e.description().isEmpty()) << e.what();
}

TEST(SqlServer, RunsTsqlAsWritten) {
  const QByteArray text = qgetenv("MODORA_TEST_MSSQL");
  // The test is skipped, not failed, when the variable is unset or empty.
  if (text.isEmpty()) GTEST_SKIP() << "set MODORA_TEST_MSSQL to an ODBC connection text of a SQL Server";
  ado::Connection c;
  c.open(QString::fromUtf8(text));
  // Needs no schema of ours: the real-server suite creates and drops that.
  ado::Recordset rs = c.openRecordset("select top 1 name from master..sysdatabases where 1=2");
  EXPECT_GT(rs.fieldCount(), 0);
  // Drops any table left by an earlier run so that the select into below does not clash.
  c.execute("if exists (select * from tempdb..sysobjects where name= 'modora_t' and type='U') drop table tempdb..[modora_t]");
  c.beginTrans();
  c.execute("select 1 as x into tempdb..modora_t");
  // The rollback must undo the table that select into created, which the sysobjects count then
  // confirms.
  c.rollbackTrans();
  EXPECT_EQ(c.openRecordset("select count(*) from tempdb..sysobjects where name='modora_t'").field(0).toInt(), 0);
}

}  // namespace
}  // namespace modora
