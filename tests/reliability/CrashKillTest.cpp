// The modora program is killed (SIGKILL) at every file-system write, sync,
// truncate and delete of a run that writes a change: a start, a cancel that
// also clears a later year, and the conversion. The kill shim counts every
// operation of the whole run, so the kill points cover taking the start-table
// lock, the change's commit, the receivables audit row written after it and
// giving the lock back.
//
// How a killed run is judged, after reopening the store as the next user would:
// - every table of every database except the host's own bookkeeping holds
//   exactly the rows of the store before the run or exactly those after an
//   unkilled run (per-table checksums);
// - the audit trail holds the change's row exactly when the change is there
//   (the receivables start's own "ar-start" row, written after the change by
//   design, may be missing);
// - a lock row left by the killed process does not block: the next change
//   goes through at once (the host takes over a dead process's lock on the
//   same workstation).
// `./x test` tries every 7th kill point (every 11th of the conversion's),
// `./x stress` every one.
#include <gtest/gtest.h>

#include <QFile>
#include <iostream>

#include "StoreTables.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::ProcessResult;
using test::TableSums;

QStringList Common(const QString& dir) {
  return {"--data", dir, "--lang", "en", "--user", "admin", "--yes"};
}

struct Scenario {
  const char* name;
  QStringList change;    // the command killed in the middle
  QStringList nextDone;  // a change that must go through once the change is in
  int sample;            // ./x test tries every sample-th kill point
};

const Scenario kScenarios[] = {
    {"start",
     {"start", "--account", "001", "--subsystem", "AR", "--date", "2005-03-01"},
     {"redate", "--account", "001", "--subsystem", "AR", "--date", "2005-04-01"},
     7},
    {"cancel with a later year",
     {"cancel", "--account", "001", "--subsystem", "FA"},
     {"start", "--account", "001", "--subsystem", "FA", "--date", "2005-03-01"},
     7},
    {"conversion",
     {"start", "--older", "--account", "003", "--year", "2005", "--subsystem", "GX", "--date",
      "2005-04-01"},
     {"start", "--account", "001", "--subsystem", "AR", "--date", "2005-03-01"},
     11},
};

// The data tables: everything but the lock and the audit trail.
TableSums DataSums(const QString& dir) {
  test::SumOptions o = test::HostBookkeeping();
  o.skipTables << QStringLiteral("modora_audittrail");
  return test::StoreTableSums(dir, o);
}

QStringList Audit(const QString& dir) {
  return test::StoreRows(
      dir, "klsystem",
      "select cAcc_Id,cSub_Id,cAction,cPeriod,cUser_Id from Modora_AuditTrail order by iId");
}

int OperationsOf(const QStringList& args) {
  test::TempDir count;
  const QString file = count.file("count");
  const ProcessResult r = test::RunModoraEnv(
      args, {"LD_PRELOAD=" MODORA_KILL_SHIM, "MODORA_KILL_COUNT=" + file,
             "ASAN_OPTIONS=" + qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
}

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class CrashKill : public ::testing::TestWithParam<Scenario> {};

TEST_P(CrashKill, EveryKillPointLeavesAllOrNothingAndTheStoreTakesTheNextChange) {
  const Scenario& s = GetParam();
  const QString& demo = test::DemoTemplate();
  const TableSums before = DataSums(demo);
  const QStringList auditBefore = Audit(demo);

  // The change without a kill: the state after it, and how many operations it makes.
  test::TempDir ref;
  test::CopyStore(demo, ref.path());
  const int operations = OperationsOf(s.change + Common(ref.path()));
  const TableSums after = DataSums(ref.path());
  const QStringList auditAfter = Audit(ref.path());
  ASSERT_FALSE(after == before) << "the change changed nothing";
  ASSERT_GT(auditAfter.size(), auditBefore.size());
  QStringList auditAfterMain = auditAfter;  // without the rows written after the commit
  while (auditAfterMain.size() > auditBefore.size() + 1 &&
         auditAfterMain.last().contains("|ar-start|"))
    auditAfterMain.removeLast();
  ASSERT_GT(operations, 10);

  // Counted back from the last operation, so that a sample holds the commit's
  // end too; the first operation and one past the last (no kill) always.
  std::vector<int> points{operations + 1};
  for (int at = operations; at >= 1; at -= test::StressRun() ? 1 : s.sample) points.push_back(at);
  if (points.back() != 1) points.push_back(1);
  int tried = 0, killed = 0, none = 0, all = 0;
  for (const int at : points) {
    SCOPED_TRACE(testing::Message() << s.name << ", kill point " << at << " of " << operations);
    test::TempDir run;
    test::CopyStore(demo, run.path());
    const ProcessResult r = test::RunModoraKilledAt(s.change + Common(run.path()), at);
    ++tried;
    if (r.signal == SIGKILL) {
      ++killed;
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
      EXPECT_FALSE(test::ReportsFault(r)) << r.err.toStdString();
    }

    const TableSums now = DataSums(run.path());
    const QStringList audit = Audit(run.path());
    const bool isNone = now == before;
    const bool isAll = now == after;
    EXPECT_TRUE(isNone || isAll) << "half a change: tables differing from before "
                                 << test::DifferingTables(before, now).join(", ").toStdString()
                                 << "; from after "
                                 << test::DifferingTables(after, now).join(", ").toStdString();
    if (isNone) {
      ++none;
      EXPECT_EQ(audit, auditBefore);
    }
    if (isAll) {
      ++all;
      EXPECT_TRUE(audit == auditAfter || audit == auditAfterMain) << audit.join("\n").toStdString();
    }
    if (r.signal != SIGKILL) {
      EXPECT_TRUE(isAll);
    }

    // The store takes the next change at once, whatever lock the kill left.
    const QStringList next = isNone ? s.change : s.nextDone;
    const ProcessResult n = test::RunModoraEnv(next + Common(run.path()), {});
    EXPECT_EQ(n.exitCode, 0) << "the next change was refused: " << n.err.toStdString();
    if (isNone) {
      EXPECT_TRUE(DataSums(run.path()) == after) << "the change again did not give the same tables";
    }
    EXPECT_TRUE(test::StoreRows(run.path(), "klsystem", "select cTable from Modora_Lock").isEmpty())
        << "a lock outlived the next change";
    if (HasFailure()) break;  // one clear failure, not a hundred
  }
  std::cout << "[ figures  ] kill points " << s.name << ": operations " << operations << ", tried "
            << tried << ", killed " << killed << ", survived " << (HasFailure() ? 0 : tried)
            << " (none " << none << ", all " << all << ")\n";
  EXPECT_GT(killed, 0);
  EXPECT_GT(none, 0);
  EXPECT_GT(all, 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, CrashKill, ::testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace modora
