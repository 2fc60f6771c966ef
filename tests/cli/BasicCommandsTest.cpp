// The command line as a user runs it: exit statuses, what goes to stdout and
// what to stderr.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include "support/QtPrinters.h"
#include "cli/DemoStoreSuite.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::RunModora;

class Cli : public test::DemoStoreSuite {};

TEST_F(Cli, InitDemoNeverOverwrites) {
  const auto r = RunModora({"init-demo", "--data", data()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("already holds a store")) << r.err.toStdString();
}

TEST_F(Cli, Started) {
  struct Case {
    QStringList args;
    int exit;
    QString out;
  };
  const Case cases[] = {
      {{"--account", "001"}, 0, "FA,GL\n"},
      {{"--account", "003"}, 0, "GL,IA\n"},
      {{"--account", "999"}, 1, ""},
      {{"--account", "0'1"}, 1, ""},
      {{}, 2, ""},
      {{"--account", "001", "--older"}, 2, ""},
      {{"--account", "001", "--bogus"}, 2, ""},
  };
  for (const Case& c : cases) {
    const auto r = RunModora(QStringList{"started", "--data", data()} + c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
  }
  const auto missing = RunModora({"started", "--data", data() + "/nope", "--account", "001"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err.count('\n'), 1) << missing.err.toStdString();  // one message
}

// The list leaves out by design a calendar year whose account database does
// not exist: the list is complete. One that stopped part-way is not.
TEST(CliList, ExitsZeroForACompleteListOnly) {
  struct Case {
    const char* name;
    QString database;  // where `sql` runs
    QString sql;
    int exit;
    int rows;  // of `list --json`
  } const cases[] = {
      {"a calendar year without its account database", "KLSystem",
       "insert klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd,bIsDelete) "
       "values('001',2007,1,'2007-01-01','2007-01-31','0')",
       0, 42},
      {"the start table cannot be read", "KLSystem", "drop table klsystem..UA_Account_sub", 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::TempDir demo;
    ASSERT_EQ(RunModora({"init-demo", "--data", demo.path()}).exitCode, 0);
    {
      ado::Connection c;
      c.open("Provider=SQLite;Data Source=" + demo.path() + ";Initial Catalog=" + k.database);
      c.execute(k.sql);
    }
    const auto r =
        RunModora({"list", "--data", demo.path(), "--account", "001", "--json", "--lang", "en"});
    EXPECT_EQ(r.exitCode, k.exit) << r.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), k.rows)
        << r.out.toStdString();
  }
}

TEST_F(Cli, TraceWritesOneJsonObjectPerLine) {
  const auto r = RunModora({"started", "--data", data(), "--account", "001", "--trace", "-"});
  ASSERT_EQ(r.exitCode, 0);
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 3);
  // The first call asks whether the account set exists.
  EXPECT_EQ(
      lines[0],
      R"({"call":"sql","via":"connection","sql":"select count(*) from klsystem..UA_Account where cAcc_Id='001'"})");
  EXPECT_EQ(lines.last(), "FA,GL");
}

TEST_F(Cli, UsageErrors) {
  EXPECT_EQ(RunModora({"no-such-command"}).exitCode, 2);
  EXPECT_EQ(RunModora({"history"}).exitCode, 2);
  EXPECT_EQ(RunModora({"started", "--lang", "fr", "--account", "001"}).exitCode, 2);
  const auto help = RunModora({"started", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains("--account")) << help.out.toStdString();
  EXPECT_TRUE(RunModora({"--help"}).out.contains("init-demo"));
}

// cUser_Id is nvarchar(20): a longer id would fail on SQL Server halfway
// through a change, so it is refused before anything runs, in both languages.
TEST_F(Cli, AUserIdLongerThanItsColumnIsRefusedUpFront) {
  const QString longId(21, 'u');
  struct Case {
    QString lang;
    QString says;
  } const cases[] = {
      {"en", "The user id " + longId +
                 " is 21 characters long; the system database holds user ids of at most 20"},
      {"zh_CN", QString::fromUtf8("用户编号") + longId + QString::fromUtf8("长21个字符")},
  };
  for (const Case& c : cases) {
    const auto r =
        RunModora({"start", "--data", data(), "--lang", c.lang, "--user", longId, "--admin",
                   "--account", "001", "--subsystem", "AR", "--date", "2005-03-01"});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
  }
  // Twenty fits.
  EXPECT_EQ(RunModora({"started", "--data", data(), "--user", QString(20, 'u'), "--account", "001"})
                .exitCode,
            0);
}

}  // namespace
}  // namespace modora
