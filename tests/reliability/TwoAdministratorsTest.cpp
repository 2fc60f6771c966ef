// Two administrators on one store: two loops run the modora program at the
// same time, each a seeded mix of starts, re-dates and cancels of AR, AP, FA
// and WA in account set 001; one run of the first loop is killed (SIGKILL) in
// the middle of its work. Then:
// - every run ended with status 0, or 1 with a message (the lock's refusal, a
//   rule's, or that the subsystem was changed after its list was read), never
//   a crash;
// - no lock is left behind: the survivor carried on at once, and at the end
//   the lock table is empty;
// - every committed change left exactly one audit row, and replaying the
//   audit trail's changes one after another on a fresh copy of the store gives
//   exactly the final tables.
// `./x test` runs 2 x 25 operations, `./x stress` 2 x 500.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>
#include <random>
#include <thread>

#include "ConsoleRun.h"
#include "StoreTables.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::ProcessResult;

struct Op {
  QString action;  // start, redate, cancel
  QString code;
  QString date;  // for start and redate
  QString user;
  bool killed = false;
  ProcessResult result;
};

QStringList Args(const Op& op, const QString& dir) {
  QStringList a{op.action, "--account", "001",    "--subsystem", op.code,   "--data", dir,
                "--lang",  "en",        "--user", op.user,       "--admin", "--yes"};
  if (op.action != "cancel") a << "--date" << op.date;
  return a;
}

std::vector<Op> Plan(unsigned seed, int count, const QString& user) {
  static const char* const kActions[] = {"start", "redate", "cancel"};
  static const char* const kCodes[] = {"AR", "AP", "FA", "WA"};
  static const char* const kDates[] = {"2005-03-01", "2005-04-01", "2005-05-01", "2005-06-01"};
  std::mt19937 rng(seed);
  std::vector<Op> ops;
  for (int i = 0; i < count; ++i) {
    Op op;
    op.action = kActions[rng() % 3];
    op.code = kCodes[rng() % 4];
    op.date = kDates[rng() % 4];
    op.user = user;
    ops.push_back(op);
  }
  return ops;
}

struct AuditRow {
  QString user, code, action, period;
};

std::vector<AuditRow> Changes(const QString& dir) {
  std::vector<AuditRow> rows;
  for (const QString& line : test::StoreRows(
           dir, "klsystem",
           "select cUser_Id,cSub_Id,cAction,cPeriod from Modora_AuditTrail where cAcc_Id='001' and "
           "cAction in ('start','re-date','cancel') order by iId")) {
    const QStringList f = line.split('|');
    rows.push_back({f[0], f[1], f[2], f[3]});
  }
  return rows;
}

test::TableSums DataSums(const QString& dir) {
  test::SumOptions o = test::HostBookkeeping();
  o.skipTables << "modora_audittrail";
  return test::StoreTableSums(dir, o);
}

TEST(TwoAdministrators, ConcurrentChangesCommitWholeOrAreRefusedAndReplayToTheFinalState) {
  const int perLoop = test::StressRun() ? 500 : 25;
  test::TempDir store;
  test::CopyStore(test::DemoTemplate(), store.path());
  const auto before = Changes(store.path());

  std::vector<Op> a = Plan(20051, perLoop, "admin");
  std::vector<Op> b = Plan(20052, perLoop, "demo");
  const size_t killAt = a.size() / 2;
  // Half-way through the first loop a run is killed in the middle of its
  // work: after it took the lock, before it gave it back. A start or cancel
  // refused before it takes the lock (already started, not started) writes
  // nothing and dies of nothing; then the other one is tried, and so on.
  a[killAt].killed = true;

  const auto loop = [&store](const std::vector<Op>& plan, std::vector<Op>& done) {
    for (const Op& planned : plan) {
      if (!planned.killed) {
        done.push_back(planned);
        done.back().result = test::RunModoraEnv(Args(planned, store.path()), {});
        continue;
      }
      for (int attempt = 0; attempt < 8; ++attempt) {
        Op op{attempt % 2 == 0 ? "start" : "cancel", "WA", "2005-04-01", planned.user, true, {}};
        op.result = test::RunModoraKilledAt(Args(op, store.path()), 40);
        op.killed = op.result.signal == SIGKILL;
        done.push_back(op);
        if (op.killed) break;
      }
    }
  };
  std::vector<Op> doneA, doneB;
  std::thread first(loop, std::cref(a), std::ref(doneA));
  std::thread second(loop, std::cref(b), std::ref(doneB));
  first.join();
  second.join();

  int committed = 0, lockRefused = 0, staleRefused = 0, ruleRefused = 0;
  bool killedForReal = false;
  for (const std::vector<Op>* ops : {&doneA, &doneB}) {
    for (const Op& op : *ops) {
      const ProcessResult& r = op.result;
      SCOPED_TRACE((op.user + " " + op.action + " " + op.code + " " + op.date).toStdString());
      if (op.killed) {
        killedForReal = true;
        continue;
      }
      EXPECT_FALSE(test::ReportsFault(r)) << r.err.toStdString();
      if (r.exitCode == 0) {
        ++committed;
      } else {
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << "refused without a word";
        if (r.err.contains("has been changing the subsystem starts since") ||
            r.err.contains("The subsystem starts cannot be locked"))
          ++lockRefused;
        else if (r.err.contains("was changed by someone else meanwhile"))
          ++staleRefused;
        else
          ++ruleRefused;
      }
    }
  }
  EXPECT_TRUE(killedForReal) << "no run could be killed in the middle of its work";
  EXPECT_TRUE(test::StoreRows(store.path(), "klsystem", "select * from Modora_Lock").isEmpty())
      << "a lock was left behind";

  // One audit row per committed change; the killed run's change is there whole or not at all.
  const auto changes = Changes(store.path());
  const int logged = static_cast<int>(changes.size() - before.size());
  EXPECT_TRUE(logged == committed || logged == committed + 1)
      << logged << " audit rows, " << committed << " commits";

  // Replaying what the audit trail says was committed gives the same tables.
  test::TempDir replay;
  test::CopyStore(test::DemoTemplate(), replay.path());
  for (size_t i = before.size(); i < changes.size(); ++i) {
    const AuditRow& c = changes[i];
    Op op{c.action == "re-date" ? "redate" : c.action, c.code, c.period + "-01", c.user, false, {}};
    const ProcessResult r = test::RunModoraEnv(Args(op, replay.path()), {});
    ASSERT_EQ(r.exitCode, 0) << "replaying change " << i << ": " << r.err.toStdString();
  }
  const auto expected = DataSums(replay.path());
  const auto actual = DataSums(store.path());
  EXPECT_TRUE(actual == expected)
      << "differ: " << test::DifferingTables(expected, actual).join(", ").toStdString();

  std::cout << "[ figures  ] two administrators: " << doneA.size() + doneB.size() << " runs, "
            << committed << " committed, " << lockRefused << " refused by the lock, "
            << staleRefused << " refused as changed meanwhile, " << ruleRefused
            << " refused by a rule, 1 killed ("
            << (logged == committed + 1 ? "its change committed" : "its change not committed")
            << ")\n";
  EXPECT_GT(committed, perLoop / 5);
}

// The console reads its list; another administrator then starts or cancels a
// subsystem before this one acts on it. The action is judged against what the
// database holds under the lock: the list is read again and nothing is
// written, where before a start went over the other's start and a cancel
// cancelled what was no longer started (logged as a cancel of nothing).
TEST(TwoAdministrators, AChangeMadeAfterTheListWasReadIsNotActedOnBlindly) {
  enum class Act { kTick, kDoubleClick };
  struct Case {
    const char* what;
    QStringList other;  // what the other administrator does meanwhile
    QString code;
    QString date;
    Act act;
    QString finalRow;  // "code|period" in the list read again
  } const cases[] = {
      {"start over a start made meanwhile",
       {"start", "--subsystem", "AR", "--date", "2005-05-01"},
       "AR",
       "2005-03-01",
       Act::kTick,
       "AR|2005-05"},
      {"cancel of a cancel made meanwhile",
       {"cancel", "--subsystem", "FA"},
       "FA",
       "",
       Act::kTick,
       "FA|"},
      {"re-date of a cancel made meanwhile",
       {"cancel", "--subsystem", "FA"},
       "FA",
       "2005-04-01",
       Act::kDoubleClick,
       "FA|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::CopyStore(test::DemoTemplate(), dir.path());
    const auto before = Changes(dir.path());
    test::FaultPlan plan;
    const test::Outcome out =
        test::RunConsole(dir.path(), "001", c.date, plan, [&](console::MemoryConsoleView& view) {
          const ProcessResult other = test::RunModoraEnv(
              c.other + QStringList{"--account", "001", "--data", dir.path(), "--lang", "en",
                                    "--user", "demo", "--admin", "--yes"},
              {});
          EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
          const int row = test::RowOf(view, c.code);
          if (c.act == Act::kTick)
            view.tick(row);
          else
            view.doubleClick(row);
        });
    EXPECT_EQ(plan.addInDiffDBCalls, 0) << "written over the other administrator's change";
    EXPECT_TRUE(out.rows.contains(c.finalRow)) << out.rows.join(" ").toStdString();
    EXPECT_EQ(Changes(dir.path()).size(), before.size() + 1);  // the other's change only
  }
}

}  // namespace
}  // namespace modora
