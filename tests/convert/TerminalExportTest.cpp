// The conversion tool on the command line's terminal, with the standalone
// host's real services on the demo store's inventory-only account set 003.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/convert/frmExport.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>
#include <modora/store/DemoStore.h>

#include <QBuffer>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "app/services/HostEnvironment.h"
#include "app/terminal/TerminalExport.h"
#include "support/FakeServices.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using convert::frmExport;

// Builds a demo store in a temporary folder and a host environment on it. It then binds the
// process-wide session to that environment, as the command line would, before any test runs the
// tool.
class TerminalExport : public ::testing::Test {
 protected:
  TerminalExport() {
    // The store has to exist before the options point at its folder.
    store::CreateDemoStore(dir_.path());
    app::CommonOptions o;
    o.dataDir = dir_.path();
    o.connectionText = ado::ConnectionText::embedded(dir_.path(), "KLSystem");
    o.user = "demo";
    o.userGiven = true;
    o.admin = true;
    o.language = "zh_CN";
    // o.older and Build::Older below must agree, so the tool and the session run the same build.
    o.older = true;
    env_ = std::make_unique<app::HostEnvironment>(o);
    // The host login picks account set 003 and year 2005, the same pair GetAccConnStr gets a few
    // lines below.
    env_->hostLogin().setAccId("003");
    env_->hostLogin().setYear("2005");
    entry::Session& s = entry::CurrentSession();
    s.factory = &env_->factory();
    s.platform = &env_->platform();
    s.build = entry::Build::Older;
    s.gLogin = env_->login();
    s.gSysConnStr = o.connectionText;
    s.gAccConnStr = entry::GetAccConnStr("003", "2005");
    // A separate connection that reads results after the tool has run.
    account_.open(s.gAccConnStr);
  }

  // Shows the tool as the command line does; returns what it printed.
  QString show(bool yes, bool interactive = false, const QByteArray& reply = {}) {
    // The reply acts as what the user typed. An empty reply means no answer at all.
    QBuffer in;
    in.setData(reply);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    app::TerminalExport tool(*env_, yes, interactive, in, out);
    // Runs the tool to its end on the fixture's form, so form_.outcome() can be checked after show
    // returns.
    tool.run(form_);
    return QString::fromUtf8(out.data());
  }

  QString scalar(const QString& sql) {
    ado::Recordset rs = account_.openRecordset(sql);
    // Gives the first column of the first row, or an empty string when there is no row.
    return rs.eof() ? QString() : ado::Null2Str(rs.field(0));
  }

  // Members are built in declaration order and destroyed in reverse. fresh_ is built first and
  // destroyed last, and dir_ outlives env_, account_ and form_, which work on files inside it.
  test::FreshSession fresh_;
  test::TempDir dir_;
  std::unique_ptr<app::HostEnvironment> env_;
  ado::Connection account_;
  frmExport form_;
};

TEST_F(TerminalExport, WithYesConvertsNotesTheCommitAndLeavesAnAuditRow) {
  const QString out = show(true);
  EXPECT_EQ(form_.outcome(), frmExport::Outcome::Committed);
  EXPECT_TRUE(out.startsWith("购销存升级\n\n当前账套的存货核算模块已经期初记帐"))
      << out.toStdString();
  EXPECT_TRUE(out.contains("\n\n7、购销存启用后，购销存模块将会置为启用状态"));
  // The printed text uses LF line endings only.
  EXPECT_FALSE(out.contains('\r'));
  // The progress lines for 5 and 10 must come one straight after the other.
  EXPECT_TRUE(out.contains("\nprogress 5\nprogress 10\n"));
  EXPECT_TRUE(
      out.contains("\nprogress 100\nconverted: PU, SA, ST, AR, AP and GX start at 2005-4-01\n"))
      << out.toStdString();
  EXPECT_EQ(env_->notes().committed(), 1);

  // The newest audit entry must be the GX conversion for period 2005-04, by the logged-in user.
  const std::vector<app::AuditEntry> history = env_->history("003");
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.front().subsystem, "GX");
  EXPECT_EQ(history.front().action, app::AuditTrail::kConversion);
  EXPECT_EQ(history.front().period, "2005-04");
  EXPECT_EQ(history.front().user, "demo");
  // The GX subsystem row records month 4 as its modified period.
  EXPECT_EQ(scalar("select iModiPeri from klsystem..UA_Account_sub where cAcc_Id='003' and "
                   "iYear=2005 and cSub_Id='GX'"),
            "4");
}

// The ledger is built row by row, month by month; current stock in one pass
// over every document. On the demo's documents (free attributes null, empty
// or set, items without a second unit, unbooked opening issues) the two must
// agree: the ledger's opening of the start month plus the documents from then
// on is current stock.
TEST_F(TerminalExport, TheRebuiltLedgerAgreesWithTheRebuiltCurrentStock) {
  show(true);
  ASSERT_EQ(form_.outcome(), frmExport::Outcome::Committed);
  using Key = std::tuple<QString, QString, QString, QString>;
  const auto key = [](const ado::Recordset& rs) {
    return Key{ado::Null2Str(rs.field(0)), ado::Null2Str(rs.field(1)), ado::Null2Str(rs.field(2)),
               ado::Null2Str(rs.field(3))};  // empty and null alike
  };
  // Adds the fifth column per key. Rows that differ only in batch, or in NULL versus empty
  // attributes, merge into one sum.
  const auto sums = [&](const QString& sql) {
    std::map<Key, double> out;
    for (ado::Recordset rs = account_.openRecordset(sql); !rs.eof(); rs.moveNext())
      out[key(rs)] += rs.field(4).toReal();
    return out;
  };
  // The starting point is the ledger's month-4 openings, month 4 being the start month the
  // conversion reports.
  std::map<Key, double> expected = sums(
      "select cWhCode,cInvCode,cFree1,cFree2,iBeginQuantity from ST_TotalAccount where iMonth=4");
  // Documents from April on are added with a sign: receipts (bRdFlag nonzero) add and issues
  // subtract. Types 33 and 34 are skipped, as the month step skips them.
  for (const auto& [k, q] :
       sums("select R.cWhCode,Rs.cInvCode,Rs.cFree1,Rs.cFree2,"
            "case when R.bRdFlag<>0 then Rs.iQuantity else -Rs.iQuantity end "
            "from RdRecord R inner join RdRecords Rs on R.ID=Rs.ID "
            "where R.cVouchType<>'33' and R.cVouchType<>'34' and R.dDate>='2005-04-01'"))
    expected[k] += q;
  const std::map<Key, double> stock =
      sums("select cWhCode,cInvCode,cFree1,cFree2,iQuantity from CurrentStock");
  // More than 100 keys, so a nearly empty pair of tables cannot pass by matching.
  ASSERT_GT(stock.size(), 100u);
  // Equal sizes plus each stock key being found in expected means the two key sets are the same.
  ASSERT_EQ(stock.size(), expected.size());
  for (const auto& [k, q] : stock) {
    SCOPED_TRACE(
        (std::get<0>(k) + "|" + std::get<1>(k) + "|" + std::get<2>(k) + "|" + std::get<3>(k))
            .toStdString());
    ASSERT_EQ(expected.count(k), 1u);
    // A small tolerance, because both sides are floating-point sums added in different orders.
    EXPECT_NEAR(q, expected.at(k), 1e-6);
  }
  // Only months 1 to 4 may hold ledger rows after the conversion.
  EXPECT_EQ(scalar("select count(*) from ST_TotalAccount where iMonth>4 or iMonth<1"), "0");
}

TEST_F(TerminalExport, DeclinedOrDryRunWritesNothing) {
  struct Case {
    const char* name;
    bool yes;
    bool interactive;
    QByteArray reply;
    // Set on the environment before the run, and cleared again after the loop.
    bool dryRun;
    QString says;
  };
  const Case cases[] = {
      {"no --yes and no terminal", false, false, {}, false, "取 消: nothing was converted\n"},
      {"asked and answered no", false, true, "n\n", false, "取 消: nothing was converted\n"},
      {"asked and no answer", false, true, {}, false, "取 消: nothing was converted\n"},
      {"dry run", true, false, {}, true, "dry run: the conversion is not run\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env_->setDryRun(c.dryRun);
    const QString out = show(c.yes, c.interactive, c.reply);
    EXPECT_TRUE(out.contains(c.says)) << out.toStdString();
    EXPECT_FALSE(out.contains("progress"));
    // The prompt is printed only when the tool is interactive, whatever the reply.
    EXPECT_EQ(c.interactive, out.contains("确 定 (y) or 取 消 (N)? [y/N] "));
    EXPECT_EQ(env_->notes().committed(), 0);
    // An empty ledger table shows the conversion never ran.
    EXPECT_EQ(scalar("select count(*) from ST_TotalAccount"), "0");
  }
  // The same fixture then converts after a "y" reply, so the refused runs left the store able to
  // convert.
  env_->setDryRun(false);
  show(false, true, "y\n");
  EXPECT_EQ(form_.outcome(), frmExport::Outcome::Committed);
  EXPECT_EQ(env_->notes().committed(), 1);
}

TEST_F(TerminalExport, AFailedConversionLeavesNoAuditRowAndIsNotNoted) {
  // Removing period 2 of 2005 for account set 003 makes the conversion fail partway.
  account_.execute("delete from klsystem..UA_period where cAcc_Id='003' and iYear=2005 and iID=2");
  const QString out = show(true);
  EXPECT_EQ(form_.outcome(), frmExport::Outcome::RolledBack);
  // The last printed line names the log file the failure was written to.
  EXPECT_TRUE(out.endsWith("the conversion failed and was rolled back (see UpdateIA.log)\n"))
      << out.toStdString();
  EXPECT_EQ(env_->notes().committed(), 0);
  for (const app::AuditEntry& e : env_->history("003"))
    EXPECT_NE(e.action, app::AuditTrail::kConversion);
  // The rollback also removed the GX subsystem row the conversion would have added.
  EXPECT_EQ(
      scalar("select count(*) from klsystem..UA_Account_sub where cAcc_Id='003' and cSub_Id='GX'"),
      "0");
}

}  // namespace
}  // namespace modora
