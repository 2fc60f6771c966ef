// The start-table lock keeps two administrators apart: one holder at a time,
// given back only by its holder, taken over only when stale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/services/HostLogin.h"
#include "app/services/HostPub.h"
#include "app/services/StartTableLock.h"

#include <modora/ado/ConnectionText.h>
#include <modora/entry/MessageCatalogue.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <thread>

#include "host/HostFixtures.h"
#include "support/QtPrinters.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using entry::MessageCatalogue;
using test::TestStore;
using ::testing::HasSubstr;

// Every trace line for the lock is compared against this name (see the `table` check below), so it
// must match what `lock()` passes.
const QString kTable = QStringLiteral("ua_account_sub");

// One administrator: a login, a workstation, a HostPub, and what they were shown.
struct Admin {
  // Each administrator gets a login of their own on the shared store, with the user name in its
  // first two fields. They also get an English catalogue and a lock with their workstation and
  // token. The lock goes stale after 30 minutes, reads the fixture's clock, and takes an optional
  // predicate that says whether a process is alive.
  Admin(TestStore& store, const QString& user, const QString& workstation, const QString& token,
        std::function<QDateTime()> clock, std::function<bool(qint64, qint64)> alive = {})
      : login(std::make_shared<app::HostLogin>(
            app::HostLogin::Values{user, user, store.connectionText(), true, {}, {}})),
        pub(MessageCatalogue::load(MessageCatalogue::Language::English), presenter, trace.trace(),
            login,
            app::StartTableLock({workstation, token},
                                {std::chrono::minutes(30), clock, std::move(alive)})) {}

  // `IsLockFun` answers true when the change is refused (held by someone else, or the lock cannot
  // be read) and false when the lock was taken or given back; mode 2 takes it and -2 gives it
  // back.
  bool lock(int mode) {
    std::shared_ptr<host::IClsCommon> srv;  // the lock does not use the caller's service
    return pub.IsLockFun(srv, login, kTable, mode);
  }

  // The declaration order matters: `pub` is built last because it takes references to `presenter`
  // and `trace` and a copy of `login`.
  host::LoginRef login;
  test::ScriptedPresenter presenter;
  test::TraceCapture trace;
  app::HostPub pub;
};

// Every test gets a fresh store. All Admins share one clock, so moving `now_` ages every lock at
// once.
class StartTableLockTest : public ::testing::Test {
 protected:
  // Returns one `user|workstation` line per lock row, and an empty string when nobody holds the
  // lock.
  QString holder() {
    return test::Snapshot(store_, "select cUser_Id, cComputer from klsystem..Modora_Lock");
  }

  TestStore store_;
  // The start time that a refusal must quote back as the moment the lock was taken.
  QDateTime now_{QDate(2005, 3, 1), QTime(9, 0)};
  // Reads `now_` on each call rather than copying it, so a later assignment to `now_` is seen by
  // every lock.
  std::function<QDateTime()> clock_ = [this] { return now_; };
};

TEST_F(StartTableLockTest, OneHolderAtATimeAndOnlyTheHolderGivesItBack) {
  Admin alice(store_, "alice", "WS-A", "100:a", clock_);
  Admin bob(store_, "bob", "WS-B", "200:b", clock_);

  EXPECT_FALSE(alice.lock(2));  // free: taken
  EXPECT_EQ(holder(), "alice|WS-A");
  EXPECT_TRUE(alice.presenter.shown.empty());

  // True means refused. The box must name the holder, the holder's workstation and when the lock
  // was taken.
  EXPECT_TRUE(bob.lock(2));  // held: refused, and told by whom
  ASSERT_EQ(bob.presenter.shown.size(), 1u);
  EXPECT_THAT(bob.presenter.shown[0].text.toStdString(), HasSubstr("alice"));
  EXPECT_THAT(bob.presenter.shown[0].text.toStdString(), HasSubstr("WS-A"));
  EXPECT_THAT(bob.presenter.shown[0].text.toStdString(), HasSubstr("2005-03-01 09:00:00"));

  // A release by someone who does not hold the lock reports no refusal and shows no box, but it
  // leaves the holder's row in place.
  EXPECT_FALSE(bob.lock(-2));  // not his to give back
  EXPECT_EQ(holder(), "alice|WS-A");
  EXPECT_TRUE(bob.lock(2));

  // Taking the lock again while already holding it succeeds silently, and one release then empties
  // the table.
  EXPECT_FALSE(alice.lock(2));  // the holder may take it again
  EXPECT_FALSE(alice.lock(-2));
  EXPECT_EQ(holder(), "");
  EXPECT_FALSE(bob.lock(2));
  EXPECT_EQ(holder(), "bob|WS-B");

  // The trace tells each call and its answer.
  const auto lines = bob.trace.calls("IsLockFun");
  // Bob's four calls, in order: refused, a release that did nothing, refused again, then taken.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].value("mode").toInt(), 2);
  EXPECT_EQ(lines[0].value("table").toString(), kTable);
  EXPECT_EQ(lines[0].value("result"), QJsonValue(true));
  EXPECT_EQ(lines[0].value("holder").toString(), "alice");
  EXPECT_EQ(lines[0].value("workstation").toString(), "WS-A");
  EXPECT_EQ(lines[1].value("mode").toInt(), -2);
  EXPECT_EQ(lines[3].value("result"), QJsonValue(false));
  // Only the two refused takes at the first and third calls produced a box; the release showed
  // nothing.
  EXPECT_EQ(bob.trace.calls("ShowMsg").size(), 2u);  // the two refusals
}

// The lock goes stale after 30 minutes: at 29 it is still held, at 31 it is taken over. The
// boundary at exactly 30 is not checked here.
TEST_F(StartTableLockTest, AStaleLockIsTakenOver) {
  Admin alice(store_, "alice", "WS-A", "100:a", clock_);
  Admin bob(store_, "bob", "WS-B", "200:b", clock_);
  ASSERT_FALSE(alice.lock(2));

  now_ = now_.addSecs(29 * 60);
  EXPECT_TRUE(bob.lock(2));  // 29 minutes old: still held
  now_ = now_.addSecs(2 * 60);
  EXPECT_FALSE(bob.lock(2));  // 31 minutes old: stale, taken over
  EXPECT_EQ(holder(), "bob|WS-B");
  // The release from alice finds bob's row, not hers, so it leaves it alone. Her next take is
  // refused like anyone else's.
  EXPECT_FALSE(alice.lock(-2));  // alice's late release leaves bob's lock alone
  EXPECT_EQ(holder(), "bob|WS-B");
  EXPECT_TRUE(alice.lock(2));
}

// The token's first field is the process id. The predicate ignores its second argument, so only
// pid 5 counts as alive.
TEST_F(StartTableLockTest, ALockLeftByAnEndedProcessOfThisWorkstationIsTakenOver) {
  const auto onlyPid5Lives = [](qint64 pid, qint64) { return pid == 5; };
  for (const auto& [token, takenOver] : {std::pair{"5:old", false}, std::pair{"6:old", true}}) {
    Admin before(store_, "alice", "WS-A", token, clock_);
    ASSERT_FALSE(before.lock(2));
    // The later host writes its workstation in lower case and is still treated as the same
    // workstation. Only it gets the predicate.
    Admin after(store_, "alice", "ws-a", "7:new", clock_, onlyPid5Lives);
    // For token 5 the holder lives, so the lock is refused (true). For token 6 the holder has
    // ended, so the lock is taken over (false).
    EXPECT_EQ(after.lock(2), !takenOver) << token;
    // On another workstation the process cannot be judged: the lock stays held.
    Admin elsewhere(store_, "carol", "WS-C", "6:new", clock_, onlyPid5Lives);
    // Whether or not the takeover happened, a row for alice remains, and a host on WS-C cannot
    // judge its process.
    EXPECT_TRUE(elsewhere.lock(2));
    // Empties the lock table so the next token starts from a free lock.
    store_.exec("delete from klsystem..Modora_Lock");
  }
}

// A killed holder that is still a zombie, or whose id now belongs to another
// process, holds nothing; a token without a start time (older hosts) is judged
// by the id alone.
TEST_F(StartTableLockTest, AZombieOrAReusedProcessIdHoldsNothing) {
  // The child exits at once and is not reaped yet, so it stays a zombie under its own id.
  const pid_t zombie = ::fork();
  if (zombie == 0) ::_exit(0);
  // This child sleeps in `pause()` until it is killed at the end, giving a process that really
  // runs.
  const pid_t living = ::fork();
  if (living == 0) {
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(zombie, 0);
  ASSERT_GT(living, 0);
  // `WNOWAIT` waits for the exit but leaves the child unreaped, so its id cannot be reused while
  // the cases run.
  siginfo_t info{};  // wait until the first has ended, without reaping it
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);
  // This start time goes into the token's third field. The zombie cases use it too, so only the
  // zombie state decides for them.
  const qint64 livingStart = app::StartTableLock::ProcessStartTime(living);
  ASSERT_GT(livingStart, 0);
  const QString z = QString::number(zombie), l = QString::number(living);
  struct Case {
    QString token;
    bool takenOver;
  } const cases[] = {
      {z + ":old:" + QString::number(livingStart), true},      // a zombie
      {z + ":old", true},                                      // a zombie, older token
      {l + ":old:" + QString::number(livingStart), false},     // the holder runs
      {l + ":old:" + QString::number(livingStart + 1), true},  // the id was reused
      {l + ":old", false},                                     // older token: the id runs
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.token.toStdString());
    Admin before(store_, "alice", "WS-A", k.token, clock_);
    ASSERT_FALSE(before.lock(2));
    // No predicate is given here, so the forked children's real state decides the takeover.
    Admin after(store_, "alice", "WS-A", "7:new", clock_);
    EXPECT_EQ(after.lock(2), !k.takenOver);
    store_.exec("delete from klsystem..Modora_Lock");
  }
  ::kill(living, SIGKILL);
  ::waitpid(living, nullptr, 0);
  ::waitpid(zombie, nullptr, 0);
}

TEST_F(StartTableLockTest, OurOwnTokenRecordsTheStartTime) {
  // The token must carry the process id in its first field and the process start time in its
  // third, fit the 60-character column, and pass its own liveness check.
  const QString token = app::StartTableLock::NewToken();
  const qint64 self = QCoreApplication::applicationPid();
  EXPECT_LE(token.size(), 60);  // cToken's width
  EXPECT_EQ(token.section(':', 0, 0).toLongLong(), self);
  EXPECT_EQ(token.section(':', 2, 2).toLongLong(), app::StartTableLock::ProcessStartTime(self));
  EXPECT_TRUE(app::StartTableLock::ProcessRuns(self, app::StartTableLock::ProcessStartTime(self)));
}

// Six threads call `take` directly on the same store, each with its own workstation and token and
// default options. Exactly one must win, the rest must be refused rather than throw, and one row
// must remain.
TEST_F(StartTableLockTest, RacingHostsGetItExactlyOnce) {
  constexpr int kHosts = 6;
  std::atomic<int> winners{0}, refused{0}, failed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kHosts; ++i) {
    // `i` is captured by value because the loop variable changes before the thread runs.
    threads.emplace_back([&, i] {
      const app::StartTableLock lock(
          {QStringLiteral("WS-%1").arg(i), QStringLiteral("%1:t").arg(1000 + i)}, {});
      // `take`'s `taken` flag picks which counter to bump. Any exception counts as a failure,
      // which must stay at zero.
      try {
        (lock.take(store_.connectionText(), kTable, QStringLiteral("u%1").arg(i)).taken
             ? winners
             : refused)++;
      } catch (const std::exception&) {
        failed++;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(winners.load(), 1);
  EXPECT_EQ(refused.load(), kHosts - 1);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(store_.scalar("select count(*) from klsystem..Modora_Lock"), "1");
}

// The lock table is replaced by a one-column table that the lock cannot read. The take is refused,
// and the English box says it cannot be locked.
TEST_F(StartTableLockTest, ALockThatCannotBeReadRefusesTheChange) {
  Admin alice(store_, "alice", "WS-A", "100:a", clock_);
  store_.exec("drop table klsystem..Modora_Lock");
  store_.exec("create table klsystem..Modora_Lock (cTable nvarchar(60))");  // not ours
  EXPECT_TRUE(alice.lock(2));
  ASSERT_EQ(alice.presenter.shown.size(), 1u);
  EXPECT_THAT(alice.presenter.shown[0].text.toStdString(), HasSubstr("cannot be locked"));
}

// A system database that holds only the suite's tables: the host's own are
// created, each in a short transaction of its own, and the lock is taken.
TEST_F(StartTableLockTest, TheHostsTablesAreCreatedWhereTheyAreMissing) {
  // Each case drops some of the host's tables before the lock is first used. The second case keeps
  // the lock table left empty by the first.
  struct Case {
    const char* name;
    QStringList dropped;
  } const cases[] = {
      {"both missing", {"Modora_Lock", "Modora_AuditTrail"}},
      {"the audit trail missing", {"Modora_AuditTrail"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (const QString& table : k.dropped) store_.exec("drop table klsystem.." + table);
    Admin alice(store_, "alice", "WS-A", "100:a", clock_);
    // Taken with no box, so the missing tables were created before the lock was written.
    EXPECT_FALSE(alice.lock(2));
    EXPECT_TRUE(alice.presenter.shown.empty());
    EXPECT_EQ(holder(), "alice|WS-A");
    // The insert only succeeds if the recreated audit table has these columns.
    store_.exec(
        "insert klsystem..Modora_AuditTrail(dTime,cUser_Id,cAction) "
        "values('2005-03-01 10:00:00.000','alice','start')");
    EXPECT_EQ(store_.scalar("select count(*) from klsystem..Modora_AuditTrail"), "1");
    EXPECT_FALSE(alice.lock(-2));
    EXPECT_EQ(holder(), "");
    // Emptied so the next case counts from zero.
    store_.exec("delete from klsystem..Modora_AuditTrail");
  }
}

// A HostPub with the Chinese catalogue, no login, and a presenter scripted to answer Yes once.
TEST(HostPub, TextsBoxesAndHelpTopics) {
  TestStore store;
  test::ScriptedPresenter presenter({host::msgbox::kAnswerYes});
  test::TraceCapture trace;
  app::HostPub pub(MessageCatalogue::load(MessageCatalogue::Language::Chinese), presenter,
                   trace.trace(), nullptr, app::StartTableLock({"WS", "1:x"}, {}));
  EXPECT_EQ(pub.GetResString("Ledra.AA.SysStart.Information"), QString::fromUtf8("提示信息"));
  // An unknown key comes back unchanged instead of empty.
  EXPECT_EQ(pub.GetResString("Ledra.AA.SysStart.NoSuchKey"), "Ledra.AA.SysStart.NoSuchKey");
  QString key = "Ledra.AA.SysStart.Must_Start_Firstly(Param0)";
  QStringList args{QString::fromUtf8("总账")};
  // The argument fills the key's single parameter.
  EXPECT_EQ(pub.GetResFormatString(key, args), QString::fromUtf8(" 必须先启用总账！"));

  QString question = "Start?\n\"now\"";
  EXPECT_EQ(pub.MsgBox(question, 36, "t"), host::msgbox::kAnswerYes);
  QString info = "Done";
  // The script is empty by now, so the scripted presenter answers from the buttons alone and gives
  // OK.
  EXPECT_EQ(pub.MsgBox(info, 64, "t"), host::msgbox::kAnswerOk);
  // A box with buttons is traced as `MsgBox` with its answer. The plain box is traced as `ShowMsg`
  // without one.
  const auto lines = trace.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].value("call").toString(), "MsgBox");
  EXPECT_EQ(lines[0].value("text").toString(), question);
  EXPECT_EQ(lines[0].value("buttons").toInt(), 36);
  EXPECT_EQ(lines[0].value("answer").toInt(), host::msgbox::kAnswerYes);
  EXPECT_EQ(lines[1].value("call").toString(), "ShowMsg");
  EXPECT_EQ(lines[1].value("text").toString(), "Done");
  EXPECT_FALSE(lines[1].contains("answer"));

  struct Window final : host::Form {
    QString formName() const override { return "FrmSysStart"; }
  } window;
  host::LoginRef login;
  // The topic is stored under the window's form name. A form never given a topic yields an empty
  // string.
  pub.HelpX("Ua_Account_sub", window, login, {}, false);
  EXPECT_EQ(pub.helpTopic("FrmSysStart"), "Ua_Account_sub");
  EXPECT_EQ(pub.helpTopic("FrmSelAcc_id"), "");
}

}  // namespace
}  // namespace modora
