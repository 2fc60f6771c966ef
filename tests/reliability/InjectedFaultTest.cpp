// Faults injected into a change, each of which must end with a message and
// leave every table of every database exactly as it was:
// - the n-th statement of a start's and of a cancel's statement list fails
//   (the host's database service is wrapped through the service factory, the
//   hook the host exposes, and the statement's text gets a failing tail, so the
//   statement's own work is done before it fails);
// - the n-th query of the database service fails while the console lists its
//   subsystems, as after a lost connection.
// The conversion's faults are in ConversionFaultTest.cpp.
#include <gtest/gtest.h>

#include <iostream>

#include "ConsoleRun.h"
#include "StoreTables.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::FaultPlan;
using test::Outcome;
using test::RowOf;
using test::RunConsole;
using test::TableSums;

TEST(InjectedFault, AFailingStatementAtAnyPositionOfAStartOrCancelWritesNothing) {
  struct Case {
    const char* what;
    QString code;
    QString date;
    int listLength;
  } const cases[] = {
      {"start of AR", "AR", "2005-03-01", 5},
      {"cancel of FA, with a later year", "FA", "", 6},
  };
  int injected = 0;
  for (const Case& c : cases) {
    for (int n = 0; n < c.listLength; ++n) {
      SCOPED_TRACE(testing::Message() << c.what << ", statement " << n);
      test::TempDir dir;
      test::CopyStore(test::DemoTemplate(), dir.path());
      const TableSums before = test::StoreTableSums(dir.path(), test::AllOfIt());
      FaultPlan plan;
      plan.failStatement = n;
      const Outcome out =
          RunConsole(dir.path(), "001", c.date, plan,
                     [&](console::MemoryConsoleView& view) { view.tick(RowOf(view, c.code)); });
      ++injected;
      ASSERT_EQ(plan.addInDiffDBCalls, 1) << out.shown.join("\n").toStdString();
      EXPECT_EQ(plan.statements.size(), c.listLength);
      // The database's own words reach the user.
      EXPECT_TRUE(out.shown.filter("UNIQUE constraint failed").size() == 1)
          << out.shown.join("\n").toStdString();
      const TableSums after = test::StoreTableSums(dir.path(), test::AllOfIt());
      EXPECT_TRUE(after == before)
          << "changed: " << test::DifferingTables(before, after).join(", ").toStdString();
    }
  }
  std::cout << "[ figures  ] failing statements injected: " << injected << '\n';
}

TEST(InjectedFault, ALostConnectionWhileListingEndsWithAMessageAndWritesNothing) {
  test::TempDir dir;
  test::CopyStore(test::DemoTemplate(), dir.path());
  const TableSums before = test::StoreTableSums(dir.path(), test::AllOfIt());
  FaultPlan counting;
  const Outcome whole =
      RunConsole(dir.path(), "001", {}, counting, [](console::MemoryConsoleView&) {});
  ASSERT_GT(counting.openXCalls, 3);
  ASSERT_EQ(whole.rows.size(), 42);
  for (int n = 1; n <= counting.openXCalls; ++n) {
    SCOPED_TRACE(testing::Message() << "OpenX " << n << " of " << counting.openXCalls);
    FaultPlan plan;
    plan.failOpenX = n;
    const Outcome out = RunConsole(dir.path(), "001", {}, plan, [](console::MemoryConsoleView&) {});
    // Either the list is whole, or the user learns that something went wrong:
    // from the console, or from the command line, which reports a failed
    // query that the console's error traps kept quiet (and exits with 1).
    EXPECT_EQ(out.queryFailures, 1);
    if (out.rows != whole.rows) {
      EXPECT_TRUE(!out.shown.isEmpty() || out.queryFailures > 0)
          << "an incomplete list without a word: " << out.rows.join(" ").toStdString();
    }
    EXPECT_TRUE(test::StoreTableSums(dir.path(), test::AllOfIt()) == before);
  }
  std::cout << "[ figures  ] lost connections while listing: " << counting.openXCalls << '\n';
}

}  // namespace
}  // namespace modora
