// The account-set picker's dialog driven by the real picker on a small store
// with fake host services: the grid's header row, rows and blue whole-row
// selection; clicks, double-clicks (the header row does nothing), Enter,
// Confirm on an empty list, and Cancel.
#include <gtest/gtest.h>

#include <modora/entry/Session.h>
#include <modora/picker/FrmSelAcc_id.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "UiTest.h"
#include "support/ConsoleFixture.h"
#include "support/QtPrinters.h"
#include "ui/PickerDialog.h"

namespace modora::ui {
namespace {

using entry::CurrentSession;
using test::Settle;

// The fixture gives the store `accounts` sets, 001 upward, named 账套N, loads the session's picker
// form into a shown dialog, and then clears the log so tests see only their own host calls.
class PickerDialogTest : public ::testing::Test {
 protected:
  // f_ is declared before dialog_, so it is built first, and dialog_ receives form() after it.
  explicit PickerDialogTest(int accounts = 3) : f_(QStringList{}), dialog_(form()) {
    for (int i = 1; i <= accounts; ++i)
      f_.addAccount(QStringLiteral("00%1").arg(i), QStringLiteral("账套%1").arg(i), 2005, 1, "ENT");
    form().attachView(&dialog_.view());
    form().Form_Load();
    dialog_.show();
    Settle();
    // Clearing here keeps the loading's log entries out of the tests' checks.
    f_.services.log.clear();
  }
  // Detaching leaves the form holding no pointer to the view once dialog_ is destroyed.
  ~PickerDialogTest() override { form().attachView(nullptr); }

  picker::FrmSelAcc_id& form() { return CurrentSession().picker(); }
  QTableWidget* grid() { return dialog_.grid(); }
  // The rows the table shows selected, as "row:columns".
  QStringList selection() {
    QStringList out;
    for (const QTableWidgetSelectionRange& r : grid()->selectedRanges())
      out << QStringLiteral("%1-%2:%3-%4")
                 .arg(r.topRow())
                 .arg(r.bottomRow())
                 .arg(r.leftColumn())
                 .arg(r.rightColumn());
    return out;
  }
  // The point is in viewport coordinates, which the mouse events below are sent to.
  QPoint cellCentre(int row, int col) {
    return grid()->visualItemRect(grid()->item(row, col)).center();
  }
  QStringList consolesShown() { return f_.services.log.matching("Windows.ShowConsole"); }

  test::ConsoleFixture f_;
  PickerDialog dialog_;
};

TEST_F(PickerDialogTest, ShowsTheHeaderRowTheAccountSetsAndTheFirstRowSelectedInBlue) {
  EXPECT_EQ(dialog_.windowTitle(), "Ledra.AA.SysStart.Select_Account");
  EXPECT_EQ(dialog_.submitButton()->text(), "Ledra.AA.SysStart.Confirm");
  EXPECT_EQ(dialog_.cancelButton()->text(), "Ledra.AA.SysStart.Cancel");
  EXPECT_FALSE(dialog_.windowIcon().isNull());
  QStringList header;
  for (int c = 0; c < grid()->columnCount(); ++c) header << grid()->horizontalHeaderItem(c)->text();
  EXPECT_EQ(header,
            (QStringList{"Ledra.AA.SysStart.Sequence_Number", "Ledra.AA.SysStart.Account_Code",
                         "Ledra.AA.SysStart.Account_Name"}));
  ASSERT_EQ(grid()->rowCount(), 3);  // the header row is the table's header
  EXPECT_EQ(QStringList({grid()->item(2, 0)->text(), grid()->item(2, 1)->text(),
                         grid()->item(2, 2)->text()}),
            QStringList({"3", "003", "账套3"}));
  // The first row is selected across all three columns.
  EXPECT_EQ(selection(), QStringList{"0-0:0-2"});
  EXPECT_EQ(grid()->palette().color(QPalette::Active, QPalette::Highlight), QColor(0, 0, 255));
}

TEST_F(PickerDialogTest, ClickingACellSelectsItsWholeRow) {
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
  EXPECT_EQ(selection(), QStringList{"1-1:0-2"});
  // The form's grid counts one row higher than the table: table row 1 is grid row 2, and the
  // selection spans columns 0 to 2 whatever column was clicked.
  EXPECT_EQ(dialog_.view().Grid().row(), 2);
  EXPECT_EQ(dialog_.view().Grid().col(), 0);
  EXPECT_EQ(dialog_.view().Grid().colSel(), 2);
}

TEST_F(PickerDialogTest, DoubleClickingTheHeaderDoesNothingAndARowOpensItsConsole) {
  const QHeaderView* header = grid()->horizontalHeader();
  // The point lies 10 pixels into column 1's header section, at half the header's height.
  const QPoint onHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
  QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, onHeader);
  Settle();
  EXPECT_TRUE(consolesShown().isEmpty());
  EXPECT_TRUE(dialog_.isVisible());

  bool hiddenWhileConsoleUp = false;
  // This runs while the console is up, recording whether the dialog was hidden at that moment.
  f_.services.windows.onConsole = [&](console::FrmSysStart&) {
    hiddenWhileConsoleUp = !dialog_.isVisible();
  };
  // A single click comes first, as it does before a real double-click.
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
  QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
  Settle();
  // Table row 1 holds set 002.
  EXPECT_EQ(consolesShown(), QStringList{"Windows.ShowConsole(FrmSysStart,002)"});
  EXPECT_TRUE(hiddenWhileConsoleUp);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);  // ended after the console closed
}

TEST_F(PickerDialogTest, EnterConfirmsTheSelectedRow) {
  // Starting from the selected row 0, two Downs select row 2 (set 003); Return is sent to the
  // dialog, not the grid.
  QTest::keyClick(grid(), Qt::Key_Down);
  QTest::keyClick(grid(), Qt::Key_Down);
  QTest::keyClick(&dialog_, Qt::Key_Return);
  EXPECT_EQ(consolesShown(), QStringList{"Windows.ShowConsole(FrmSysStart,003)"});
}

TEST_F(PickerDialogTest, CancelEndsTheDialogWithoutAConsole) {
  QTest::mouseClick(dialog_.cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  EXPECT_TRUE(consolesShown().isEmpty());
}

class EmptyPickerDialog : public PickerDialogTest {
 protected:
  EmptyPickerDialog() : PickerDialogTest(0) {}
};

TEST_F(EmptyPickerDialog, ConfirmSaysThereIsNoAccountSetAndStays) {
  EXPECT_EQ(grid()->rowCount(), 0);
  // The header is still set when there are no rows.
  EXPECT_EQ(grid()->horizontalHeaderItem(0)->text(), "Ledra.AA.SysStart.Sequence_Number");
  QTest::mouseClick(dialog_.submitButton(), Qt::LeftButton);
  // The empty list shows the catalogue's no-account message, and the dialog stays open.
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.No_Account_Info"});
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_TRUE(consolesShown().isEmpty());
}

}  // namespace
}  // namespace modora::ui
