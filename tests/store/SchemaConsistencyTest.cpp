// The SQL Server scripts (schema/mssql) and the embedded store's schema
// (schema/sqlite, built into the library) describe the same databases: the
// same tables, columns, types, keys, defaults and indexes, and the same stored
// procedures. Read from the scripts' text, so that the two cannot drift apart
// without a server. Also what SQL Server itself would refuse or garble in the
// scripts: a procedure that does not begin its batch, Chinese text outside
// N'...', a script without its collation guard.
#include <gtest/gtest.h>

#include "store/ScriptSchema.h"
#include "support/QtPrinters.h"
#include "support/SqlScript.h"

#include <QRegularExpression>
#include <set>

namespace modora::test {
namespace {

// Tables only the embedded store has: its list of the procedures it provides
// natively (SQL Server keeps procedures in its own catalogue).
const std::set<QString> kEmbeddedOnly = {QStringLiteral("modoraprocedures")};

ScriptSchema Read(const QString& path) { return ReadScriptSchema(ReadSourceFile(path)); }

QStringList Keys(const auto& map, const std::set<QString>& leaveOut = {}) {
  QStringList keys;
  for (const auto& [key, value] : map)
    if (!leaveOut.contains(key)) keys << key;
  return keys;
}

class SameSchema : public ::testing::TestWithParam<const char*> {};

TEST_P(SameSchema, SqlServerCreatesTheEmbeddedStoresTablesAndIndexes) {
  const QString script = QString::fromLatin1(GetParam());
  const ScriptSchema embedded = Read(QStringLiteral("schema/sqlite/") + script);
  const ScriptSchema server = Read(QStringLiteral("schema/mssql/") + script);
  ASSERT_FALSE(embedded.tables.empty());

  EXPECT_EQ(Keys(server.tables), Keys(embedded.tables, kEmbeddedOnly));
  for (const auto& [name, table] : embedded.tables) {
    if (kEmbeddedOnly.contains(name) || !server.tables.contains(name)) continue;
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(server.tables.at(name).columns, table.columns);
    EXPECT_EQ(server.tables.at(name).primaryKey, table.primaryKey);
  }
  EXPECT_EQ(Keys(server.indexes), Keys(embedded.indexes));
  for (const auto& [name, index] : embedded.indexes) {
    if (server.indexes.contains(name)) {
      EXPECT_EQ(server.indexes.at(name), index) << name.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SchemaScripts, SameSchema, ::testing::Values("system.sql", "account.sql"),
    [](const ::testing::TestParamInfo<const char*>& param) {
      return QString::fromLatin1(param.param).section(QLatin1Char('.'), 0, 0).toStdString();
    });

// The reading itself, on one table of each dialect: what is compared above is
// what the scripts say.
TEST(SchemaScripts, ReadsColumnsKeysAndIndexesOfBothDialects) {
  const QStringList subColumns{"cacc_id nvarchar(3) NOT NULL",
                               "iyear int NOT NULL",
                               "csub_id nvarchar(2) NOT NULL",
                               "dsubsysused datetime",
                               "dsuboridate datetime",
                               "cuser_id nvarchar(20)",
                               "imodiperi int",
                               "bisdelete bit DEFAULT 0",
                               "bclosing bit DEFAULT 0"};
  for (const char* dialect : {"sqlite", "mssql"}) {
    SCOPED_TRACE(dialect);
    const ScriptSchema s = Read(QStringLiteral("schema/%1/system.sql").arg(QLatin1String(dialect)));
    ASSERT_TRUE(s.tables.contains("ua_account_sub"));
    EXPECT_EQ(s.tables.at("ua_account_sub").columns, subColumns);
    EXPECT_EQ(s.tables.at("ua_period").primaryKey, (QStringList{"cacc_id", "iyear", "iid"}));
    EXPECT_EQ(s.tables.at("modora_audittrail").columns.first(), "iid int NOT NULL IDENTITY");
    EXPECT_EQ(s.indexes.at("ua_account_sub_key"), "ua_account_sub(cacc_id,iyear,csub_id)");
  }
}

// The embedded store provides natively exactly the procedures account.sql
// creates on SQL Server (account.sql's own helpers, Modora_*, aside).
TEST(SchemaScripts, BothStoresHaveTheSameProcedures) {
  const QStringList embedded = Read(QStringLiteral("schema/sqlite/account.sql")).procedures;
  QStringList server;
  for (const QString& p : Read(QStringLiteral("schema/mssql/account.sql")).procedures)
    if (!p.startsWith(QLatin1String("Modora_"))) server << p;
  ASSERT_FALSE(embedded.isEmpty());
  QStringList a = embedded, b = server;
  a.sort(Qt::CaseInsensitive);
  b.sort(Qt::CaseInsensitive);
  EXPECT_EQ(b, a);
}

// A batch without its whole-line comments, its literals kept.
QString WithoutLineComments(const QString& batch) {
  QStringList lines;
  for (const QString& line : batch.split(QLatin1Char('\n')))
    if (!line.trimmed().startsWith(QLatin1String("--"))) lines << line;
  return lines.join(QLatin1Char('\n'));
}

const char* const kServerScripts[] = {"schema/mssql/system.sql", "schema/mssql/account.sql",
                                      "schema/mssql/demo.sql"};

// SQL Server takes CREATE PROCEDURE (and FUNCTION, TRIGGER, VIEW) only as the
// first statement of a batch; text that is not ASCII survives only in N'...'
// (a plain '...' goes through the database's code page).
TEST(SqlServerScripts, AreBatchesSqlServerAccepts) {
  static const QRegularExpression kCreateModule(
      QStringLiteral("\\bCREATE\\s+(PROC|PROCEDURE|FUNCTION|TRIGGER|VIEW)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kNotAscii(QStringLiteral("[^\\x{0}-\\x{7f}]"));
  for (const char* path : kServerScripts) {
    SCOPED_TRACE(path);
    const QString script = ReadSourceFile(QString::fromLatin1(path));
    for (const QString& batch : SplitBatches(script)) {
      const QString code = CodeOnly(batch);
      for (auto it = kCreateModule.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        EXPECT_TRUE(code.left(m.capturedStart()).trimmed().isEmpty())
            << "not first in its batch: " << code.mid(m.capturedStart(), 60).toStdString();
      }
    }
    for (const QString& literal : StringLiterals(script)) {
      if (literal.contains(kNotAscii)) {
        EXPECT_TRUE(literal.startsWith(QLatin1Char('N'), Qt::CaseInsensitive))
            << literal.toStdString();
      }
    }
  }
}

// The schema scripts first refuse a database whose collation is
// case-sensitive or not of code page 936 (and a system database), and stop
// everything after it; their last batch turns that stop off again.
TEST(SqlServerScripts, SchemaScriptsBeginWithTheCollationGuard) {
  QStringList guards;
  for (const char* path : {"schema/mssql/system.sql", "schema/mssql/account.sql"}) {
    SCOPED_TRACE(path);
    const QStringList batches = SplitBatches(ReadSourceFile(QString::fromLatin1(path)));
    ASSERT_GE(batches.size(), 3);
    const QString guard = WithoutLineComments(batches.first()).simplified();
    for (const char* part : {"DATABASEPROPERTYEX(@db, 'Collation')", "SERVERPROPERTY('Collation')",
                             "COLLATIONPROPERTY(@collation, 'CodePage')), 0) <> 936",
                             "COLLATIONPROPERTY(@collation, 'ComparisonStyle')), 0) & 1 = 0",
                             "COLLATIONPROPERTY(@server, 'ComparisonStyle')), 0) & 1 = 0",
                             "IF DB_ID() <= 4", "SET NOEXEC ON"})
      EXPECT_TRUE(guard.contains(QLatin1String(part))) << part;
    EXPECT_EQ(guard.count(QLatin1String(", 16, 1")), 2);
    EXPECT_FALSE(CodeOnly(guard).contains(QLatin1String("CREATE"), Qt::CaseInsensitive));
    EXPECT_EQ(CodeOnly(batches.last()).simplified(), QStringLiteral("SET NOEXEC OFF"));
    guards << guard;
  }
  EXPECT_EQ(guards[0], guards[1]) << "system.sql and account.sql guard alike";
}

}  // namespace
}  // namespace modora::test
