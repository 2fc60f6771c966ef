// The conversion window: what it shows when it opens, how it is closed, and
// the preconditions that stop a run before anything is written.
#include <gtest/gtest.h>

#include <modora/convert/ExportView.h>

#include <functional>

#include "convert/ConvertFixture.h"
#include "support/QtPrinters.h"

namespace modora {
namespace {

using convert::frmExport;
using test::ConvertFixture;

// The notices text splits on blank lines into one heading and seven numbered notices, and loading
// alone must leave the progress bar hidden.
TEST(ExportWindow, OpensWithTheSevenNoticesAndNoProgressBar) {
  ConvertFixture f;
  f.load();
  EXPECT_EQ(f.view.caption(), "购销存升级");
  EXPECT_FALSE(f.view.progressVisible());
  // A missing or merged notice changes the count of eight; a stray line break inside one notice
  // leaves the count alone and fails the per-part check below instead.
  const QStringList parts = f.view.processText().split("\r\n\r\n");
  ASSERT_EQ(parts.size(), 8);
  EXPECT_EQ(parts[0], "当前账套的存货核算模块已经期初记帐，启用购销存时需要阅读以下注意事项：");
  // Notice i must begin with its own number and the enumeration comma, so notices out of order
  // fail here as well as missing ones.
  for (int i = 1; i <= 7; ++i) {
    EXPECT_TRUE(parts[i].startsWith(QString::number(i) + "、")) << parts[i].toStdString();
    EXPECT_FALSE(parts[i].contains('\r') || parts[i].contains('\n'));
  }
  EXPECT_EQ(parts[7],
            "7、购销存启用后，购销存模块将会置为启用状态，如果要取消购销存启用，核算系统将会同时被"
            "反启用。");
}

// Both ways of declining, the disagree choice and Cancel, must close the window with no outcome,
// with no Create(VeVuZar) call in the services log and with nothing logged.
TEST(ExportWindow, DisagreeAndCancelCloseWithoutTouchingTheDatabase) {
  const std::pair<const char*, std::function<void(convert::MemoryExportView&)>> closing[] = {
      {"我不同意", [](convert::MemoryExportView& v) { v.choose(convert::design::kDisagreeIndex); }},
      {"取 消", [](convert::MemoryExportView& v) { v.pressCancel(); }},
  };
  // Each case gets a fresh fixture, so a call made by one closing cannot hide in the log of the
  // other.
  for (const auto& [name, act] : closing) {
    SCOPED_TRACE(name);
    ConvertFixture f;
    f.load();
    act(f.view);
    EXPECT_TRUE(f.view.closed());
    EXPECT_EQ(f.form.outcome(), frmExport::Outcome::None);
    EXPECT_TRUE(f.services.log.matching("Create(VeVuZar)").isEmpty());
    EXPECT_TRUE(f.logLines().isEmpty());
  }
  // Choosing agree on its own neither closes the window nor creates the kit.
  ConvertFixture f;
  f.load();
  f.view.choose(convert::design::kAgreeIndex);
  EXPECT_FALSE(f.view.closed());
  EXPECT_TRUE(f.services.log.matching("Create(VeVuZar)").isEmpty());
}

// Each failed precondition must show exactly one box, end as Stopped, never call BeginTrans, and
// leave every table as the snapshot found it. Only the unbooked opening also writes a log line.
TEST(ExportWindow, PreconditionsStopTheRunBeforeAnyWrite) {
  // Several cases share this text: IA not started, IA's year row with a null iModiPeri, and RP, GX
  // or SA already started. So these cases check that the run stops, not which condition stopped
  // it.
  const QString notConvertible =
      "没有启用存货模块或库存、销售、采购、应收、应付等\r\n模块已经启用或部分使用，不能使用本工具！"
      "|16|启用错误";
  struct Case {
    const char* name;
    std::function<void(ConvertFixture&)> setUp;
    QString box;
    QStringList log;
  };
  // A missing date and a date of blanks give one message, while text that is not a date gives
  // another, so reading the value and parsing it are told apart.
  const Case cases[] = {
      {"no inventory start date",
       [](ConvertFixture& f) {
         f.exec("delete from KLDATA_003_2005..AccInformation where cName='dIAStartDate'");
       },
       "数据库可能有问题，不能取到存货启用日期！|16|提示",
       {}},
      {"an inventory start date of blanks",
       [](ConvertFixture& f) { f.setInventoryStart("   "); },
       "数据库可能有问题，不能取到存货启用日期！|16|提示",
       {}},
      {"an inventory start date that is no date",
       [](ConvertFixture& f) { f.setInventoryStart("soon"); },
       "数据库可能有问题，不能获取存货启用月！|16|提示",
       {}},
      {"inventory accounting not started",
       [](ConvertFixture& f) { f.exec("delete from klsystem..UA_Account_sub where cSub_Id='IA'"); },
       notConvertible,
       {}},
      {"inventory's year row without a start month",
       [](ConvertFixture& f) {
         f.exec(
             "update klsystem..UA_Account_sub set iModiPeri=null where cSub_Id='IA' and "
             "iYear=2005");
       },
       notConvertible,
       {}},
      {"RP already started", [](ConvertFixture& f) { f.startSubsystem("RP"); }, notConvertible, {}},
      {"GX already started", [](ConvertFixture& f) { f.startSubsystem("GX"); }, notConvertible, {}},
      {"sales already started",
       [](ConvertFixture& f) { f.startSubsystem("SA"); },
       notConvertible,
       {}},
      {"inventory's opening not booked",
       [](ConvertFixture& f) {
         f.exec("update KLDATA_003_2005..GL_mend set bflag_IA=0 where iPeriod=0");
       },
       "存货没有期初记帐。|16|启用错误",
       {"存货没有期初记帐，退出。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFixture f;
    // The months are closed before setUp runs, and the snapshot is taken after it, so only the
    // press can change what is compared.
    f.closeThrough(2);
    c.setUp(f);
    const QStringList before = f.snapshotAll();
    f.press();
    EXPECT_EQ(f.form.outcome(), frmExport::Outcome::Stopped);
    EXPECT_EQ(f.boxes(), QStringList{c.box});
    EXPECT_EQ(f.logLines(), c.log);
    // No BeginTrans entry in the services log shows that the stop came before the kit's
    // transaction began.
    EXPECT_TRUE(f.services.log.matching("DbKit.BeginTrans").isEmpty());
    EXPECT_EQ(f.snapshotAll(), before);
    EXPECT_FALSE(f.view.closed());
    EXPECT_FALSE(f.view.progressVisible());
  }
}

// Lookups that fail are not preconditions. Without a period-0 row, or with no ADODB.Connection to
// create, the run still commits, and its first log line ends with the result 1.
TEST(ExportWindow, LookupsThatCannotBeReadLetTheRunGoOn) {
  const std::pair<const char*, std::function<void(ConvertFixture&)>> cases[] = {
      // No opening row: the opening flag cannot be read.
      {"no period 0 in GL_mend",
       [](ConvertFixture& f) { f.exec("delete from KLDATA_003_2005..GL_mend where iPeriod=0"); }},
      // The GL_mend lookups cannot open connections of their own: the opening
      // check passes and no month counts as closed.
      {"no connections for the lookups",
       [](ConvertFixture& f) { f.services.missing("ADODB.Connection"); }},
  };
  for (const auto& [name, setUp] : cases) {
    SCOPED_TRACE(name);
    ConvertFixture f;
    setUp(f);
    f.press();
    EXPECT_EQ(f.form.outcome(), frmExport::Outcome::Committed);
    EXPECT_EQ(f.logLines().value(0), "计算存货核算的最大帐月，结果：1");
  }
}

// Without the VeVuZar kit the first check, the inventory start date, already fails, and the run
// stops with the same box as a missing date.
TEST(ExportWindow, WithoutTheDatabaseKitNothingCanBeRead) {
  ConvertFixture f;
  f.services.missing("VeVuZar");
  f.press();
  EXPECT_EQ(f.form.outcome(), frmExport::Outcome::Stopped);
  EXPECT_EQ(f.boxes(), QStringList{"数据库可能有问题，不能取到存货启用日期！|16|提示"});
}

}  // namespace
}  // namespace modora
