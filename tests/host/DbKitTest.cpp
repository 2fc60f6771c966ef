// The database kit's transaction covers statements, tempdb work tables and
// changeable row sets; locked stores and duplicate keys carry 3262 and 3022.
#include <gtest/gtest.h>

#include "app/services/HostDbKit.h"

#include <modora/ado/Error.h>

#include "host/HostFixtures.h"
#include "support/QtPrinters.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using test::Snapshot;
using test::TestStore;

// Creates KLDATA_001_2005, seeds it with one ledger row and one AccInformation row, and opens the
// kit on that database. Unqualified table names in later statements resolve there.
class DbKit : public ::testing::Test {
 protected:
  DbKit() : store_({"KLDATA_001_2005"}) {
    store_.exec(
        "insert KLDATA_001_2005..ST_TotalAccount(iMonth,cWhCode,cInvCode,iBeginQuantity,iBeginNum) "
        "values(3,'W1','I1',5,0)"
        " insert KLDATA_001_2005..AccInformation(cSysID,cName,cValue) "
        "values('IA','dIAStartDate','2005-03-01')");
    kit_.Open(store_.connectionText("KLDATA_001_2005"));
  }

  QString ledger() {
    return Snapshot(store_,
                    "select iMonth,cWhCode,cInvCode,iBeginQuantity,iIncomeQuantity "
                    "from KLDATA_001_2005..ST_TotalAccount order by cWhCode");
  }

  // Changes the ledger through every path the conversion uses.
  void changeEverything() {
    // This creates tempdb..Work, which tempdbTables counts.
    kit_.Execute("SELECT cWhCode, iBeginQuantity INTO tempdb..Work FROM ST_TotalAccount");
    // The next two statements write to klsystem through three-part names, outside the account
    // database the kit opened.
    kit_.Execute("update klsystem..UA_Account_sub set iModiPeri=7 where cSub_Id='IA'");
    kit_.Execute("insert klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id) values('001',2005,'PU')");
    // kChangeable opens a row set that can be edited. The WHERE clause matches only the seeded
    // row.
    ado::Recordset rs =
        kit_.OpenRecordset("SELECT * FROM ST_TotalAccount WHERE  iMonth  =3 AND cWhCode  = 'W1'",
                           host::IDbKit::kChangeable);
    // Inside this void helper, ASSERT_EQ returns only from the helper, not from the test.
    ASSERT_EQ(rs.recordCount(), 1);
    rs.setField("iIncomeQuantity", ado::Value::real(4));
    rs.update();
    rs.addNew();
    rs.setField("iMonth", ado::Value::integer(3));
    rs.setField("cWhCode", ado::Value::text("W2"));
    rs.setField("cInvCode", ado::Value::text("I2"));
    rs.update();
    rs.close();
  }

  // Counts tempdb objects named Work: 1 while the transaction is open, 0 after rollback.
  int tempdbTables() {
    return static_cast<int>(
        kit_.OpenRecordset("select count(*) from tempdb..sysobjects where name='Work'")
            .field(0)
            .toInt());
  }

  TestStore store_;
  test::TraceCapture trace_;
  app::HostDbKit kit_{&trace_.trace()};
};

TEST_F(DbKit, RollbackUndoesStatementsTempdbAndRowSetChanges) {
  const QString before = ledger();
  const QString system = Snapshot(store_, "select * from klsystem..UA_Account_sub");
  kit_.BeginTrans();
  changeEverything();
  EXPECT_EQ(tempdbTables(), 1);
  kit_.RollbackTrans();
  EXPECT_EQ(ledger(), before);
  EXPECT_EQ(Snapshot(store_, "select * from klsystem..UA_Account_sub"), system);
  EXPECT_EQ(tempdbTables(), 0);
}

TEST_F(DbKit, CommitKeepsThemAndEveryStatementIsTraced) {
  kit_.BeginTrans();
  changeEverything();
  kit_.CommitTrans();
  EXPECT_EQ(ledger(), "3|W1|I1|5|4\n3|W2|I2|<null>|0");
  EXPECT_EQ(store_.scalar("select cSub_Id from klsystem..UA_Account_sub"), "PU");
  // Expects at least four sql trace lines. The first shows the statement exactly as Execute
  // received it.
  const auto sql = trace_.calls("sql");
  ASSERT_GE(sql.size(), 4u);
  EXPECT_EQ(sql[0].value("via").toString(), "VeVuZar");
  EXPECT_EQ(sql[0].value("sql").toString(),
            "SELECT cWhCode, iBeginQuantity INTO tempdb..Work FROM ST_TotalAccount");
}

TEST_F(DbKit, ErrorNumbersOfDuplicateKeysLockedStoresAndOtherFailures) {
  // Gives the ado::Error number that f throws, or 0 when f throws nothing.
  const auto number = [](const std::function<void()>& f) -> long {
    try {
      f();
    } catch (const ado::Error& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(
      number([&] {
        // Repeats the seeded key ('IA','dIAStartDate').
        kit_.Execute("insert AccInformation(cSysID,cName,cValue) values('IA','dIAStartDate','x')");
      }),
      host::IDbKit::kErrDuplicateKey);
  EXPECT_EQ(number([&] { kit_.Execute("update NoSuchTable set x=1"); }), ado::Error::kNoSuchTable);

  // Another user's open transaction holds the store.
  app::HostDbKit other;
  // A second kit on the same database opens a transaction and holds it with an uncommitted update.
  other.Open(store_.connectionText("KLDATA_001_2005"));
  other.BeginTrans();
  other.Execute("update AccInformation set cValue='y'");
  // A short command timeout makes BeginTrans fail with kErrLocked instead of waiting on the other
  // transaction.
  kit_.setCommandTimeout(1);
  EXPECT_EQ(number([&] { kit_.BeginTrans(); }), host::IDbKit::kErrLocked);
  other.RollbackTrans();
  // After the other kit rolls back, the store accepts a new transaction.
  kit_.BeginTrans();  // free again
  kit_.RollbackTrans();
}

}  // namespace
}  // namespace modora
