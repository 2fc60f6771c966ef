// Hostile and broken input through the command line, one table: codes and
// users with quotes, brackets, comment dashes, semicolons, XML specials,
// non-ASCII text, the empty text and 10,000 characters; dates that are empty,
// malformed, in no period or before the account set's start; stores with a
// database, table, column or procedure missing, a corrupt file, a read-only
// folder or a lock held by another process; a garbage connection text. Each
// ends with a message and status 1 (2 for wrong usage), never with a signal or
// a sanitizer's report, and every table of every database is as before.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <iostream>
#include <memory>

#include "StoreTables.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::ProcessResult;

// Breaks the store in `dir` before the run; what it returns is kept until the
// run has ended (a lock held, a permission to restore). An empty text means
// the case cannot be staged here, and says why.
using Setup = std::function<QString(const QString& dir, std::shared_ptr<void>& keep)>;

struct Hostile {
  QString what;
  QStringList args;  // "<dir>" stands for the store's folder
  int status;
  QString says;  // a pattern the error output matches
  Setup setup = {};
  bool sumsFirst = false;  // the setup holds a lock: sum the tables before it
  bool waitsLong = false;  // the run waits out a 30-second lock wait: ./x stress only
  bool readOnly = false;   // run on a read-only mount of the store (as root)
};

const QString kLong(10000, QChar('A'));
// Every command says so before anything else when the store cannot be opened.
const QString kNoConnection = QStringLiteral("cannot open the store: ");

QStringList Start(const QString& account, const QString& code, const QString& date) {
  return {"start", "--account", account, "--subsystem", code, "--date", date};
}

Setup Exec(const QString& database, const QString& sql) {
  return [database, sql](const QString& dir, std::shared_ptr<void>&) {
    test::StoreExec(dir, database, sql);
    return QString();
  };
}

Setup Remove(const QString& file) {
  return [file](const QString& dir, std::shared_ptr<void>&) {
    QFile::remove(dir + '/' + file);
    return QString();
  };
}

Setup Overwrite(const QString& file, const QByteArray& bytes, qint64 keep) {
  return [=](const QString& dir, std::shared_ptr<void>&) {
    QFile f(dir + '/' + file);
    if (keep >= 0) {
      f.resize(keep);
    } else if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      f.write(bytes);
    }
    return QString();
  };
}

// Another process's exclusive lock on one database file: this test's own connection.
Setup HoldExclusiveLock(const QString& file) {
  return [file](const QString& dir, std::shared_ptr<void>& keep) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dir + '/' + file).constData(), &db, SQLITE_OPEN_READWRITE,
                    nullptr);
    auto holder = std::shared_ptr<sqlite3>(db, [](sqlite3* d) {
      sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close_v2(d);
    });
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return QStringLiteral("cannot take the lock");
    keep = holder;
    return QString();
  };
}

// A folder whose files cannot be written. Permissions do not stop root, who
// gets the folder mounted read-only instead (RunReadOnly).
QString MakeReadOnly(const QString& dir, std::shared_ptr<void>& keep) {
  if (geteuid() == 0) return QString();
  const auto files = QDir(dir).entryList(QDir::Files);
  for (const QString& f : files)
    QFile(dir + '/' + f).setPermissions(QFile::ReadOwner | QFile::ReadGroup);
  QFile(dir).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  keep = std::shared_ptr<void>(nullptr, [dir, files](void*) {
    QFile(dir).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& f : files)
      QFile(dir + '/' + f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  });
  if (access(QFile::encodeName(dir + "/klsystem.db").constData(), W_OK) == 0)
    return QStringLiteral("file permissions do not stop this user");
  return QString();
}

// Runs modora in a mount namespace of its own in which `dir` is mounted
// read-only; the mount ends with the process. Exit 98 when this machine
// refuses the mount, 97 when the mount does not stop writes.
ProcessResult RunReadOnly(const QString& dir, const QStringList& args) {
  const QString script = QStringLiteral(
      "{ mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\" \"$0\"; } 2>/dev/null || "
      "exit 98; "
      "touch \"$0/.probe\" 2>/dev/null && exit 97; exec \"$@\"");
  return test::RunProcess(
      QStringLiteral("/usr/bin/unshare"),
      QStringList{"-m", "sh", "-c", script, dir, QStringLiteral(MODORA_BINARY)} + args);
}

std::vector<Hostile> Cases() {
  const QString refused = "Only an administrator can start or cancel subsystems";
  const QString noAccount = "There is no account set .* in this store";
  const QString noRow = "is not listed for account set";
  const QString noPeriod = "No accounting year and month correspond to the chosen date";
  const QString noDate = "is not a date \\(YYYY-MM-DD\\)";
  return {
      // Account set codes.
      {"account with a quote", {"list", "--account", "0'1"}, 1, noAccount},
      {"account with quote and comment", Start("001'--", "AR", "2005-03-01"), 1, noAccount},
      {"account ]", {"list", "--account", "]"}, 1, noAccount},
      {"account 001]", Start("001]", "AR", "2005-03-01"), 1, noAccount},
      {"account --", {"list", "--account=--"}, 1, noAccount},
      {"account with a statement", Start("001;delete from UA_Account_sub", "AR", "2005-03-01"), 1,
       noAccount},
      {"account <&>", {"list", "--account", "<&>"}, 1, noAccount},
      {"account with XML", Start("001<x>&amp;", "AR", "2005-03-01"), 1, noAccount},
      {"account non-ASCII", {"list", "--account", "账套"}, 1, noAccount},
      {"account empty", {"list", "--account="}, 1, noAccount},
      {"account 10,000 characters", Start(kLong, "AR", "2005-03-01"), 1, noAccount},
      // A read: it answers for the text as given, nothing more.
      {"history of a hostile account",
       {"history", "--account", "001' or '1'='1"},
       1,
       noAccount},
      // Subsystem codes.
      {"subsystem with a quote", Start("001", "A'R", "2005-03-01"), 1, noRow},
      {"subsystem with quote and comment",
       {"cancel", "--account", "001", "--subsystem", "FA'--"},
       1,
       noRow},
      {"subsystem ]", Start("001", "]", "2005-03-01"), 1, noRow},
      {"subsystem --",
       {"start", "--account", "001", "--subsystem=--", "--date", "2005-03-01"},
       1,
       noRow},
      {"subsystem with a statement",
       {"cancel", "--account", "001", "--subsystem", "FA;delete from GL_mend"},
       1,
       noRow},
      {"subsystem <AR>", Start("001", "<AR>", "2005-03-01"), 1, noRow},
      {"subsystem A&R",
       {"redate", "--account", "001", "--subsystem", "A&R", "--date", "2005-03-01"},
       1,
       noRow},
      {"subsystem non-ASCII", Start("001", "总账", "2005-03-01"), 1, noRow},
      {"subsystem empty", Start("001", "", "2005-03-01"), 1, noRow},
      {"subsystem 10,000 characters", Start("001", kLong, "2005-03-01"), 1, noRow},
      // Users: naming one needs --admin; none of these is an administrator.
      {"user with a quote", Start("001", "AR", "2005-03-01") + QStringList{"--user", "ad'min"}, 1,
       refused},
      {"user ]", Start("001", "AR", "2005-03-01") + QStringList{"--user", "]"}, 1, refused},
      {"user with a statement",
       Start("001", "AR", "2005-03-01") + QStringList{"--user", "x';delete UA_User--"}, 1, refused},
      // Longer than cUser_Id: refused before anything runs.
      {"user longer than its column",
       Start("001", "AR", "2005-03-01") + QStringList{"--user", "x';delete from UA_User;--"}, 2,
       "characters long"},
      {"user <admin>&", Start("001", "AR", "2005-03-01") + QStringList{"--user", "<admin>&"}, 1,
       refused},
      {"user non-ASCII", Start("001", "AR", "2005-03-01") + QStringList{"--user", "管理员"}, 1,
       refused},
      {"user empty", Start("001", "AR", "2005-03-01") + QStringList{"--user="}, 1, refused},
      {"user 10,000 characters", Start("001", "AR", "2005-03-01") + QStringList{"--user", kLong}, 2,
       "characters long"},
      // Dates.
      // A text that is no date is a usage error; a real date outside every
      // period is the console's refusal.
      {"date empty", Start("001", "AR", ""), 2, noDate},
      {"date 2005-13-45", Start("001", "AR", "2005-13-45"), 2, noDate},
      {"date not a date", Start("001", "AR", "abc"), 2, noDate},
      {"date with a statement", Start("001", "AR", "2005-03-01' or '1'='1"), 2, noDate},
      {"date <2005>&",
       {"redate", "--account", "001", "--subsystem", "FA", "--date", "<2005>&"},
       2,
       noDate},
      {"date in no period", Start("001", "AR", "1999-06-01"), 1, noPeriod},
      {"date 10,000 characters", Start("001", "AR", kLong), 2, noDate},
      {"date before the account set's start", Start("001", "AR", "2005-03-01"), 1,
       "must not be earlier than the start period of the account set",
       Exec("klsystem", "update UA_Account set iMonth=6 where cAcc_Id='001'")},
      {"year with a quote (older build)",
       {"start", "--older", "--account", "003", "--year", "2005'", "--subsystem", "GX", "--date",
        "2005-04-01", "--yes"},
       1,
       "Cannot open database \"KLDATA_003_2005'\""},
      // Broken stores.
      {"account database of the year missing", Start("001", "AR", "2005-03-01"), 1,
       "There is no year database for the chosen start date", Remove("KLDATA_001_2005.db")},
      {"month-end table missing", Start("001", "AR", "2005-03-01"), 1,
       "error occurred while reading the closed months",
       Exec("KLDATA_001_2005", "drop table GL_mend")},
      {"parameter table missing", Start("001", "AR", "2005-03-01"), 1,
       "(?i)no such table: kldata_001_2005.accinformation",
       Exec("KLDATA_001_2005", "drop table AccInformation")},
      {"start table missing",
       {"list", "--account", "001"},
       1,
       "no such table: main.UA_Account_sub",
       Exec("klsystem", "drop table UA_Account_sub")},
      {"start table without its user column", Start("001", "AR", "2005-03-01"), 1, "cUser_Id",
       Exec("klsystem", "alter table UA_Account_sub drop column cUser_Id")},
      {"parameter table without its value column", Start("001", "AR", "2005-03-01"), 1,
       "cValue|cvalue", Exec("KLDATA_001_2005", "alter table AccInformation drop column cValue")},
      {"procedure's table missing", Start("001", "AR", "2005-03-01"), 1,
       "An error occurred while checking whether the subsystem holds data",
       Exec("KLDATA_001_2005", "drop table GL_accvouch")},
      {"system database corrupt",
       {"list", "--account", "001"},
       1,
       kNoConnection,
       Overwrite("klsystem.db", QByteArray(4096, '\x5a'), -1)},
      {"account database cut short", Start("001", "AR", "2005-03-01"), 1,
       "An error occurred while checking whether the account set is a group edition",
       Overwrite("KLDATA_001_2005.db", {}, 3000)},
      {"system database empty",
       {"list", "--account", "001"},
       1,
       "cannot open the store: no such table",
       Overwrite("klsystem.db", {}, 0)},
      {"read-only store folder", Start("001", "AR", "2005-03-01"), 1,
       "The subsystem starts cannot be locked for this change: attempt to write a readonly "
       "database",
       MakeReadOnly, false, false, true},
      {"store locked by another process",
       {"start", "--conn",
        "Provider=SQLite;Data Source=<dir>;Initial Catalog=KLSystem;Connect Timeout=1", "--account",
        "001", "--subsystem", "AR", "--date", "2005-03-01"},
       1,
       kNoConnection,
       HoldExclusiveLock("klsystem.db"),
       true},
      // The cancel clears the later year 2006 too: held by another process,
      // that year stops the cancel (skipped, it would stay started).
      {"later year locked by another process",
       {"cancel", "--conn",
        "Provider=SQLite;Data Source=<dir>;Initial Catalog=KLSystem;Connect Timeout=1", "--account",
        "001", "--subsystem", "FA"},
       1,
       "database is locked",
       HoldExclusiveLock("KLDATA_001_2006.db"),
       true,
       true},
      // Connection texts and options.
      {"garbage connection text",
       {"list", "--account", "001", "--conn", "garbage;;=='"},
       1,
       kNoConnection},
      {"connection text to a missing folder",
       {"list", "--account", "001", "--conn",
        "Provider=SQLite;Data Source=/nonexistent/x;Initial Catalog=KLSystem"},
       1,
       kNoConnection},
      {"connection text with an odd catalogue",
       {"list", "--account", "001", "--conn",
        "Provider=SQLite;Data Source=<dir>;Initial Catalog=klsystem' --"},
       1,
       kNoConnection},
      {"ODBC driver that does not exist",
       {"list", "--account", "001", "--conn", "Driver={No Such Driver};Server=127.0.0.1"},
       1,
       kNoConnection},
      {"data folder missing",
       {"list", "--account", "001", "--data", "/nonexistent/store"},
       1,
       kNoConnection},
      {"trace file in a missing folder",
       {"list", "--account", "001", "--trace", "/nonexistent/dir/trace"},
       1,
       "cannot open the trace file /nonexistent/dir/trace"},
      {"language unknown", {"list", "--account", "001", "--lang", "xx'"}, 2, "--lang"},
      {"command unknown", {"begin';--"}, 2, "unknown command"},
      {"subsystem not given",
       {"start", "--account", "001", "--date", "2005-03-01"},
       2,
       "--subsystem"},
      {"date not given", {"start", "--account", "001", "--subsystem", "AR"}, 2, "--date"},
      {"stray argument", {"list", "--account", "001", "; rm -rf /"}, 2, "unexpected argument"},
  };
}

TEST(HostileInput, EveryCaseEndsWithAMessageAndStatusAndWritesNothing) {
  const std::vector<Hostile> cases = Cases();
  ASSERT_GE(cases.size(), 40u);
  int ran = 0, skipped = 0;
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what.toStdString());
    if (c.waitsLong && !test::StressRun()) {
      std::cout << "[ skipped  ] " << c.what.toStdString()
                << ": waits 30 seconds for a lock, run by ./x stress\n";
      ++skipped;
      continue;
    }
    test::TempDir dir;
    test::CopyStore(test::DemoTemplate(), dir.path());
    std::shared_ptr<void> keep;
    test::TableSums before;
    if (c.sumsFirst) before = test::StoreTableSums(dir.path(), test::AllOfIt());
    if (c.setup) {
      const QString why = c.setup(dir.path(), keep);
      if (!why.isEmpty()) {
        std::cout << "[ skipped  ] " << c.what.toStdString() << ": " << why.toStdString() << '\n';
        ++skipped;
        continue;
      }
    }
    if (!c.sumsFirst) before = test::StoreTableSums(dir.path(), test::AllOfIt());
    QStringList args;
    for (const QString& a : c.args) args << QString(a).replace("<dir>", dir.path());
    if (!args.contains("--conn") && !args.contains("--data")) args << "--data" << dir.path();
    if (args.filter(QRegularExpression("^--lang")).isEmpty())
      args << "--lang"
           << "en";
    if (!args.contains("--yes")) args << "--yes";
    if (args.filter(QRegularExpression("^--user")).isEmpty())
      args << "--user"
           << "admin";
    const ProcessResult r =
        c.readOnly && geteuid() == 0 ? RunReadOnly(dir.path(), args) : test::RunModoraEnv(args, {});
    keep.reset();
    if (c.readOnly && (r.exitCode == 97 || r.exitCode == 98 || r.err.startsWith("unshare:"))) {
      std::cout
          << "[ skipped  ] " << c.what.toStdString()
          << ": running as root, and this machine gives no read-only mount to stop root's writes\n";
      ++skipped;
      continue;
    }
    ++ran;
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(test::ReportsFault(r)) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, c.status) << r.out.left(300).toStdString() << "\n"
                                    << r.err.left(600).toStdString();
    EXPECT_TRUE((r.err + r.out).contains(QRegularExpression(c.says)))
        << "says: " << r.err.left(600).toStdString();
    // A lock that was never taken is not reported as one left behind.
    EXPECT_FALSE(r.err.contains("could not be given back")) << r.err.toStdString();
    const test::TableSums after = test::StoreTableSums(dir.path(), test::AllOfIt());
    EXPECT_TRUE(after == before) << "changed: "
                                 << test::DifferingTables(before, after).join(", ").toStdString();
  }
  std::cout << "[ figures  ] hostile inputs: " << cases.size() << " cases, " << ran << " run, "
            << skipped << " skipped\n";
}

}  // namespace
}  // namespace modora
