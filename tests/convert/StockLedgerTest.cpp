// The stock ledger: the opening rows of the inventory start month, and the
// month step that adds a month's receipts and issues row by row and carries
// the month into the next.
#include <gtest/gtest.h>

#include <modora/text/SqlText.h>

#include <QRegularExpression>
#include <functional>

#include "convert/ConvertFixture.h"
#include "support/QtPrinters.h"

namespace modora {
namespace {

using convert::frmExport;
using test::ConvertFixture;
using test::Line;

// A ledger row: month, warehouse, item, free attributes and batch ("<null>"
// for NULL), opening quantity and number; movements 0.
void LedgerRow(ConvertFixture& f, int month, const QString& wh, const QString& inv,
               const QString& free1, const QString& free2, const QString& batch, double begin,
               double beginNum) {
  // Only the "<null>" marker becomes an unquoted SQL null. Every other value, the empty string
  // included, goes through text::SqlLiteral. That keeps an empty free attribute a different value
  // from NULL, which the null/empty case below relies on. The quote case relies on SqlLiteral
  // keeping a code with a quote in it as one value.
  const auto lit = [](const QString& v) {
    return v == "<null>" ? QStringLiteral("null") : text::SqlLiteral(v);
  };
  // Each QString::arg call fills the lowest-numbered marker still left, so the call order sets the
  // column order. month fills %1, the five-value call fills %2 to %6 in column order, and begin
  // and beginNum fill %7 and %8.
  f.exec(QStringLiteral("insert KLDATA_003_2005..ST_TotalAccount(iMonth,cWhCode,cInvCode,cFree1,"
                        "cFree2,cBatch,iBeginQuantity,iBeginNum) values(%1,%2,%3,%4,%5,%6,%7,%8)")
             .arg(month)
             .arg(lit(wh), lit(inv), lit(free1), lit(free2), lit(batch))
             .arg(begin)
             .arg(beginNum));
}

// Runs the month step alone on the tool's connection.
bool MonthStep(ConvertFixture& f, int month) {
  // The step runs without the rest of the conversion, so it opens the tool's connection on the
  // account database itself. It uses account set 003 and year 2005, the same database LedgerRow
  // writes into.
  f.services.dbKit->Open(f.store.connectionText(test::kAccDb));
  QString acc = "003";
  qint16 year = 2005;
  qint16 m = static_cast<qint16>(month);
  // The result is the step's own success flag. The failure test below expects false from it.
  return f.form.WriteSTTotalAccountEveryMonth(acc, year, m);
}

// Every case runs once with the row-by-row step and once with the set-based step, against one
// expected ledger, so the two ways of stepping must give identical rows.
TEST(StockLedger, MonthStep) {
  // Ledger rows read "month|wh|inv|free1|free2|batch|begin q|begin n|in q|in n|out q|out n".
  struct Case {
    const char* name;
    int month;
    // setUp fills a fresh fixture with opening rows and documents before the step runs.
    std::function<void(ConvertFixture&)> setUp;
    // The whole expected table after the step, in the order f.ledger() returns it.
    QStringList ledger;
  };
  const Case cases[] = {
      {"a receipt and an issue of one item land on one row",
       1,
       [](ConvertFixture& f) {
         // Opening 10/5, receipt 4/2, issue 3/1.5 all land on one row, and the next month opens at
         // 10+4-3=11 and 5+2-1.5=5.5.
         LedgerRow(f, 1, "W1", "I1", "<null>", "<null>", "<null>", 10, 5);
         f.document("W1", true, "01", "2005-01-05", {{"I1", "<null>", "<null>", 4, "2"}});
         f.document("W1", false, "32", "2005-01-20", {{"I1", "<null>", "<null>", 3, "1.5"}});
       },
       {"1|W1|I1|<null>|<null>|<null>|10|5|4|2|3|1.5",
        "2|W1|I1|<null>|<null>|<null>|11|5.5|0|0|0|0"}},
      {"a movement without a ledger row opens at 0",
       1,
       [](ConvertFixture& f) {
         // No row exists for W1/I1, so the step creates one with a 0/0 opening in month 1, and
         // month 2 opens at 0+4=4 and 0+2=2.
         f.document("W1", true, "01", "2005-01-05", {{"I1", "<null>", "<null>", 4, "2"}});
       },
       {"1|W1|I1|<null>|<null>|<null>|0|0|4|2|0|0", "2|W1|I1|<null>|<null>|<null>|4|2|0|0|0|0"}},
      {"null and empty free attributes match only their own kind",
       1,
       [](ConvertFixture& f) {
         // Two rows differ only in NULL versus empty free attributes. The NULL receipt 2/1 goes to
         // the first row (10+2=12, 5+1=6) and the empty receipt 1/0.5 goes to the second (20+1=21,
         // 10+0.5=10.5).
         LedgerRow(f, 1, "W1", "I1", "<null>", "<null>", "<null>", 10, 5);
         LedgerRow(f, 1, "W1", "I1", "", "", "<null>", 20, 10);
         f.document("W1", true, "01", "2005-01-05",
                    {{"I1", "", "", 1, "0.5"}, {"I1", "<null>", "<null>", 2, "1"}});
       },
       {"1|W1|I1|<null>|<null>|<null>|10|5|2|1|0|0", "1|W1|I1|||<null>|20|10|1|0.5|0|0",
        "2|W1|I1|<null>|<null>|<null>|12|6|0|0|0|0", "2|W1|I1|||<null>|21|10.5|0|0|0|0"}},
      {"of several batches only the first row gets the figures",
       1,
       [](ConvertFixture& f) {
         // The receipt names batch B2, yet its 4/2 lands on the B1 row. B1 carries 5+4=9 and
         // 2.5+2=4.5, while B2 carries 6/3 untouched.
         LedgerRow(f, 1, "W1", "I1", "<null>", "<null>", "B1", 5, 2.5);
         LedgerRow(f, 1, "W1", "I1", "<null>", "<null>", "B2", 6, 3);
         f.document("W1", true, "01", "2005-01-05", {{"I1", "<null>", "<null>", 4, "2", "B2"}});
       },
       {"1|W1|I1|<null>|<null>|B1|5|2.5|4|2|0|0", "1|W1|I1|<null>|<null>|B2|6|3|0|0|0|0",
        "2|W1|I1|<null>|<null>|B1|9|4.5|0|0|0|0", "2|W1|I1|<null>|<null>|B2|6|3|0|0|0|0"}},
      {"a month without documents is carried unchanged",
       2,
       [](ConvertFixture& f) {
         // The step is for month 2, so the documents dated January 31 and March 1 fall outside it,
         // and month 3 repeats the 7/3.5 opening.
         LedgerRow(f, 2, "W1", "I1", "红", "S", "<null>", 7, 3.5);
         f.document("W1", true, "01", "2005-01-31", {{"I1", "红", "S", 1, "0.5"}});
         f.document("W1", true, "01", "2005-03-01", {{"I1", "红", "S", 1, "0.5"}});
       },
       {"2|W1|I1|红|S|<null>|7|3.5|0|0|0|0", "3|W1|I1|红|S|<null>|7|3.5|0|0|0|0"}},
      {"month 12 is completed but carried nowhere",
       12,
       [](ConvertFixture& f) {
         // The 1/0.5 issue is written to month 12's issue columns, and no month-13 row is
         // expected.
         LedgerRow(f, 12, "W1", "I1", "<null>", "<null>", "<null>", 10, 5);
         f.document("W1", false, "11", "2005-12-31", {{"I1", "<null>", "<null>", 1, "0.5"}});
       },
       {"12|W1|I1|<null>|<null>|<null>|10|5|0|0|1|0.5"}},
      {"opening-type documents are no movements",
       1,
       [](ConvertFixture& f) {
         // Vouch types 34 and 33 leave every movement column at 0, so month 2 opens at the
         // unchanged 10/5.
         LedgerRow(f, 1, "W1", "I1", "<null>", "<null>", "<null>", 10, 5);
         f.document("W1", false, "34", "2005-01-01", {{"I1", "<null>", "<null>", 2, "1"}}, "");
         f.document("W1", true, "33", "2005-01-02", {{"I1", "<null>", "<null>", 3, "1.5"}});
       },
       {"1|W1|I1|<null>|<null>|<null>|10|5|0|0|0|0", "2|W1|I1|<null>|<null>|<null>|10|5|0|0|0|0"}},
      {"a figure that is null makes the sum null",
       1,
       [](ConvertFixture& f) {
         // The receipt has no number, so its incoming number is NULL. Month 2's number 0+NULL is
         // NULL, while the quantity still carries 7+1=8.
         LedgerRow(f, 1, "W1", "I2", "<null>", "<null>", "<null>", 7, 0);
         f.document("W1", true, "01", "2005-01-05", {{"I2", "<null>", "<null>", 1}});  // no number
       },
       {"1|W1|I2|<null>|<null>|<null>|7|0|1|<null>|0|0",
        "2|W1|I2|<null>|<null>|<null>|8|<null>|0|0|0|0"}},
      {"a new row takes a null figure as null, with or without an issue",
       1,
       [](ConvertFixture& f) {
         // I2's new row opens at 0/0 with a NULL incoming number. I3 also gets an issue of 1/0.5,
         // and month 2's quantity 0+1-1=0 still comes with a NULL number.
         f.document("W1", true, "01", "2005-01-05", {{"I2", "<null>", "<null>", 1}});  // no number
         f.document("W1", true, "01", "2005-01-05", {{"I3", "<null>", "<null>", 1}});
         f.document("W1", false, "32", "2005-01-20", {{"I3", "<null>", "<null>", 1, "0.5"}});
       },
       {"1|W1|I2|<null>|<null>|<null>|0|0|1|<null>|0|0",
        "1|W1|I3|<null>|<null>|<null>|0|0|1|<null>|1|0.5",
        "2|W1|I2|<null>|<null>|<null>|1|<null>|0|0|0|0",
        "2|W1|I3|<null>|<null>|<null>|0|<null>|0|0|0|0"}},
      {"codes with a quote stay one value",
       1,
       [](ConvertFixture& f) {
         // Quotes sit in the warehouse, item and first free attribute. Matching still works, and
         // month 2 opens at 10+4=14 and 5+2=7.
         LedgerRow(f, 1, "W'1", "I'1", "it's", "<null>", "<null>", 10, 5);
         f.document("W'1", true, "01", "2005-01-05", {{"I'1", "it's", "<null>", 4, "2"}});
       },
       {"1|W'1|I'1|it's|<null>|<null>|10|5|4|2|0|0", "2|W'1|I'1|it's|<null>|<null>|14|7|0|0|0|0"}},
  };
  for (const Case& c : cases) {
    for (const frmExport::MonthStep step :
         {frmExport::MonthStep::RowByRow, frmExport::MonthStep::SetBased}) {
      SCOPED_TRACE(testing::Message()
                   << c.name
                   << (step == frmExport::MonthStep::RowByRow ? " (row by row)" : " (set-based)"));
      // A new fixture for each case and step, so no rows from an earlier run reach the next one.
      ConvertFixture f;
      f.form.setMonthStep(step);
      c.setUp(f);
      EXPECT_TRUE(MonthStep(f, c.month));
      EXPECT_EQ(f.ledger(), c.ledger);
      // A successful step shows no message box. Any box text is printed to help find the cause.
      EXPECT_TRUE(f.boxes().isEmpty()) << f.boxes().join('\n').toStdString();
      // The busy cursor is turned on and then off exactly once each, in that order.
      EXPECT_EQ(f.services.log.matching("Platform.SetBusyCursor"),
                (QStringList{"Platform.SetBusyCursor(true)", "Platform.SetBusyCursor(false)"}));
    }
  }
}

TEST(StockLedger, AMissingPeriodFailsTheMonthStepThroughItsTrap) {
  ConvertFixture f;
  // Removing period 4 of 2005 from the system database makes the month-4 step fail.
  f.exec("delete from klsystem..UA_period where iYear=2005 and iID=4");
  EXPECT_FALSE(MonthStep(f, 4));
  const QStringList boxes = f.boxes();
  ASSERT_EQ(boxes.size(), 1);
  // The single box's text must end with this style number and title.
  EXPECT_TRUE(boxes[0].endsWith("|16|库存管理")) << boxes[0].toStdString();
  // Rolled back before it told the user.
  const QStringList calls = f.services.log.entries();
  // The log must record the rollback before the first message box entry.
  EXPECT_LT(calls.indexOf("DbKit.RollbackTrans()"),
            calls.indexOf(QRegularExpression("^Platform\\.MsgBox.*")));
  // Even on failure, the last busy-cursor call turns it off.
  EXPECT_EQ(f.services.log.matching("Platform.SetBusyCursor").last(),
            "Platform.SetBusyCursor(false)");
}

// Runs the whole conversion through press() and checks only the month-1 opening rows it writes.
TEST(StockLedger, OpeningRowsComeFromInventoryOpeningsLessUnbookedOpeningIssues) {
  ConvertFixture f;
  // I3 is given an exchange rate of 0, so its opening number comes out 0 instead of a quotient.
  f.exec(
      "insert KLDATA_003_2005..Inventory(cInvCode,cInvName,iInvExchRate) values('I3','three',0)");
  // I1's two openings add up to 10+6=16. The unbooked opening issues of 2 ('' marker) and 3 (NULL
  // marker) take that to 11, and 11 divided by 2 gives a number of 5.5.
  f.opening("W1", "I1", "<null>", "<null>", 10);  // 2 units per second unit
  f.opening("W1", "I1", "<null>", "<null>", 6);
  f.opening("W1", "I1", "红", "<null>", 4);
  f.opening("W1", "I2", "", "<null>", 7);        // no second unit: null rate
  f.opening("W1", "I3", "<null>", "<null>", 9);  // rate 0
  // The expected rows show that this IA_Subsidiary quantity of 100 does not reach the opening.
  f.exec(
      "insert KLDATA_003_2005..IA_Subsidiary(cWhCode,cInvCode,IAInQuantity,cVouType) "
      "values('W1','I1',100,'01')");
  // Opening-type issues: those not booked yet ('' or NULL) reduce the opening.
  f.document("W1", false, "34", "2005-01-01", {{"I1", "<null>", "<null>", 2, "1"}}, "");
  f.document("W1", false, "34", "2005-01-01", {{"I1", "<null>", "<null>", 3, "1.5"}}, "<null>");
  // A booking marker is set here, so this issue of 5 does not reduce the opening.
  f.document("W1", false, "34", "2005-01-01", {{"I1", "<null>", "<null>", 5, "2.5"}}, "demo");
  // An opening-type receipt is not subtracted either, and its 50 does not appear in the result.
  f.document("W1", true, "34", "2005-01-01", {{"I1", "<null>", "<null>", 50, "25"}}, "");
  f.press();
  // The ledger is read only after a committed conversion, so a rollback stops the test here.
  ASSERT_EQ(f.form.outcome(), frmExport::Outcome::Committed);
  EXPECT_EQ(f.ledger(), (QStringList{"1|W1|I1|<null>|<null>|<null>|11|5.5|0|0|0|0",
                                     "1|W1|I1|红|<null>|<null>|4|2|0|0|0|0",
                                     "1|W1|I2||<null>|<null>|7|0|0|0|0|0",
                                     "1|W1|I3|<null>|<null>|<null>|9|0|0|0|0|0"}));
}

}  // namespace
}  // namespace modora
