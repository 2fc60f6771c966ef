// The account-set picker on the in-memory grid: its load and header, the
// filling of the grid (repaints, events, busy cursor), the row selection,
// Confirm, double-click and Cancel, and the older build's picker.
#include <gtest/gtest.h>

#include <modora/console/FrmSysStart.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>
#include <modora/picker/FrmSelAcc_id.h>
#include <modora/picker/MemoryPickerView.h>

#include <stdexcept>

#include "support/ConsoleFixture.h"
#include "support/QtPrinters.h"

namespace modora::picker {
namespace {

using entry::CurrentSession;
using test::ConsoleFixture;

// A platform that also notes how far the grid had filled at each DoEvents.
class ProgressPlatform : public test::FakePlatform {
 public:
  // The platform keeps a reference to the grid, so the grid must outlive it; here the grid belongs
  // to the fixture's view, which outlives the test's local platform.
  ProgressPlatform(test::CallLog& log, const MemoryGrid& grid) : FakePlatform(log), grid_(grid) {}
  void DoEvents() override {
    FakePlatform::DoEvents();
    // Records the last row the grid had repainted at when events were processed, or -1 if it had
    // not repainted yet. With 450 account sets this gives {200, 400}.
    filledAt.push_back(grid_.repaints().empty() ? -1 : grid_.repaints().back());
  }
  std::vector<int> filledAt;

 private:
  const MemoryGrid& grid_;
};

class Picker : public ::testing::Test {
 protected:
  // Members are built in declaration order, so f_ exists before view_ calls form() to reach the
  // current session's picker. The view is attached at once, so every test starts with the picker
  // drawing into the in-memory grid.
  explicit Picker(entry::Build build = entry::Build::Keyed) : f_({}, build), view_(form()) {
    form().attachView(&view_);
  }
  // Detaches the view before view_ is destroyed, so the session's picker does not keep a pointer
  // to a view that no longer exists.
  ~Picker() override { form().attachView(nullptr); }

  // The picker belongs to the current session, not to the fixture; tests reach it through here.
  FrmSelAcc_id& form() { return CurrentSession().picker(); }
  const MemoryGrid& grid() const { return view_.grid(); }
  // Adds the sets in one transaction. Codes are zero-padded to three digits (7 gives "007", 450
  // stays "450") and named 账套N, each for 2005, month 1, type ENT.
  void addAccounts(int count) {
    f_.store.connection().beginTrans();
    for (int i = 1; i <= count; ++i)
      f_.addAccount(QString::number(i).rightJustified(3, '0'), QStringLiteral("账套%1").arg(i),
                    2005, 1, "ENT");
    f_.store.connection().commitTrans();
  }
  // Reads one grid row as text, across as many columns as the grid has (three here, four for the
  // older build).
  QStringList row(int r) const {
    QStringList out;
    for (int c = 0; c < grid().cols(); ++c) out << grid().textMatrix(r, c);
    return out;
  }
  // Filters the call log, so a test can check whether and for which account set the console was
  // shown.
  QStringList consolesShown() const { return f_.services.log.matching("Windows.ShowConsole"); }

  ConsoleFixture f_;
  MemoryPickerView view_;
};

// Row 0 is the header. Data rows start at 1 with a running sequence number, so two account sets
// give three rows.
TEST_F(Picker, LoadsCaptionsHeaderAndQueriesTheAccountSets) {
  addAccounts(2);
  form().Form_Load();
  EXPECT_EQ(view_.caption(), "Ledra.AA.SysStart.Select_Account");
  EXPECT_EQ(view_.submitCaption(), "Ledra.AA.SysStart.Confirm");
  EXPECT_EQ(view_.cancelCaption(), "Ledra.AA.SysStart.Cancel");
  EXPECT_EQ(view_.fontName(), "Tahoma");
  EXPECT_EQ(view_.icon(), 101);
  EXPECT_EQ(row(0),
            (QStringList{"Ledra.AA.SysStart.Sequence_Number", "Ledra.AA.SysStart.Account_Code",
                         "Ledra.AA.SysStart.Account_Name"}));
  EXPECT_EQ(f_.services.log.matching("SrvCommon.OpenX"),
            QStringList{"SrvCommon.OpenX(select cAcc_Id,cAcc_Name from klsystem..UA_Account )"});
  EXPECT_EQ(grid().rows(), 3);
  EXPECT_EQ(row(1), (QStringList{"1", "001", "账套1"}));
  EXPECT_EQ(row(2), (QStringList{"2", "002", "账套2"}));
}

// With no account sets the busy cursor is still set and cleared exactly once, and painting is back
// on. Confirm then reports the missing data but leaves the dialog up.
TEST_F(Picker, WithoutAccountSetsOnlyTheHeaderShowsConfirmSaysSoAndCancelCloses) {
  form().Form_Load();
  EXPECT_EQ(grid().rows(), 1);
  EXPECT_EQ(grid().cols(), 3);
  EXPECT_EQ(f_.services.log.matching("Platform.SetBusyCursor"),
            (QStringList{"Platform.SetBusyCursor(true)", "Platform.SetBusyCursor(false)"}));
  EXPECT_TRUE(grid().redraw());

  view_.submit();
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.No_Account_Info"});
  EXPECT_FALSE(view_.hidden());
  EXPECT_FALSE(view_.closed());  // the dialog stays open

  view_.doubleClick(0);
  EXPECT_EQ(f_.shownMessages().size(), 1);  // the header row is no account set

  view_.cancel();
  EXPECT_TRUE(view_.closed());
  EXPECT_TRUE(consolesShown().isEmpty());
  form().Form_Unload();
  EXPECT_EQ(f_.services.log.matching("Pub.FrmUnLoad"), QStringList{"Pub.FrmUnLoad()"});
}

// A failing query is not reported by the picker itself. The message comes only later, from Confirm
// finding no data row.
TEST_F(Picker, A_QueryThatFailsLeavesTheHeaderRowOnly) {
  addAccounts(3);
  f_.services.srvCommon->openXError = QStringLiteral("no such table");
  form().Form_Load();
  EXPECT_EQ(grid().rows(), 1);
  EXPECT_EQ(row(0)[0], "Ledra.AA.SysStart.Sequence_Number");
  EXPECT_TRUE(f_.shownMessages().isEmpty());  // the picker says nothing itself
  view_.submit();
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.No_Account_Info"});
}

// 450 rows plus the header. Repaints happen after sizing (0), after rows 200 and 400, and at the
// end (450). Events are processed only at the 200 and 400 repaints, as filledAt shows.
TEST_F(Picker, FourHundredFiftyAccountSetsRepaintAfterEvery200thRow) {
  addAccounts(450);
  ProgressPlatform platform(f_.services.log, grid());
  CurrentSession().platform = &platform;
  form().Form_Load();

  EXPECT_EQ(grid().rows(), 451);
  EXPECT_EQ(grid().fixedRows(), 1);
  EXPECT_EQ(row(1), (QStringList{"1", "001", "账套1"}));
  EXPECT_EQ(row(450), (QStringList{"450", "450", "账套450"}));
  // Painting comes back on after sizing, after rows 200 and 400, and at the end;
  // the window processes its events at the two intermediate repaints only.
  EXPECT_EQ(grid().repaints(), (std::vector<int>{0, 200, 400, 450}));
  EXPECT_EQ(platform.filledAt, (std::vector<int>{200, 400}));
  EXPECT_TRUE(grid().redraw());
  // The first data row is selected as a whole, in blue.
  EXPECT_EQ(grid().row(), 1);
  EXPECT_EQ(grid().col(), 0);
  EXPECT_EQ(grid().rowSel(), 1);
  EXPECT_EQ(grid().colSel(), 2);
  EXPECT_EQ(grid().backColorSel(), 0xFF0000);
  EXPECT_EQ(grid().fillStyle(), IGridView::FillStyle::Repeat);
  EXPECT_EQ(f_.services.log.matching("Platform.SetBusyCursor"),
            (QStringList{"Platform.SetBusyCursor(true)", "Platform.SetBusyCursor(false)"}));
}

// A null name and an empty name both end up as empty cells. Sequence numbers still run 1 and 2 in
// query order.
TEST_F(Picker, NullFieldsShowAsEmptyCells) {
  f_.exec(
      "insert klsystem..UA_Account(cAcc_Id,cAcc_Name,iYear,iMonth,cEntType) "
      "values('007',null,2005,1,'ENT')");
  f_.addAccount("008", "", 2005, 1, "ENT");
  form().Form_Load();
  ASSERT_EQ(grid().rows(), 3);
  EXPECT_EQ(row(1), (QStringList{"1", "007", ""}));
  EXPECT_EQ(row(2), (QStringList{"2", "008", ""}));
}

// Clicking column 2 still moves the cursor to column 0, and the selection spans columns 0 to 2 of
// that row.
TEST_F(Picker, ClickingACellSelectsItsWholeRow) {
  addAccounts(4);
  form().Form_Load();
  view_.click(3, 2);
  EXPECT_EQ(grid().row(), 3);
  EXPECT_EQ(grid().col(), 0);
  EXPECT_EQ(grid().rowSel(), 3);
  EXPECT_EQ(grid().colSel(), 2);
  EXPECT_EQ(grid().backColorSel(), 0xFF0000);
}

// The callback runs while the console is shown. It captures that the picker is hidden but not yet
// closed at that moment; the picker is closed only after the console returns.
TEST_F(Picker, ConfirmHidesThePickerShowsTheConsoleOfTheRowAndEndsThePicker) {
  addAccounts(3);
  form().Form_Load();
  bool hiddenWhileConsoleUp = false, closedWhileConsoleUp = true;
  f_.services.windows.onConsole = [&](console::FrmSysStart&) {
    hiddenWhileConsoleUp = view_.hidden();
    closedWhileConsoleUp = view_.closed();
  };
  view_.click(2);
  view_.submit();
  EXPECT_EQ(consolesShown(), QStringList{"Windows.ShowConsole(FrmSysStart,002)"});
  EXPECT_EQ(CurrentSession().console().mAcc_id, "002");
  EXPECT_TRUE(hiddenWhileConsoleUp);
  EXPECT_FALSE(closedWhileConsoleUp);
  EXPECT_TRUE(view_.closed());  // gone once the console has closed
}

// Row 0 is the header, so double-clicking it does nothing. Row 3 holds account set 003.
TEST_F(Picker, DoubleClickConfirmsDataRowsOnly) {
  addAccounts(3);
  form().Form_Load();
  view_.doubleClick(0);
  EXPECT_TRUE(consolesShown().isEmpty());
  EXPECT_FALSE(view_.hidden());
  EXPECT_FALSE(view_.closed());

  view_.doubleClick(3);
  EXPECT_EQ(consolesShown(), QStringList{"Windows.ShowConsole(FrmSysStart,003)"});
  EXPECT_TRUE(view_.closed());
}

// Even when showing the console fails, the picker is left hidden and closed rather than stranded
// on screen.
TEST_F(Picker, A_ConsoleThatCannotBeShownStillEndsTheHiddenPicker) {
  addAccounts(1);
  form().Form_Load();
  f_.services.windows.failOn("ShowConsole");
  view_.submit();
  EXPECT_TRUE(view_.hidden());
  EXPECT_TRUE(view_.closed());
}

// A grid that fails when a given row is written, as a broken control would.
class FailingGrid : public MemoryGrid {
 public:
  // Throws on the code cell of the third data row. By then rows 1 and 2 are fully written, which
  // the test checks through row 2's code "002".
  void setTextMatrix(int row, int col, const QString& text) override {
    if (row == 3 && col == 1) throw std::runtime_error("grid failed");
    MemoryGrid::setTextMatrix(row, col, text);
  }
};
// Every view call except Grid is a no-op, so only the grid's failure affects Form_Load.
class FailingGridView : public IPickerView {
 public:
  IGridView& Grid() override { return grid; }
  void setCaption(const QString&) override {}
  void setIcon(int) override {}
  void setSubmitCaption(const QString&) override {}
  void setCancelCaption(const QString&) override {}
  void setFontName(const QString&) override {}
  void hide() override {}
  void close() override {}
  FailingGrid grid;
};

// The fault is swallowed without a message. Painting comes back on, and the busy cursor is cleared
// after being set, despite the exception mid-fill.
TEST_F(Picker, A_FaultWhileFillingLeavesTheGridPaintingAndTheCursorNormal) {
  addAccounts(5);
  FailingGridView faulty;
  form().attachView(&faulty);
  form().Form_Load();
  EXPECT_TRUE(faulty.grid.redraw());
  EXPECT_EQ(faulty.grid.textMatrix(2, 1), "002");
  EXPECT_EQ(f_.services.log.matching("Platform.SetBusyCursor"),
            (QStringList{"Platform.SetBusyCursor(true)", "Platform.SetBusyCursor(false)"}));
  EXPECT_TRUE(f_.shownMessages().isEmpty());
}

// With no view attached, every event returns early. Even Form_Load does not run the account-set
// query.
TEST_F(Picker, EventsWithoutAViewDoNothing) {
  addAccounts(1);
  form().attachView(nullptr);
  form().Form_Load();
  form().CmdSubmit_Click();
  form().Grid_DblClick();
  form().Grid_RowColChange();
  form().CmdCancel_Click();
  EXPECT_TRUE(consolesShown().isEmpty());
  EXPECT_TRUE(f_.services.log.matching("SrvCommon.OpenX").isEmpty());
}

// Show opens the picker; the administrator picks a row; the console of that
// account set opens; when it closes, the picker is gone and Show returns with
// the services released.
TEST(PickerFromShow, ConfirmOpensTheConsoleAndShowReturnsAfterIt) {
  // onPicker plays the whole dialog inside Show. The recorded order, "console 002" before
  // "closed", shows that the console runs within Confirm and the picker closes only afterwards.
  ConsoleFixture f;
  f.addAccount("001", "演示", 2005, 1, "ENT");
  f.addAccount("002", "集团", 2005, 1, "GRP");
  test::FakeServices& fs = f.services;
  QStringList events;
  fs.windows.onPicker = [&](FrmSelAcc_id& form) {
    MemoryPickerView view(form);
    form.attachView(&view);
    form.Form_Load();
    view.click(2);
    view.submit();
    events << (view.closed() ? QStringLiteral("closed") : QStringLiteral("open"));
    form.Form_Unload();
    form.attachView(nullptr);
  };
  fs.windows.onConsole = [&](console::FrmSysStart& c) { events << "console " + c.mAcc_id; };
  {
    entry::ISysStart sysStart(fs.factory, fs.platform, fs.windows);
    host::LoginRef login = fs.login;
    sysStart.Show(login);
    EXPECT_FALSE(CurrentSession().gPub);  // released after the picker closed
  }
  EXPECT_EQ(events, (QStringList{"console 002", "closed"}));
  EXPECT_EQ(fs.log.matching("Windows."), (QStringList{"Windows.ShowPicker(FrmSelAcc_id)",
                                                      "Windows.ShowConsole(FrmSysStart,002)"}));
  EXPECT_EQ(fs.log.matching("Pub.FrmUnLoad"), QStringList{"Pub.FrmUnLoad()"});
}

class OlderPicker : public Picker {
 protected:
  // The same fixture and tests, but built as the older build, which reads account sets differently
  // and shows an extra column.
  OlderPicker() : Picker(entry::Build::Older) {}
};

// The older build opens the kit, reads one recordset and closes it, without going through
// SrvCommon. Its header is literal text plus a year column, so the selection reaches column 3.
// Confirm builds the account connection from code and year: 003 created in 2006 gives
// KLDATA_003_2006.
TEST_F(OlderPicker, ReadsThroughTheKitShowsTheYearAndConfirmDerivesTheConnection) {
  f_.addAccount("001", "演示", 2005, 1, "ENT");
  f_.addAccount("003", "存货", 2006, 1, "ENT");
  form().Form_Load();
  EXPECT_EQ(f_.services.log.matching("DbKit."),
            (QStringList{
                "DbKit.Open(" + f_.store.connectionText() + ")",
                "DbKit.OpenRecordset(select cAcc_Id,cAcc_Name,iYear from klsystem..UA_Account ,0)",
                "DbKit.Close()"}));
  EXPECT_TRUE(f_.services.log.matching("SrvCommon.").isEmpty());
  ASSERT_EQ(grid().cols(), 4);
  EXPECT_EQ(row(0), (QStringList{"序号", "账套编码", "账套名称", "创建年"}));
  EXPECT_EQ(row(2), (QStringList{"2", "003", "存货", "2006"}));
  EXPECT_EQ(grid().colSel(), 3);

  view_.click(2);
  view_.submit();
  const console::FrmSysStart& console = CurrentSession().console();
  EXPECT_EQ(console.mAcc_id, "003");
  const QString expected = f_.store.connectionText("KLDATA_003_2006");
  EXPECT_EQ(console.mcCnnString, expected);
  EXPECT_EQ(CurrentSession().gAccConnStr, expected);
  EXPECT_EQ(consolesShown(), QStringList{"Windows.ShowConsole(FrmSysStart,003)"});
}

// The kit is closed even when opening it failed. Only the header row remains, and Confirm shows
// the older build's literal message.
TEST_F(OlderPicker, A_KitThatCannotOpenLeavesTheHeaderRow) {
  f_.addAccount("001", "演示", 2005, 1, "ENT");
  f_.services.dbKit->failOn("Open");
  form().Form_Load();
  EXPECT_EQ(grid().rows(), 1);
  EXPECT_EQ(f_.services.log.matching("DbKit.Close"), QStringList{"DbKit.Close()"});
  view_.submit();
  EXPECT_EQ(f_.shownMessages(), QStringList{"没有账套信息"});
}

}  // namespace
}  // namespace modora::picker
