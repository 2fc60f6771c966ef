// The conversion as a user runs it: the older build's console ticks GX in the
// demo store's inventory-only account set 003, the console opens the tool,
// and --yes presses "确 定".
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>

#include "support/QtPrinters.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::RunModora;

TEST(ConversionCli, TickingGxInTheInventoryOnlyAccountSetConvertsIt) {
  // Also on a system database that holds only the suite's tables: the host's
  // own are made before the conversion begins.
  for (const bool hostTables : {true, false}) {
    SCOPED_TRACE(hostTables ? "with the host's tables" : "without the host's tables");
    test::TempDir demo;
    ASSERT_EQ(RunModora({"init-demo", "--data", demo.path()}).exitCode, 0);
    if (!hostTables) {
      ado::Connection c;
      c.open("Provider=SQLite;Data Source=" + demo.path() + ";Initial Catalog=KLSystem");
      c.execute("drop table klsystem..Modora_Lock");
      c.execute("drop table klsystem..Modora_AuditTrail");
    }
    const QStringList start{"start",       "--older", "--data", demo.path(),
                            "--account",   "003",     "--year", "2005",
                            "--subsystem", "GX",      "--date", "2005-04-01"};

    // Without --yes and without a terminal the tool is declined.
    const auto declined = RunModora(start);
    EXPECT_EQ(declined.exitCode, 1) << declined.err.toStdString();
    EXPECT_EQ(RunModora({"started", "--data", demo.path(), "--account", "003"}).out, "GL,IA\n");

    const auto r = RunModora(start + QStringList{"--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("购销存升级\n\n当前账套的存货核算模块已经期初记帐"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("progress 48\n"));
    EXPECT_TRUE(r.out.contains("converted: PU, SA, ST, AR, AP and GX start at 2005-4-01\n"));
    EXPECT_TRUE(r.err.contains("成功完成启用。")) << r.err.toStdString();
    EXPECT_EQ(RunModora({"started", "--data", demo.path(), "--account", "003"}).out,
              "AP,AR,GL,GX,IA,PU,SA,ST\n");
    const auto history = RunModora({"history", "--data", demo.path(), "--account", "003"});
    EXPECT_TRUE(history.out.contains("conversion")) << history.out.toStdString();

    // Once converted, GX is started: ticking it again converts nothing.
    EXPECT_EQ(RunModora(start + QStringList{"--yes"}).exitCode, 1);
  }
}

}  // namespace
}  // namespace modora
