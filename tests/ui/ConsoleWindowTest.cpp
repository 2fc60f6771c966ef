// The console window's widgets: how the user's actions reach the console
// (check marks, double-clicks, toolbar, menu, resize) and that marks the
// console sets raise nothing; then the window loaded by the real console on
// a small store with fake host services: caption, header line, toolbar,
// columns, grey rows, help, refresh, exit and the clear command.
#include <gtest/gtest.h>

#include <modora/console/FrmSysStart.h>
#include <modora/entry/Session.h>

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <map>

#include "UiTest.h"
#include "support/ConsoleFixture.h"
#include "support/QtPrinters.h"
#include "ui/ConsoleWindow.h"
#include "ui/Units.h"

namespace modora::ui {
namespace {

using console::IToolbar;
using test::Row;
using test::Settle;

// ---- the view on its own: what the user's actions raise

class ConsoleView : public ::testing::Test {
 protected:
  // events_ and onCheck are declared before window_, so the lambdas from Recorder capture members
  // that already exist. Because window_ is destroyed first, those members outlive every event it
  // can raise.
  ConsoleView() : window_(Recorder()) {
    console::IListView& lvw = window_.view().lvw();
    // Rows 0, 1 and 2 are GL, AR and FA, each keyed by its code plus "k". The row numbers expected
    // below follow this order.
    for (const char* code : {"GL", "AR", "FA"}) lvw.addRow(QString::fromLatin1(code) + "k", code);
    window_.show();
    Settle();
  }

  ConsoleEvents Recorder() {
    ConsoleEvents e;
    // Each toolbar's events log the button key with a prefix naming the toolbar that raised them.
    e.tlbButtonClick = [this](const QString& key) { events_ << "Tlb " + key; };
    e.tlb2ButtonClick = [this](const QString& key) { events_ << "TLB2 " + key; };
    e.itemCheck = [this](int row) {
      // The mark has already changed when the console hears of it.
      events_ << QStringLiteral("check %1 %2").arg(row).arg(list().checked(row) ? "on" : "off");
      // The hook runs after the event is logged, inside the console's handler.
      if (onCheck) onCheck(row);
    };
    // Logs the row selected at the moment of the double click.
    e.dblClick = [this] { events_ << QStringLiteral("dblclick %1").arg(list().selectedRow()); };
    e.clearClick = [this] { events_ << "clear"; };
    e.resize = [this] { events_ << "resize"; };
    return e;
  }

  console::IListView& list() { return window_.view().lvw(); }
  QTreeWidget* tree() { return window_.list(); }
  // Drops resize entries, so that tests not about resizing do not depend on layout. It also
  // empties the log, so each call returns only events raised since the previous call.
  QStringList takeEvents() {
    QStringList out;
    for (const QString& e : events_)
      if (e != "resize") out << e;
    events_.clear();
    return out;
  }

  QStringList events_;
  // Optional; lets a test act in the itemCheck handler the way the console would.
  std::function<void(int)> onCheck;
  ConsoleWindow window_;
};

// Row 1 is AR. Each toggle logs the mark as read inside the handler, so "on" then "off" shows the
// change came first.
TEST_F(ConsoleView, A_UserCheckRaisesItemCheckOnceTheMarkHasChanged) {
  test::ToggleWithSpace(tree(), Row(tree(), "AR"));
  EXPECT_EQ(takeEvents(), QStringList{"check 1 on"});
  test::ToggleWithSpace(tree(), Row(tree(), "AR"));
  EXPECT_EQ(takeEvents(), QStringList{"check 1 off"});
}

TEST_F(ConsoleView, SpaceTogglesTheSelectedRowFromWhicheverColumnHasTheFocus) {
  // Five columns give the current cell five places to sit. The mark itself stays in column 0.
  for (const char* code : {"GL", "AR", "FA"}) list().addColumn(code, code, 720);
  list().addColumn("K3", "D", 720);
  list().addColumn("K4", "E", 720);
  for (int column = 0; column < 5; ++column) {
    QTreeWidgetItem* ar = Row(tree(), "AR");
    tree()->setCurrentItem(ar, column);
    ASSERT_EQ(tree()->currentIndex().column(), column);
    QTest::keyClick(tree(), Qt::Key_Space);
    Settle();
    // Whatever column holds the focus, Space must raise exactly one check for the row and nothing
    // more.
    EXPECT_EQ(takeEvents(), QStringList{"check 1 on"}) << "column " << column;
    QTest::keyClick(tree(), Qt::Key_Space);
    Settle();
    EXPECT_EQ(takeEvents(), QStringList{"check 1 off"}) << "column " << column;
  }
}

// Changes made through IListView are the console's own, so none of them, including setSelectedRow,
// may call back into the console.
TEST_F(ConsoleView, MarksAndTextsTheConsoleSetsRaiseNothing) {
  list().setChecked(0, true);
  list().setChecked(2, true);
  list().setChecked(2, false);
  list().setSubItem(0, 2, "2005-01");
  list().setForeColor(0, 0, console::kColorGrey);
  list().setSelectedRow(1);
  Settle();
  EXPECT_EQ(takeEvents(), QStringList{});
  EXPECT_TRUE(list().checked(0));
  EXPECT_EQ(Row(tree(), "GL")->checkState(0), Qt::Checked);
  EXPECT_EQ(list().selectedRow(), 1);
}

TEST_F(ConsoleView, A_MarkTheConsolePutsBackInItsHandlerStaysAndRaisesNothingMore) {
  // The handler flips the mark back, undoing the user's toggle within the same event.
  onCheck = [this](int row) { list().setChecked(row, !list().checked(row)); };
  test::ToggleWithSpace(tree(), Row(tree(), "GL"));
  EXPECT_EQ(takeEvents(), QStringList{"check 0 on"});
  // The widget must show the undone state, and the flip made in the handler must not log a second
  // check.
  EXPECT_FALSE(list().checked(0));
  EXPECT_EQ(Row(tree(), "GL")->checkState(0), Qt::Unchecked);
  // The next click is again a change of the user's.
  onCheck = nullptr;
  test::ToggleWithSpace(tree(), Row(tree(), "GL"));
  EXPECT_EQ(takeEvents(), QStringList{"check 0 on"});
}

// Space is pressed on FA, then the list is emptied and refilled before events are processed. The
// check must then be dropped rather than reported for a row that is gone or a new row at that
// place.
TEST_F(ConsoleView, A_RowRemovedBeforeItsEventIsDeliveredRaisesNothing) {
  tree()->setCurrentItem(Row(tree(), "FA"));
  QTest::keyClick(tree(), Qt::Key_Space);
  list().clear();  // the list is rebuilt before the event loop runs again
  list().addRow("PUk", "PU");
  Settle();
  EXPECT_EQ(takeEvents(), QStringList{});
}

// dblClick reads the selection, so FA, row 2, must already be selected when it is raised.
TEST_F(ConsoleView, DoubleClickRaisesDblClickWithTheRowSelected) {
  test::DoubleClick(tree(), Row(tree(), "FA"));
  EXPECT_EQ(takeEvents(), QStringList{"dblclick 2"});
}

TEST_F(ConsoleView, ToolbarsMenuAndResizeRaiseTheirEvents) {
  IToolbar& tlb = window_.view().Tlb();
  tlb.setImageKeys({"Refresh", "Help"});
  // The arguments are key, style, caption, tooltip, image key and visibility.
  tlb.addButton("Refresh", IToolbar::Style::Button, "刷新", "刷新", "Refresh", true);
  // The separator style produces a separator action, found by its key like any button.
  tlb.addButton("btnSep2", IToolbar::Style::Separator, {}, {}, {}, true);
  tlb.addButton("Help", IToolbar::Style::Button, "帮助", "帮助tip", "Help", true);
  tlb.addButton("SaveRs", IToolbar::Style::Button, "保存", "保存", "SaveRs", false);
  EXPECT_EQ(tlb.buttonCount(), 4);
  QAction* help = window_.toolbarAction("Help");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->text(), "帮助");
  EXPECT_EQ(help->toolTip(), "帮助tip");
  EXPECT_FALSE(help->icon().isNull());
  EXPECT_TRUE(window_.toolbarAction("btnSep2")->isSeparator());
  // A button added with visibility false stays hidden.
  EXPECT_FALSE(window_.toolbarAction("SaveRs")->isVisible());
  // An image key the image list does not hold gives no image.
  EXPECT_TRUE(window_.toolbarAction("SaveRs")->icon().isNull());
  // TLB2 stays hidden until a button is added to it.
  EXPECT_TRUE(window_.toolbar2()->isHidden());  // nothing on TLB2 yet

  window_.view().TLB2().addButton("Refresh", IToolbar::Style::Button, "刷新", "刷新", {}, true);
  EXPECT_FALSE(window_.toolbar2()->isHidden());
  window_.toolbar2()->actions().first()->trigger();
  help->trigger();
  window_.clearAction()->trigger();
  // Each action raises the event of its own toolbar, carrying the button's key, in the order
  // triggered.
  EXPECT_EQ(takeEvents(), (QStringList{"TLB2 Refresh", "Tlb Help", "clear"}));

  // Cleared directly, because takeEvents would drop the resize entries this part checks.
  events_.clear();
  window_.resize(window_.width() + 40, window_.height());
  Settle();
  EXPECT_TRUE(events_.contains("resize"));
}

TEST_F(ConsoleView, GeometryIsInTwips) {
  console::IListView& lvw = list();
  lvw.addColumn("Key0", "A", 1440);
  lvw.addColumn("Key1", "B", 720);
  lvw.addColumn("Key2", "C", 720);  // the last column stretches
  EXPECT_EQ(lvw.columnCount(), 3);
  // Twips are converted at the widget's own resolution; 1440 twips make one inch.
  EXPECT_EQ(tree()->columnWidth(0), TwipsToPixels(1440, tree()));
  EXPECT_EQ(tree()->columnWidth(1), TwipsToPixels(720, tree()));
  lvw.setColumnWidth(1, 570);
  EXPECT_EQ(lvw.columnWidth(1), 570);  // as the console set it, not rounded through pixels
  EXPECT_EQ(tree()->headerItem()->text(1), "B");

  // The list's place in the window and the rows' places in the list.
  const QPoint listAt = tree()->mapTo(&window_, QPoint(0, 0));
  // A tolerance of 15 twips allows one pixel of rounding at 96 dpi, where a pixel is 1440 / 96 =
  // 15 twips.
  EXPECT_NEAR(lvw.left(), PixelsToTwips(listAt.x(), tree()), 15);
  EXPECT_NEAR(lvw.top(), PixelsToTwips(listAt.y(), tree()), 15);
  EXPECT_GT(lvw.rowTop(1), lvw.rowTop(0));
  EXPECT_NEAR(lvw.rowTop(1) - lvw.rowTop(0),
              PixelsToTwips(tree()->visualItemRect(Row(tree(), "AR")).height(), tree()), 15);
  // The view's width is the window's pixel width converted back to twips.
  EXPECT_EQ(window_.view().width(), PixelsToTwips(window_.width(), &window_));
  EXPECT_EQ(window_.view().windowValue().value<QObject*>(), &window_);
}

TEST_F(ConsoleView, A_ColumnIsNeverSoNarrowThatItsCaptionIsCut) {
  console::IListView& lvw = list();
  lvw.addColumn("Key0", "Subsystem code of a rather long caption", 720);
  EXPECT_EQ(lvw.columnWidth(0), 720);  // what the console set
  // The widget widens the column to at least the header's size hint, while columnWidth still
  // reports the 720 twips the console set.
  EXPECT_GE(tree()->columnWidth(0), tree()->header()->sectionSizeHint(0));
  EXPECT_GT(tree()->columnWidth(0), TwipsToPixels(720, tree()));
}

TEST_F(ConsoleView, RowColoursAreTheConsolesBgrColours) {
  list().setForeColor(0, 0, console::kColorGrey);
  // Colours arrive as 0xBBGGRR, so 0x0000FF has its low byte, red, at full strength.
  list().setForeColor(0, 3, 0x0000FF);  // BGR: red
  EXPECT_EQ(list().foreColor(0, 0), console::kColorGrey);
  // The grey colour shows as RGB 128, 128, 128 on the row's item.
  EXPECT_EQ(Row(tree(), "GL")->foreground(0).color(), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(Row(tree(), "GL")->foreground(3).color(), QColor(0xFF, 0, 0));
}

TEST_F(ConsoleView, TheHeaderLabelPlacedAtTheRightStaysThereOnResize) {
  console::ILabel& lbl = window_.view().lbl();
  lbl.setCaption("[001]演示 账套启用会计期间 2005 年1 月");
  // Puts the label's right edge 400 twips short of the view's right edge.
  const int left = window_.view().width() - lbl.width() - 400;
  lbl.setLeft(left);
  // The label's left reads back after one round trip through pixels, so any difference comes only
  // from that conversion.
  EXPECT_EQ(lbl.left(), PixelsToTwips(TwipsToPixels(left, &window_), &window_));
  // gap is the space between the label's preferred right edge and the window's right edge. Keeping
  // it after a 100-pixel widening shows that the label moved with the right edge.
  const int gap = window_.width() - window_.header()->x() - window_.header()->sizeHint().width();
  window_.resize(window_.width() + 100, window_.height());
  Settle();
  EXPECT_EQ(window_.width() - window_.header()->x() - window_.header()->sizeHint().width(), gap);
}

// ---- the window as the console loads it

class ConsoleWindowLoaded : public ::testing::Test {
 protected:
  // window_ is built on the form f_ holds, and f_ is declared first so it exists by then. The
  // store is seeded before Form_Load reads it.
  ConsoleWindowLoaded() : window_(f_.form()) {
    f_.addAccount("001", "演示", 2005, 1, "ENT");
    f_.addCalendarYear("001", 2005);
    f_.seedAccountDatabase("KLDATA_001_2005");
    f_.addSubsystem("GL", "总账", {}, 1);
    f_.addSubsystem("AR", "应收", {}, 2);
    f_.addSubsystem("FA", "固定资产", {}, 3);
    // GL and FA are started in period 2005-01; AR is not started.
    f_.start("001", "GL", "2005-01-01", "2005-01-01");
    f_.start("001", "FA", "2005-01-01", "2005-01-01");
    // GL holds a voucher row while FA holds none. In the rows test, this data is the one
    // difference between grey GL and black FA.
    f_.exec("insert KLDATA_001_2005..GL_accvouch(iperiod) values(1)");  // GL holds data
    f_.exec("insert klsystem..UA_User(cUser_Id,cUser_Name) values('admin','系统管理员')");
    // Column captions as short as the suite's own.
    std::map<QString, QString>& texts = f_.services.pub->texts;
    texts["Ledra.AA.SysStart.SystemCode"] = "系统编码";
    texts["Ledra.AA.SysStart.SystemName"] = "系统名称";
    texts["Ledra.AA.SysStart.Start_Account_Date"] = "启用会计期间";
    texts["Ledra.AA.SysStart.Start_Native_Date"] = "启用自然日期";
    texts["Ledra.AA.SysStart.Starter"] = "启用人";
    // Attached before Form_Load, so the calls made during loading reach this window.
    form().attachView(&window_.view());
    form().Form_Load();
    window_.show();
    Settle();
    // Cleared so each test sees only the calls it causes after loading.
    f_.services.log.clear();
  }
  // Detached before window_ is destroyed, so the form keeps no pointer to a widget that no longer
  // exists.
  ~ConsoleWindowLoaded() override { form().attachView(nullptr); }

  console::FrmSysStart& form() { return f_.form(); }
  QTreeWidget* tree() { return window_.list(); }

  test::ConsoleFixture f_;
  ConsoleWindow window_;
};

// Texts the fixture did not set appear as their keys.
TEST_F(ConsoleWindowLoaded, ShowsWhatTheConsoleSet) {
  EXPECT_EQ(window_.windowTitle(), "Ledra.AA.SysStart.SytemStart");
  EXPECT_EQ(window_.header()->text(), "Ledra.AA.SysStart.Starting_Account_YearMonth(Param3)");
  EXPECT_EQ(window_.header()->toolTip(), window_.header()->text());
  // Right-aligned: 400 twips from the window's right edge.
  EXPECT_NEAR(window_.header()->x() + window_.header()->sizeHint().width(),
              window_.width() - TwipsToPixels(400, &window_), 1);

  QStringList buttons;
  for (QAction* a : window_.toolbar()->actions())
    buttons << QStringLiteral("%1:%2:%3")
                   .arg(a->objectName(), a->text(), a->isVisible() ? "shown" : "hidden");
  // Toolbar as loaded, in order: Save and its separator hidden, the rest shown.
  EXPECT_EQ(buttons, (QStringList{"SaveRs:Ledra.AA.SysStart.Save:hidden", "btnSep1::hidden",
                                  "Refresh:Ledra.AA.SysStart.Refresh:shown", "btnSep2::shown",
                                  "Help:Ledra.AA.SysStart.Help:shown",
                                  "Exit:Ledra.AA.SysStart.Exit:shown"}));
  for (const char* key : {"Refresh", "Help", "Exit"}) {
    EXPECT_FALSE(window_.toolbarAction(key)->icon().isNull()) << key;
    EXPECT_EQ(window_.toolbarAction(key)->toolTip(), window_.toolbarAction(key)->text()) << key;
  }
  // The separator line is 35 twips tall but never less than one pixel.
  EXPECT_EQ(window_.separator()->height(), std::max(1, TwipsToPixels(35, &window_)));
  EXPECT_GE(window_.separator()->y(), window_.toolbar()->geometry().bottom());
  EXPECT_EQ(window_.menu()->actions().first()->text(), "Modora.Host.Menu_Reset");
  EXPECT_EQ(window_.clearAction()->text(), "Modora.Host.Menu_Clear");

  ASSERT_EQ(tree()->columnCount(), 5);
  QStringList captions;
  for (int c = 0; c < 5; ++c) captions << tree()->headerItem()->text(c);
  EXPECT_EQ(captions,
            (QStringList{"系统编码", "系统名称", "启用会计期间", "启用自然日期", "启用人"}));
  // Columns 0 to 3 keep the 1440 twips the console set, and the fifth stretches so the header
  // spans the whole viewport.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(tree()->columnWidth(c), TwipsToPixels(1440, tree())) << c;
  // The last column takes the rest of the list's width.
  EXPECT_GE(tree()->columnWidth(4), TwipsToPixels(1290, tree()));
  EXPECT_EQ(tree()->header()->length(), tree()->viewport()->width());
  EXPECT_FALSE(tree()->isHeaderHidden());
  EXPECT_FALSE(tree()->rootIsDecorated());
}

TEST_F(ConsoleWindowLoaded, RowsHaveCheckBoxesAndGreyRowsGreyText) {
  ASSERT_EQ(tree()->topLevelItemCount(), 3);
  QStringList rows;
  for (int i = 0; i < 3; ++i) {
    const QTreeWidgetItem* item = tree()->topLevelItem(i);
    EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
    QStringList cells;
    for (int c = 0; c < 5; ++c) cells << item->text(c);
    rows << (item->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + cells.join('|');
  }
  // AR is not started, so only its code and name have text. GL and FA show the period, the date
  // and the starter's name taken from UA_User.
  EXPECT_EQ(rows, (QStringList{"[x] GL|总账|2005-01|2005-01-01|系统管理员", "[ ] AR|应收|||",
                               "[x] FA|固定资产|2005-01|2005-01-01|系统管理员"}));
  // GL is grey in every column because it holds data; FA is started but holds none, so it stays
  // black.
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(Row(tree(), "GL")->foreground(c).color(), QColor(0x80, 0x80, 0x80)) << c;
    EXPECT_EQ(Row(tree(), "FA")->foreground(c).color(), QColor(Qt::black)) << c;
  }
}

// The Help button goes through Platform.SendKeys with {F1}, while a real F1 key press reaches the
// handler set by setHelpHandler.
TEST_F(ConsoleWindowLoaded, HelpButtonSendsF1AndTheF1KeyAsksForHelp) {
  int helpAsked = 0;
  window_.setHelpHandler([&] { ++helpAsked; });
  window_.toolbarAction("Help")->trigger();
  EXPECT_EQ(f_.services.log.matching("Platform.SendKeys"),
            QStringList{"Platform.SendKeys(FrmSysStart,{F1})"});
  window_.activateWindow();
  QTest::keyClick(&window_, Qt::Key_F1);
  EXPECT_EQ(helpAsked, 1);
}

TEST_F(ConsoleWindowLoaded, RefreshRebuildsTheListAndExitEndsTheWindow) {
  // Deleting FA's UA_Account_sub row leaves FA not started. Refresh must reread the store, keeping
  // FA listed but unmarked.
  f_.exec("delete from klsystem..UA_Account_sub where cSub_Id='FA'");
  window_.toolbarAction("Refresh")->trigger();
  EXPECT_EQ(Row(tree(), "FA")->checkState(0), Qt::Unchecked);
  EXPECT_EQ(tree()->topLevelItemCount(), 3);

  // Exit hides the window and leaves Rejected as its result.
  window_.toolbarAction("Exit")->trigger();
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(window_.result(), QDialog::Rejected);
}

// A resize passed to the console produces one Pub.KLTlbResize call for this form.
TEST_F(ConsoleWindowLoaded, ResizeReachesTheConsole) {
  window_.resize(window_.width() + 50, window_.height() + 20);
  Settle();
  EXPECT_EQ(f_.services.log.matching("Pub.KLTlbResize"),
            QStringList{"Pub.KLTlbResize(FrmSysStart)"});
}

// Clear on FA empties columns 2 to 4 with no message. On grey GL it shows the refusal and leaves
// the period in place.
TEST_F(ConsoleWindowLoaded, ClearEmptiesAnOrdinaryRowAndRefusesAGreyOne) {
  tree()->setCurrentItem(Row(tree(), "FA"));
  window_.clearAction()->trigger();
  const QTreeWidgetItem* fa = Row(tree(), "FA");
  EXPECT_EQ(QStringList({fa->text(2), fa->text(3), fa->text(4)}), QStringList({"", "", ""}));
  EXPECT_TRUE(f_.shownMessages().isEmpty());

  tree()->setCurrentItem(Row(tree(), "GL"));
  window_.clearAction()->trigger();
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.System_Started_and_Cannot_Clear"});
  EXPECT_EQ(Row(tree(), "GL")->text(2), "2005-01");
}

// After detaching, the window still works as widgets, but nothing it raises reaches the form, so
// the service log stays empty.
TEST_F(ConsoleWindowLoaded, A_WindowTheConsoleLetGoOfRaisesNothing) {
  form().attachView(nullptr);
  window_.toolbarAction("Refresh")->trigger();
  window_.clearAction()->trigger();
  test::ToggleWithSpace(tree(), Row(tree(), "AR"));
  EXPECT_TRUE(f_.services.log.entries().isEmpty());
}

}  // namespace
}  // namespace modora::ui
