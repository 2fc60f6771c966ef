// Against a real SQL Server: the schema scripts of schema/mssql (their
// collation guard included), the stored procedures' verdicts, and the
// console's start, re-date, cancel and conversion run end to end through the
// modora program -- each compared with the embedded store doing the same.
//
// Runs only when MODORA_TEST_MSSQL holds an ODBC connection text (no
// Database=) of a login that may create databases, and only on a dedicated
// test server: the component names klsystem and KLDATA_<code>_<year> itself,
// so the suite creates databases of exactly those names (with the demo's
// content) beside scratch databases of unique names, and drops them all at
// the end. It touches nothing when such databases exist that it did not make.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/EmbeddedStore.h>
#include <modora/ado/Error.h>
#include <modora/store/DemoStore.h>

#include "support/QtPrinters.h"
#include "support/RunProcess.h"
#include "support/SqlScript.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace modora {
namespace {

constexpr char kSkip[] =
    "set MODORA_TEST_MSSQL to an ODBC connection text (without Database=) of a login that may "
    "create databases on a dedicated SQL Server test server; the suite creates and drops "
    "klsystem and the demo's KLDATA_* databases (docs/store.md)";

bool Enabled() { return !qEnvironmentVariableIsEmpty("MODORA_TEST_MSSQL"); }

// MODORA_TEST_MSSQL without a catalogue: the suite says itself where it works.
QString ServerText() {
  static const QRegularExpression kCatalog(
      QStringLiteral("(^|;)\\s*(Database|Initial Catalog)\\s*=[^;]*"),
      QRegularExpression::CaseInsensitiveOption);
  QString text = qEnvironmentVariable("MODORA_TEST_MSSQL");
  text.remove(kCatalog);
  while (text.startsWith(QLatin1Char(';'))) text.remove(0, 1);
  return text;
}

// The connection text the modora program gets: the system database, written
// as the older build expects to find it.
QString ConsoleText() { return ServerText() + QStringLiteral(";Database=KLSystem"); }

QString Bracket(const QString& name) {
  return QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QStringLiteral("]]")) +
         QLatin1Char(']');
}
QString Quote(const QString& text) {
  return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
         QLatin1Char('\'');
}

// QODBC is a plug-in; Qt loads plug-ins for an application object.
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "modora_tests_mssql";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

std::unique_ptr<ado::Connection> Connect(const QString& database = QStringLiteral("master")) {
  EnsureApplication();
  auto c = std::make_unique<ado::Connection>();
  c->setCommandTimeout(600);
  c->open(ServerText());
  c->execute(QStringLiteral("use ") + Bracket(database));
  return c;
}

std::unique_ptr<ado::Connection> ConnectEmbedded(const QString& dir, const QString& database) {
  auto c = std::make_unique<ado::Connection>();
  c->open(ado::ConnectionText::embedded(dir, database));
  return c;
}

// Runs a script of the source tree batch by batch. As `sqlcmd -b` when
// stopAtError (the first failing batch throws); otherwise as plain `sqlcmd`,
// going on after a failing batch and returning the errors' descriptions.
QStringList RunScript(ado::Connection& c, const QString& path, bool stopAtError = true) {
  QStringList errors;
  for (const QString& batch : test::SplitBatches(test::ReadSourceFile(path))) {
    try {
      c.execute(batch);
    } catch (const ado::Error& e) {
      if (stopAtError) throw;
      errors << e.description();
    }
  }
  return errors;
}

std::vector<std::vector<ado::Value>> Rows(ado::Connection& c, const QString& sql) {
  std::vector<std::vector<ado::Value>> rows;
  for (ado::Recordset rs = c.openRecordset(sql); !rs.eof(); rs.moveNext()) {
    std::vector<ado::Value> row;
    for (int i = 0; i < rs.fieldCount(); ++i) row.push_back(rs.field(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The rows as one text: fields joined by '|', rows by ','; null as "".
QString Answer(ado::Connection& c, const QString& sql) {
  QStringList rows;
  for (const auto& row : Rows(c, sql)) {
    QStringList fields;
    for (const ado::Value& v : row) fields << ado::Null2Str(v);
    rows << fields.join(QLatin1Char('|'));
  }
  return rows.join(QLatin1Char(','));
}

// The same rows from both stores: numbers within rounding, the rest as text.
void ExpectSameRows(ado::Connection& server, ado::Connection& embedded, const QString& sql) {
  SCOPED_TRACE(sql.toStdString());
  const auto a = Rows(server, sql);
  const auto b = Rows(embedded, sql);
  ASSERT_EQ(a.size(), b.size());
  for (size_t r = 0; r < a.size(); ++r) {
    ASSERT_EQ(a[r].size(), b[r].size());
    for (size_t f = 0; f < a[r].size(); ++f) {
      bool numA = false, numB = false;
      const double x = a[r][f].toReal(&numA), y = b[r][f].toReal(&numB);
      if (numA && numB)
        EXPECT_NEAR(x, y, 1e-6 * std::max(1.0, std::abs(y))) << "row " << r << " field " << f;
      else
        EXPECT_EQ(ado::Null2Str(a[r][f]), ado::Null2Str(b[r][f])) << "row " << r << " field " << f;
    }
  }
}

void CreateDatabase(ado::Connection& master, const QString& name, const QString& collation) {
  master.execute(QStringLiteral("CREATE DATABASE ") + Bracket(name) + QStringLiteral(" COLLATE ") +
                 collation);
}

// Drops a database, closing whatever sessions still use it.
void DropDatabase(ado::Connection& master, const QString& name) {
  master.execute(QStringLiteral("IF DB_ID(N") + Quote(name) +
                 QStringLiteral(") IS NOT NULL BEGIN ") + QStringLiteral("ALTER DATABASE ") +
                 Bracket(name) +
                 QStringLiteral(" SET SINGLE_USER WITH ROLLBACK IMMEDIATE; DROP DATABASE ") +
                 Bracket(name) + QStringLiteral(" END"));
}

// A database of a unique name for one test, dropped when it goes.
class ScratchDatabase {
 public:
  ScratchDatabase(ado::Connection& master, const QString& collation)
      : master_(master),
        name_(QStringLiteral("ModoraTest_") + QUuid::createUuid().toString(QUuid::Id128).left(16)) {
    CreateDatabase(master_, name_, collation);
  }
  ~ScratchDatabase() {
    try {
      DropDatabase(master_, name_);
    } catch (const ado::Error& e) {
      ADD_FAILURE() << "could not drop " << name_.toStdString() << ": " << e.what();
    }
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  const QString& name() const { return name_; }

 private:
  ado::Connection& master_;
  QString name_;
};

class SqlServerSchema : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Enabled()) GTEST_SKIP() << kSkip;
    master_ = Connect();
  }
  std::unique_ptr<ado::Connection> master_;
};

// ---------------------------------------------------------------------------
// The schema scripts and their guard.

struct CollationCase {
  const char* collation;
  bool accepted;
};
const CollationCase kCollations[] = {
    {"Chinese_PRC_CI_AS", true},     {"Chinese_PRC_90_CI_AI", true},
    {"Chinese_PRC_CS_AS", false},    {"Chinese_PRC_BIN2", false},
    {"Latin1_General_CI_AS", false}, {"Latin1_General_100_CS_AS", false},
};

// A refused database: the guard's error names the collation, and nothing is
// created even when the script goes on after the error (sqlcmd without -b);
// the session works normally afterwards (the last batch ends SET NOEXEC ON).
TEST_F(SqlServerSchema, SchemaScriptsRunOnlyInACaseInsensitiveDatabaseOfCodePage936) {
  const QString objects = QStringLiteral("select count(*) from sys.objects where is_ms_shipped=0");
  for (const CollationCase& k : kCollations) {
    for (const char* script : {"schema/mssql/system.sql", "schema/mssql/account.sql"}) {
      SCOPED_TRACE(std::string(k.collation) + " " + script);
      ScratchDatabase db(*master_, QString::fromLatin1(k.collation));
      auto c = Connect(db.name());
      const QStringList errors = RunScript(*c, QString::fromLatin1(script), false);
      if (k.accepted) {
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_NE(Answer(*c, objects), "0");
      } else {
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.first().contains(QLatin1String(k.collation)))
            << errors.first().toStdString();
        EXPECT_EQ(Answer(*c, objects), "0");
      }
      EXPECT_EQ(Answer(*c, QStringLiteral("select 1")), "1");
    }
  }
}

TEST_F(SqlServerSchema, SchemaScriptsRefuseASystemDatabase) {
  auto c = Connect(QStringLiteral("tempdb"));
  try {
    RunScript(*c, QStringLiteral("schema/mssql/system.sql"));
    ADD_FAILURE() << "system.sql ran in tempdb";
  } catch (const ado::Error& e) {
    EXPECT_TRUE(e.description().contains(QLatin1String("tempdb"))) << e.what();
  }
  c->execute(QStringLiteral("SET NOEXEC OFF"));  // as the script's last batch would
  EXPECT_EQ(
      Answer(*c, QStringLiteral("select count(*) from tempdb.sys.tables where name='UA_Account'")),
      "0");
}

// ---------------------------------------------------------------------------
// The stored procedures: the same verdicts as the embedded store's, through
// the console's work-table protocol, with a name that needs quoting.

const char* const kProcedureData[] = {
    "insert into GL_accvouch(iperiod,ino_id,cdigest,md,mc) values (1,1,N'期初',100,0)",
    "insert into RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate,cAccounter) "
    "values (1,'01',1,'01','2005-02-10',NULL)",
    "insert into RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate,cAccounter) "
    "values (2,'01',0,'32','2005-01-15',N'演示')",
    "insert into RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate,cAccounter) "
    "values (3,'01',1,'01','2005-03-20','')",
    "insert into CurrentStock(cWhCode,cInvCode,iQuantity) values ('01','000001',5)",
};

struct VerdictCase {
  const char* before;  // run first, in order: the cases build on each other
  const char* call;    // %1 = the work-table name as a literal
  int verdict;
};
const VerdictCase kVerdicts[] = {
    {"", "Exec_sp_SysStart_HadData 'GL',%1", 1},
    {"", "Exec_sp_SysStart_HadData ' gf ',%1", 1},
    {"", "Exec_sp_SysStart_HadData 'AR',%1", 0},
    {"", "Exec_sp_SysStart_HadData 'st',%1", 1},
    {"", "Exec_sp_SysStart_HadData 'QM',%1", 0},
    {"drop table fa_Cards", "Exec_sp_SysStart_HadData 'FA',%1", -1},
    {"", "Exec_sp_SysStart_Constrain 'PU',3,'2005-03-01','2005-03-31',%1", 1},
    {"", "Exec_sp_SysStart_Constrain 'sa',2,'2005-02-10','2005-02-28',%1", 0},
    {"", "Exec_sp_SysStart_Constrain 'ST',2,'2005-02-11','2005-02-28',%1", 1},
    {"", "Exec_sp_SysStart_Constrain 'GL',3,'2005-03-01','2005-03-31',%1", 0},
    {"drop table RdRecord", "Exec_sp_SysStart_Constrain 'PU',3,'2005-03-01','2005-03-31',%1", -1},
};

// One check as the console makes it: drop, EXECUTE, read the first row, drop.
int Check(ado::Connection& c, const QString& call, const QString& table) {
  const QString drop = QStringLiteral("if exists (select * from tempdb..sysobjects where name= ") +
                       Quote(table) + QStringLiteral(" and type='U') drop table tempdb..") +
                       Bracket(table);
  c.execute(drop);
  c.execute(QStringLiteral("EXECUTE ") + call.arg(Quote(table)));
  ado::Recordset rs =
      c.openRecordset(QStringLiteral("select top 1 * from  tempdb..") + Bracket(table));
  const int verdict = rs.eof() ? -99 : static_cast<int>(rs.field(0).toInt());
  c.execute(drop);
  return verdict;
}

TEST_F(SqlServerSchema, ProceduresGiveTheEmbeddedStoresVerdicts) {
  ScratchDatabase db(*master_, QStringLiteral("Chinese_PRC_CI_AS"));
  auto server = Connect(db.name());
  RunScript(*server, QStringLiteral("schema/mssql/account.sql"));
  test::TempDir dir;
  const QString embeddedName = QStringLiteral("KLDATA_T01_2005");
  ado::EmbeddedStore::createDatabase(dir.path(), embeddedName, ado::EmbeddedStore::Kind::Account);
  auto embedded = ConnectEmbedded(dir.path(), embeddedName);
  for (const char* sql : kProcedureData) {
    server->execute(QString::fromUtf8(sql));
    embedded->execute(QString::fromUtf8(sql));
  }

  const QString table = QStringLiteral("WS'01]x_57_sp_SysStart_Check");
  for (const VerdictCase& k : kVerdicts) {
    SCOPED_TRACE(k.call);
    for (ado::Connection* c : {server.get(), embedded.get()})
      if (*k.before != '\0') c->execute(QString::fromLatin1(k.before));
    EXPECT_EQ(Check(*server, QString::fromLatin1(k.call), table), k.verdict);
    EXPECT_EQ(Check(*embedded, QString::fromLatin1(k.call), table), k.verdict);
  }

  // A name SQL Server cannot hold is refused, not cut to one the caller would not find.
  EXPECT_THROW(server->execute(QStringLiteral("EXECUTE Exec_sp_SysStart_HadData 'GL',") +
                               Quote(QString(129, QLatin1Char('w')))),
               ado::Error);

  for (ado::Connection* c : {server.get(), embedded.get()}) {
    c->execute(QStringLiteral("EXECUTE SP_ClearCurrentStock_ST"));
    EXPECT_EQ(Answer(*c, QStringLiteral("select count(*) from CurrentStock")), "0");
  }
}

// ---------------------------------------------------------------------------
// The console end to end: the demo on SQL Server and the same demo embedded,
// the same commands on both, the same outcome.

const QStringList kDemoDatabases = {QStringLiteral("klsystem"), QStringLiteral("KLDATA_001_2005"),
                                    QStringLiteral("KLDATA_001_2006"),
                                    QStringLiteral("KLDATA_002_2005"),
                                    QStringLiteral("KLDATA_003_2005")};
// A table of this name in klsystem marks the databases as the suite's own.
const QString kOwnerMark = QStringLiteral("ModoraTest_Owner");

class SqlServerConsole : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override {
    if (!Enabled()) GTEST_SKIP() << kSkip;
    if (!problem_.isEmpty()) GTEST_FAIL() << problem_.toStdString();
  }

  // Runs modora on SQL Server and on the embedded demo.
  static test::ProcessResult OnServer(const QStringList& args) {
    return test::RunModora(
        args + QStringList{"--conn", ConsoleText(), "--lang", "en", "--user", "admin", "--admin"});
  }
  static test::ProcessResult OnEmbedded(const QStringList& args) {
    return test::RunModora(args + QStringList{"--data", embedded_->path(), "--lang", "en", "--user",
                                              "admin", "--admin"});
  }
  static QString MakeDemo(ado::Connection& master);

  static inline QString problem_;  // why the demo could not be set up
  static inline std::unique_ptr<test::TempDir> embedded_;
  static inline bool created_ = false;
};

// Creates the demo's databases on the server, unless databases of those names
// exist that an earlier run of this suite did not leave: then nothing is
// touched and the reason is returned.
QString SqlServerConsole::MakeDemo(ado::Connection& master) {
  QStringList names;
  for (const QString& d : kDemoDatabases) names << QStringLiteral("N") + Quote(d);
  const QString existing =
      Answer(master, QStringLiteral("select name from sys.databases where name in (") +
                         names.join(QLatin1Char(',')) + QStringLiteral(") order by name"));
  if (!existing.isEmpty()) {
    const bool ours =
        Answer(master, QStringLiteral("select case when DB_ID('klsystem') is not null and "
                                      "OBJECT_ID('klsystem.dbo.") +
                           kOwnerMark + QStringLiteral("') is not null then 1 else 0 end")) ==
        QLatin1String("1");
    if (!ours)
      return QStringLiteral("the server already has ") + existing +
             QStringLiteral(", not made by this suite: it needs a dedicated test server");
    for (const QString& d : kDemoDatabases) DropDatabase(master, d);
  }
  created_ = true;
  for (const QString& d : kDemoDatabases) {
    CreateDatabase(master, d, QStringLiteral("Chinese_PRC_CI_AS"));
    if (d == QLatin1String("klsystem"))
      master.execute(QStringLiteral("CREATE TABLE klsystem.dbo.") + kOwnerMark +
                     QStringLiteral(" (n int)"));
    auto c = Connect(d);
    RunScript(*c, d == QLatin1String("klsystem") ? QStringLiteral("schema/mssql/system.sql")
                                                 : QStringLiteral("schema/mssql/account.sql"));
  }
  auto c = Connect();
  RunScript(*c, QStringLiteral("schema/mssql/demo.sql"));
  return {};
}

void SqlServerConsole::SetUpTestSuite() {
  if (!Enabled()) return;
  try {
    embedded_ = std::make_unique<test::TempDir>();
    store::CreateDemoStore(embedded_->path());
    auto master = Connect();
    problem_ = MakeDemo(*master);
  } catch (const std::exception& e) {
    problem_ = QStringLiteral("setting up the demo failed: ") + QString::fromUtf8(e.what());
  }
}

void SqlServerConsole::TearDownTestSuite() {
  if (created_) {
    try {
      auto master = Connect();
      for (const QString& d : kDemoDatabases) DropDatabase(*master, d);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "could not drop the demo databases: " << e.what();
    }
  }
  embedded_.reset();
}

// The state one command may change, read from a store: the list of the
// account set, its start rows and its start year's parameters.
struct State {
  QString list;
  QString starts;
  QString parameters;
  bool operator==(const State&) const = default;
};

State ReadState(ado::Connection& c, const QString& account, const QString& list) {
  return {
      list,
      Answer(c, QStringLiteral("select iYear,cSub_Id,dSubSysUsed,dSubOriDate,cUser_Id,iModiPeri "
                               "from klsystem..UA_Account_sub where cAcc_Id='") +
                    account + QStringLiteral("' order by iYear,cSub_Id")),
      Answer(c, QStringLiteral("select cSysID,cName,cValue from KLDATA_") + account +
                    QStringLiteral("_2005..AccInformation order by cSysID,cName"))};
}

void PrintTo(const State& s, std::ostream* os) {
  *os << "list " << s.list.toStdString() << "\nstarts " << s.starts.toStdString() << "\nparameters "
      << s.parameters.toStdString();
}

struct Step {
  const char* name;
  QStringList args;  // the command; the account set follows --account
  int exitCode;
  QString says;  // on standard error
};

TEST_F(SqlServerConsole, ListsStartsRedatesAndCancelsAsTheEmbeddedStore) {
  const Step steps[] = {
      {"nothing yet", {"list", "--account", "002", "--json"}, 0, ""},
      {"a start",
       {"start", "--account", "001", "--subsystem", "AR", "--date", "2005-03-01", "--yes"},
       0,
       ""},
      {"a re-date",
       {"redate", "--account", "001", "--subsystem", "AR", "--date", "2005-04-10", "--yes"},
       0,
       ""},
      {"a cancel", {"cancel", "--account", "001", "--subsystem", "AR", "--yes"}, 0, ""},
      {"stock: its start clears current stock",
       {"start", "--account", "001", "--subsystem", "ST", "--date", "2005-02-01", "--yes"},
       0,
       ""},
      {"the ledger holds data (had-data procedure): it stays started",
       {"cancel", "--account", "001", "--subsystem", "GL", "--yes"},
       1,
       ""},
      {"unbooked documents before the period (constraint procedure)",
       {"start", "--account", "003", "--subsystem", "PU", "--date", "2005-04-01", "--yes"},
       1,
       "The conditions for starting this subsystem are not met."},
  };
  auto server = Connect(QStringLiteral("klsystem"));
  auto embedded = ConnectEmbedded(embedded_->path(), QStringLiteral("KLSystem"));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const QString account = s.args[s.args.indexOf(QStringLiteral("--account")) + 1];
    const auto a = OnServer(s.args);
    const auto b = OnEmbedded(s.args);
    EXPECT_EQ(a.exitCode, s.exitCode) << a.err.toStdString();
    EXPECT_EQ(b.exitCode, s.exitCode) << b.err.toStdString();
    EXPECT_TRUE(a.err.contains(s.says)) << a.err.toStdString();
    EXPECT_EQ(a.err, b.err);
    const QStringList list{"list", "--account", account, "--json"};
    EXPECT_EQ(ReadState(*server, account, OnServer(list).out),
              ReadState(*embedded, account, OnEmbedded(list).out));
  }
}

TEST_F(SqlServerConsole, ConvertsTheInventoryOnlyAccountSetAsTheEmbeddedStore) {
  const QStringList convert{"start",       "--older", "--account", "003",        "--year", "2005",
                            "--subsystem", "GX",      "--date",    "2005-04-01", "--yes"};
  const auto a = OnServer(convert);
  const auto b = OnEmbedded(convert);
  ASSERT_EQ(a.exitCode, 0) << a.out.toStdString() << a.err.toStdString();
  ASSERT_EQ(b.exitCode, 0) << b.out.toStdString() << b.err.toStdString();
  const QStringList started{"started", "--account", "003"};
  EXPECT_EQ(OnServer(started).out, "AP,AR,GL,GX,IA,PU,SA,ST\n");
  EXPECT_EQ(OnEmbedded(started).out, "AP,AR,GL,GX,IA,PU,SA,ST\n");

  auto server = Connect(QStringLiteral("KLDATA_003_2005"));
  auto embedded = ConnectEmbedded(embedded_->path(), QStringLiteral("KLDATA_003_2005"));
  for (const char* sql :
       {"select iMonth,count(*),sum(iBeginQuantity),sum(iBeginNum),sum(iIncomeQuantity),"
        "sum(iIncomeNum),sum(iSentOutQuantity),sum(iSentOutNum) from ST_TotalAccount "
        "group by iMonth order by iMonth",
        "select count(*),sum(iQuantity),sum(iNum),sum(fOutQuantity),sum(fInQuantity) "
        "from CurrentStock",
        "select cWhCode,cInvCode,cFree1,cFree2,iQuantity from CurrentStock "
        "where cInvCode in ('000001','000007','000100') order by cWhCode,cInvCode,cFree1,cFree2",
        "select iPeriod,bflag_IA,bflag_PU,bflag_SA,bflag_ST,bflag_AR,bflag_AP from GL_mend "
        "order by iPeriod",
        "select cSysID,cName,cValue from AccInformation where cName like 'd%StartDate' "
        "order by cSysID,cName",
        "select iYear,cSub_Id,dSubSysUsed,iModiPeri from klsystem..UA_Account_sub "
        "where cAcc_Id='003' order by iYear,cSub_Id"})
    ExpectSameRows(*server, *embedded, QString::fromLatin1(sql));
}

}  // namespace
}  // namespace modora
