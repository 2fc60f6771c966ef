// The month step's two error traps: the main trap chosen by the error number
// the kit reports, and the closing trap with its counter kept across calls.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/entry/Session.h>
#include <modora/host/Pub.h>

#include "app/services/HostDbKit.h"
#include "convert/ConvertFixture.h"
#include "convert/Traps.h"
#include "support/QtPrinters.h"

namespace modora {
namespace {

using convert::frmExport;
using test::ConvertFixture;
using test::FaultyKit;
namespace msgbox = host::msgbox;

// The box the main trap shows for a lock, asking whether to retry; tests queue the answers in the
// platform fake.
const QString kBusy = "总账正在被其他人使用，请稍候在进行结账,重试吗？|69|库存管理";
// The closing box after a rollback; in these cases nothing follows the colon.
const QString kFailedEmpty = "启用失败。原因：|16|升级失败！";
// The start of the carry-forward statement. FaultyKit matches on it to inject a failure and count
// attempts.
const QString kCarryForward = "INSERT INTO ST_TotalAccount ";

// One opening row and one receipt for I1 in W1, so each month step has stock to carry forward.
void SeedStock(ConvertFixture& f) {
  f.opening("W1", "I1", "<null>", "<null>", 10);
  f.document("W1", true, "01", "2005-01-10", {{"I1", "<null>", "<null>", 4, "2"}});
}

// The trap path follows only the injected error number. A lock or 3008 asks whether to retry, a
// duplicate key reports the month as closed, and any other number shows the error's own text.
TEST(MonthTraps, MainTrapByErrorNumber) {
  struct Case {
    const char* name;
    long number;
    QList<int> answers;  // to the message boxes, in order
    frmExport::Outcome outcome;
    QStringList boxes;
    bool rollbackBeforeFirstBox;
  };
  // The text FaultyKit gives an injected error, so the catch-all case expects it word for word in
  // its box.
  const QString injected = QStringLiteral("injected failure %1").arg(ado::Error::kCommandError);
  const Case cases[] = {
      {"locked, retried",
       host::IDbKit::kErrLocked,
       {msgbox::kAnswerRetry},
       frmExport::Outcome::Committed,
       {kBusy, "成功完成启用。|0|完成启用"},
       false},
      {"table in use, cancelled",
       3008,
       {msgbox::kAnswerCancel},
       frmExport::Outcome::RolledBack,
       {kBusy, kFailedEmpty},
       false},
      {"duplicate key",
       host::IDbKit::kErrDuplicateKey,
       {},
       frmExport::Outcome::RolledBack,
       {"该月已经结账!|64|库存管理", kFailedEmpty},
       true},
      {"any other error",
       ado::Error::kCommandError,
       {},
       frmExport::Outcome::RolledBack,
       {injected + "|16|库存管理", kFailedEmpty},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFixture f;
    f.closeThrough(2);
    SeedStock(f);
    auto kit = std::make_shared<FaultyKit>(f.services.dbKit);
    // With months 1 and 2 closed, a retry makes three attempts: one that fails, then one
    // carry-forward per month.
    kit->fail(kCarryForward, c.number);
    test::InstallKit(f.services, kit);
    for (int a : c.answers) f.services.platform.msgBoxAnswers.then(a);
    const QStringList before = f.snapshotAll();

    f.press();

    EXPECT_EQ(f.form.outcome(), c.outcome);
    EXPECT_EQ(f.boxes(), c.boxes);
    const QStringList calls = f.services.log.entries();
    const qsizetype firstBox = calls.indexOf(QRegularExpression("^Platform\\.MsgBox.*"));
    const qsizetype rollback = calls.indexOf("DbKit.RollbackTrans()");
    if (c.outcome == frmExport::Outcome::Committed) {
      EXPECT_EQ(rollback, -1);
      // Retry repeats the failed statement, and only it: one carry-forward per month.
      EXPECT_EQ(kit->attempts(kCarryForward), 3);
      EXPECT_EQ(f.ledger().size(), 3);
    } else {
      // For a duplicate key or any other error the rollback comes before the first box. For the
      // lock cases the retry question comes first, and the rollback only after Cancel.
      EXPECT_EQ(rollback < firstBox, c.rollbackBeforeFirstBox);
      EXPECT_EQ(f.snapshotAll(), before);
      // The last two log lines show that the failure came inside month 1's step.
      EXPECT_EQ(f.logLines().mid(f.logLines().size() - 2),
                (QStringList{"开始第1月末结账......", "启用失败。原因："}));
    }
  }
}

// Here the real host kit reports the error, not an injection. The unique index makes I1's second
// free-attribute row collide, and that duplicate key goes through the trap as an already closed
// month, so everything rolls back.
TEST(MonthTraps, ARowTheHostsKitCannotSaveForADuplicateKeyMeansTheMonthIsClosed) {
  ConvertFixture f;
  f.closeThrough(1);
  // A ledger that allows one row per month, warehouse and item: the second
  // free-attribute combination of I1 cannot be added.
  ado::Connection account;
  account.open(f.store.connectionText(test::kAccDb));
  account.execute("create unique index Ledger_one on ST_TotalAccount(iMonth,cWhCode,cInvCode)");
  account.close();
  f.document("W1", true, "01", "2005-01-10",
             {{"I1", "红", "<null>", 4, "2"}, {"I1", "蓝", "<null>", 1, "0.5"}});
  test::InstallKit(f.services, std::make_shared<app::HostDbKit>());
  const QStringList before = f.snapshotAll();
  f.press();
  EXPECT_EQ(f.form.outcome(), frmExport::Outcome::RolledBack);
  EXPECT_EQ(f.boxes(), (QStringList{"该月已经结账!|64|库存管理", kFailedEmpty}));
  EXPECT_EQ(f.snapshotAll(), before);
}

TEST(MonthTraps, HostKitRowSetsReportLockedAndDuplicateRowsByTheKitsNumbers) {
  test::TestStore store({test::kAccDb});
  store.exec(
      "insert KLDATA_003_2005..AccInformation(cSysID,cName,cValue) "
      "values('IA','dIAStartDate','2005-01-01')");
  app::HostDbKit kit;
  kit.setCommandTimeout(1);
  kit.Open(store.connectionText(test::kAccDb));
  // Adds a row through a changeable recordset and returns the number of the error that update
  // throws, or 0 when the row is saved.
  const auto numberOfSave = [&](const QString& name) -> long {
    ado::Recordset rs = kit.OpenRecordset("SELECT * FROM AccInformation WHERE cSysID='IA'",
                                          host::IDbKit::kChangeable);
    rs.addNew();
    rs.setField("cSysID", ado::Value::text("IA"));
    rs.setField("cName", ado::Value::text(name));
    try {
      rs.update();
    } catch (const ado::Error& e) {
      return e.number();
    }
    return 0;
  };
  // IA already has a dIAStartDate row, so adding it again is a duplicate key.
  EXPECT_EQ(numberOfSave("dIAStartDate"), host::IDbKit::kErrDuplicateKey);

  app::HostDbKit other;  // another user in the middle of a change
  other.Open(store.connectionText(test::kAccDb));
  // The other connection's uncommitted update blocks the save, so the save reports a lock; once it
  // rolls back, the same save succeeds.
  other.BeginTrans();
  other.Execute("update AccInformation set cValue='x'");
  EXPECT_EQ(numberOfSave("dOther"), host::IDbKit::kErrLocked);
  other.RollbackTrans();
  EXPECT_EQ(numberOfSave("dOther"), 0);
}

// Runs the closing trap on its own and counts each close attempt and each rollback.
class ClosingTrap : public ::testing::Test {
 protected:
  ClosingTrap() { entry::CurrentSession().platform = &services_.platform; }
  // A close that fails `failures` times, then succeeds.
  std::function<void()> closeFailing(int failures) {
    // The lambda is mutable, so the failures left run down with each call: closeFailing(3) throws
    // on calls 1 to 3 and returns on the 4th.
    return [this, failures]() mutable {
      ++closes_;
      if (failures-- > 0) throw ado::Error(3704, "cannot close");
    };
  }
  QStringList boxes() const { return services_.log.matching("Platform.MsgBox"); }

  test::FreshSession fresh_;
  test::FakeServices services_;
  convert::ClosingTrap trap_;
  int closes_ = 0;
  int rollbacks_ = 0;
  std::function<void()> rollback_ = [this] { ++rollbacks_; };
};

// The trap repeats a failing close silently while its counter is below 10, and the counter lasts
// across runs. Three silent repeats here leave seven for the next run, which then asks.
TEST_F(ClosingTrap, RepeatsSilentlyTenTimesThenAsks) {
  EXPECT_TRUE(trap_.run(closeFailing(3), rollback_));
  EXPECT_EQ(closes_, 4);
  EXPECT_TRUE(boxes().isEmpty());

  // The counter is kept: seven more silent repeats, then the question.
  services_.platform.msgBoxAnswers.then(msgbox::kAnswerRetry).then(msgbox::kAnswerCancel);
  closes_ = 0;
  EXPECT_FALSE(trap_.run(closeFailing(100), rollback_));
  EXPECT_EQ(closes_, 1 + 7 + 1);  // first try, silent repeats up to 10, one retry
  EXPECT_EQ(boxes(),
            QStringList(2, "Platform.MsgBox(总账正在被其他人使用，请稍候在进行结账,69,库存管理)"));
  EXPECT_EQ(rollbacks_, 1);
  EXPECT_EQ(trap_.count(), 0);  // Cancel resets it
}

// After ten silent repeats the counter stays at 10, even after a success, so the next failure asks
// at once. One failure plus one success makes two closes and one more box, and Retry leads to no
// rollback.
TEST_F(ClosingTrap, AfterTenRepeatsTheNextFailureAsksAtOnce) {
  services_.platform.msgBoxAnswers.then(msgbox::kAnswerRetry);
  EXPECT_TRUE(trap_.run(closeFailing(11), rollback_));  // 10 silent, then asked once
  EXPECT_EQ(boxes().size(), 1);
  EXPECT_EQ(trap_.count(), 10);

  services_.platform.msgBoxAnswers.then(msgbox::kAnswerRetry);
  closes_ = 0;
  EXPECT_TRUE(trap_.run(closeFailing(1), rollback_));
  EXPECT_EQ(closes_, 2);
  EXPECT_EQ(boxes().size(), 2);
  EXPECT_EQ(rollbacks_, 0);
}

}  // namespace
}  // namespace modora
