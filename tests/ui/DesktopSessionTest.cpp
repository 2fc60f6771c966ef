// The desktop host end to end, on a fresh demo store with the host's real
// services: the windows it opens (picker, console), help, and the console's
// work done with the mouse and keyboard — the date popup and the questions
// answered by script, never in exec().
//
// The tests named Workflow* need the console's start/cancel/re-date workflow
// (ticking, unticking and double-clicking a row); the others need only the
// windows.
#include <gtest/gtest.h>

#include <modora/ado/ConnectionText.h>
#include <modora/console/FrmSysStart.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>
#include <modora/picker/FrmSelAcc_id.h>
#include <modora/store/DemoStore.h>

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <deque>

#include "UiTest.h"
#include "app/desktop/DesktopHost.h"
#include "app/services/HostEnvironment.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "ui/CalendarPopup.h"
#include "ui/ConsoleWindow.h"
#include "ui/HelpWindow.h"
#include "ui/PickerDialog.h"
#include "ui/Units.h"

namespace modora::app {
namespace {

using test::Row;
using test::Settle;

// Each test gets a fresh demo store in a temporary directory, a HostEnvironment logged in as admin
// in zh_CN, and a DesktopHost whose window, date and message runners are the fixture's scripted
// ones. Windows are shown and acted on directly, and the queued dates and answers stand in for the
// user.
class DesktopSession : public ::testing::Test {
 protected:
  using ConsoleAct = std::function<void(ui::ConsoleWindow&)>;
  using PickerAct = std::function<void(ui::PickerDialog&)>;

  // What the date popup showed, and where.
  struct Pick {
    // The date the calendar had selected when the popup opened.
    QDate openedOn;
    // The popup's position together with its size hint.
    QRect where;  // global
  };

  DesktopSession() {
    store::CreateDemoStore(dir_.path());
    CommonOptions o;
    o.dataDir = dir_.path();
    // An embedded connection to the store just created in dir_, under the name KLSystem.
    o.connectionText = ado::ConnectionText::embedded(dir_.path(), QStringLiteral("KLSystem"));
    o.user = QStringLiteral("admin");
    o.userGiven = true;
    o.admin = true;
    o.language = QStringLiteral("zh_CN");
    env_ = std::make_unique<HostEnvironment>(o);
    desktop_ = std::make_unique<DesktopHost>(*env_, o.language);
    // Each runner is set before any window can open, so no dialog ever reaches exec().
    desktop_->setWindowRunner([this](QDialog& d) { return runWindow(d); });
    desktop_->setDateRunner([this](QDialog& d) { return runDate(d); });
    desktop_->setMessageRunner([this](QMessageBox& box) { runMessage(box); });
  }
  // desktop_ was built from *env_, so it goes first. The process-wide session is then reset so
  // that state such as gDatePicker does not carry into the next test.
  ~DesktopSession() override {
    desktop_.reset();
    env_.reset();
    entry::CurrentSession().reset();
  }

  // The console of `account`, with `act` done in it while it is up.
  void openConsole(const QString& account, ConsoleAct act) {
    // The act is stored before SpeAccShow because the console runs inside that call, through
    // runWindow.
    consoleAct_ = std::move(act);
    entry::ISysStart sysStart(env_->factory(), desktop_->platform(), desktop_->windows());
    host::LoginRef login = env_->login();
    QString acc = account;
    sysStart.SpeAccShow(login, acc);
  }
  // Both acts are stored first, because the picker and then the console open within Show.
  void openPicker(PickerAct pickerAct, ConsoleAct consoleAct) {
    pickerAct_ = std::move(pickerAct);
    consoleAct_ = std::move(consoleAct);
    entry::ISysStart sysStart(env_->factory(), desktop_->platform(), desktop_->windows());
    host::LoginRef login = env_->login();
    sysStart.Show(login);
  }

  // Records the dialog's class name, shows it and settles its layout, then runs the act for its
  // type. console_ is set only while the console's act runs, so an onMessage hook can close the
  // console while a box is up. The return value is the dialog's own result.
  int runWindow(QDialog& d) {
    windows_ << d.metaObject()->className();
    d.show();
    Settle();
    if (auto* console = qobject_cast<ui::ConsoleWindow*>(&d)) {
      console_ = console;
      if (consoleAct_) consoleAct_(*console);
      console_ = nullptr;
    } else if (auto* picker = qobject_cast<ui::PickerDialog*>(&d)) {
      if (pickerAct_) pickerAct_(*picker);
    }
    d.hide();  // what the user's closing does to a window still open
    return d.result();
  }

  // Records where and on which date the popup opened, then takes the next queued date. An empty
  // queue or an invalid QDate rejects, as Escape would. Otherwise the date is selected and the
  // popup accepted. Example: dates_ = {2005-03-15, QDate()} accepts the first popup and rejects
  // the second.
  int runDate(QDialog& d) {
    // A reference dynamic_cast throws std::bad_cast if a dialog other than a CalendarPanel comes
    // here.
    auto& panel = dynamic_cast<ui::CalendarPanel&>(d);
    picks_.push_back({panel.calendar()->selectedDate(), QRect(panel.pos(), panel.sizeHint())});
    const QDate date = dates_.empty() ? QDate() : dates_.front();
    if (!dates_.empty()) dates_.pop_front();
    if (!date.isValid()) return QDialog::Rejected;
    panel.calendar()->setSelectedDate(date);
    return QDialog::Accepted;
  }

  // The box's text is recorded and the hook runs before any answer, so the hook sees the box still
  // open. The next queued answer is clicked. If the queue is empty (NoButton) or the box lacks
  // that button, the box's last button is clicked instead.
  void runMessage(QMessageBox& box) {
    messages_ << box.text();
    if (onMessage) onMessage(box);
    const auto answer = answers_.empty() ? QMessageBox::NoButton : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    QAbstractButton* b = box.button(answer);
    if (b == nullptr) b = box.buttons().last();  // No, Cancel or OK
    b->click();
  }

  // The start row of a subsystem of account set 001: period start and natural date.
  QString startOf(const QString& code) {
    const auto c = env_->openSystemConnection();
    ado::Recordset rs = c->openRecordset(
        "select dSubSysUsed,dSubOriDate from klsystem..UA_Account_sub where cAcc_Id='001' and "
        "iYear=9999 and cSub_Id='" +
        code + "'");
    return rs.eof() ? QStringLiteral("<none>")
                    : ado::Null2Str(rs.field(0)) + "|" + ado::Null2Str(rs.field(1));
  }
  // Every workflow test expects 0 here, meaning the console left no lock behind.
  int locksHeld() {
    const auto c = env_->openSystemConnection();
    ado::Recordset rs = c->openRecordset("select count(*) from klsystem..Modora_Lock");
    return static_cast<int>(rs.field(0).toInt());
  }
  // Looks up a catalogue entry under the "Ledra.AA.SysStart." prefix, e.g.
  // text("Confirm_to_Start_System").
  QString text(const char* name) {
    return env_->catalogue().text("Ledra.AA.SysStart." + QString::fromLatin1(name));
  }
  // Six entries: "[x]" or "[ ]" for column 0's check state, then the texts of columns 0 to 4.
  static QStringList cells(const QTreeWidgetItem* item) {
    QStringList out{item->checkState(0) == Qt::Checked ? "[x]" : "[ ]"};
    for (int c = 0; c < 5; ++c) out << item->text(c);
    return out;
  }

  test::TempDir dir_;
  std::unique_ptr<HostEnvironment> env_;
  std::unique_ptr<DesktopHost> desktop_;
  ConsoleAct consoleAct_;
  PickerAct pickerAct_;
  // Non-null only while a console's act is running.
  ui::ConsoleWindow* console_ = nullptr;
  QStringList windows_;
  // Consumed from the front, one entry for each popup.
  std::deque<QDate> dates_;
  std::vector<Pick> picks_;
  // Consumed from the front, one entry for each message box.
  std::deque<QMessageBox::StandardButton> answers_;
  QStringList messages_;
  std::function<void(QMessageBox&)> onMessage;
};

TEST_F(DesktopSession, TheConsoleShowsTheAccountSetAndIsUnloadedWhenClosed) {
  openConsole("001", [&](ui::ConsoleWindow& w) {
    EXPECT_EQ(w.windowTitle(), "系统启用");
    EXPECT_EQ(w.header()->text(), "[001]演示企业 账套启用会计期间 2005 年1 月");
    QTreeWidget* list = w.list();
    // Account set 001 lists 42 subsystems.
    EXPECT_EQ(list->topLevelItemCount(), 42);
    EXPECT_EQ(cells(Row(list, "GL")),
              (QStringList{"[x]", "GL", "总账", "2005-01", "2005-01-01", "系统管理员"}));
    // A grey row is a started row that the console will not let change, as the grey-row tests
    // show; FA, also started, is black.
    EXPECT_EQ(Row(list, "GL")->foreground(0).color(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(cells(Row(list, "FA")),
              (QStringList{"[x]", "FA", "固定资产", "2005-01", "2005-01-01", "系统管理员"}));
    EXPECT_EQ(Row(list, "FA")->foreground(0).color(), QColor(Qt::black));
    EXPECT_EQ(cells(Row(list, "AR")), (QStringList{"[ ]", "AR", "应收", "", "", ""}));
    EXPECT_NE(entry::CurrentSession().gDatePicker, nullptr);
    w.toolbarAction("Exit")->trigger();
    EXPECT_FALSE(w.isVisible());
  });
  // This stays true after the console has closed.
  EXPECT_TRUE(desktop_->windows().consoleShown());
  EXPECT_EQ(windows_, QStringList{"modora::ui::ConsoleWindow"});
  // Unloaded: the date picker released, the window let go of.
  EXPECT_EQ(entry::CurrentSession().gDatePicker, nullptr);
  EXPECT_EQ(entry::CurrentSession().console().view(), nullptr);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// At the window's first size the columns fill the list, and no starter's
// name nor any caption is cut.
TEST_F(DesktopSession, TheColumnsFillTheListAndNoStarterIsCut) {
  openConsole("001", [&](ui::ConsoleWindow& w) {
    QTreeWidget* list = w.list();
    // The header's total length equals the viewport width, so the columns fill the list with no
    // gap and no overflow.
    EXPECT_EQ(list->header()->length(), list->viewport()->width());
    for (int c = 0; c < list->columnCount(); ++c)
      EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c)) << c;
    int widest = 0;  // the widest starter's name
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      widest = std::max(widest, list->sizeHintForIndex(list->model()->index(i, 4)).width());
    EXPECT_GT(widest, 0);
    EXPECT_GE(list->columnWidth(4), widest);
  });
}

TEST_F(DesktopSession, ThePickerOpensTheConsoleOfTheChosenAccountSet) {
  QString header;
  openPicker(
      [&](ui::PickerDialog& picker) {
        QTableWidget* grid = picker.grid();
        // Three account sets are listed; row 1 is 集团公司.
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->item(1, 2)->text(), "集团公司");
        // A click and then a double-click on row 1 choose account set 002, as the header check
        // below confirms.
        const QPoint cell = grid->visualItemRect(grid->item(1, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        Settle();  // the console ran in here
        EXPECT_FALSE(picker.isVisible());
      },
      [&](ui::ConsoleWindow& w) { header = w.header()->text(); });
  EXPECT_EQ(windows_, (QStringList{"modora::ui::PickerDialog", "modora::ui::ConsoleWindow"}));
  EXPECT_TRUE(header.startsWith("[002]集团公司")) << header.toStdString();
  // The picker's view is released once it has closed.
  EXPECT_EQ(entry::CurrentSession().picker().view(), nullptr);
}

TEST_F(DesktopSession, F1AndTheHelpButtonShowTheGuideOverTheConsole) {
  openConsole("001", [&](ui::ConsoleWindow& w) {
    // The window is activated so that the F1 key press reaches the console.
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_F1);
    ui::HelpWindow* help = desktop_->help().window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parentWidget(), &w);  // not blocked by the modal console
    EXPECT_EQ(help->windowTitle(), "Modora 用户指南");
    // Closing the help window clears it from the service, so the Help button then has to create it
    // anew.
    help->close();
    Settle();
    EXPECT_EQ(desktop_->help().window(), nullptr);

    w.toolbarAction("Help")->trigger();
    ASSERT_NE(desktop_->help().window(), nullptr);
    EXPECT_TRUE(desktop_->help().window()->hasGuide());
  });
}

TEST_F(DesktopSession, A_ConsoleClosedWhileItsMessageIsOpenEndsOnceTheMessageIsAnswered) {
  // The hook closes the console while the refusal box is still up. The console must end only after
  // the box has been answered.
  onMessage = [&](QMessageBox&) {
    ASSERT_NE(console_, nullptr);
    console_->close();  // the window goes while the box is still up
  };
  openConsole("001", [&](ui::ConsoleWindow& w) {
    w.list()->setCurrentItem(Row(w.list(), "GL"));
    w.clearAction()->trigger();  // a grey row: the console refuses with a message
    EXPECT_FALSE(w.isVisible());
    // GL's period is unchanged.
    EXPECT_EQ(Row(w.list(), "GL")->text(2), "2005-01");
  });
  EXPECT_EQ(messages_, QStringList{text("System_Started_and_Cannot_Clear")});
  EXPECT_EQ(entry::CurrentSession().console().view(), nullptr);
  EXPECT_EQ(entry::CurrentSession().gDatePicker, nullptr);
}

// ---- the console's work with the mouse and the keyboard

TEST_F(DesktopSession, WorkflowTickingARowStartsItAtThePickedDate) {
  // One date for the popup and one Yes for the confirmation.
  dates_ = {QDate(2005, 3, 1)};
  answers_ = {QMessageBox::Yes};
  QPoint expectedAt;
  openConsole("001", [&](ui::ConsoleWindow& w) {
    QTreeWidget* list = w.list();
    QTreeWidgetItem* ar = Row(list, "AR");
    // Where the console puts the popup: 500 twips right of the row's corner.
    const QRect row = list->visualItemRect(ar);
    expectedAt =
        list->viewport()->mapToGlobal(row.topLeft()) + QPoint(ui::TwipsToPixels(500, &w), 0);
    // The tick opens the popup, which takes 2005-03-01, and then the question, which takes Yes.
    test::ToggleWithSpace(list, ar);
    EXPECT_EQ(cells(Row(list, "AR")),
              (QStringList{"[x]", "AR", "应收", "2005-03", "2005-03-01", "系统管理员"}));
  });
  ASSERT_EQ(picks_.size(), 1u);
  // Up to 3 pixels of Manhattan distance is allowed for the twip-to-pixel conversion.
  EXPECT_LE((picks_[0].where.topLeft() - expectedAt).manhattanLength(), 3)
      << picks_[0].where.x() << "," << picks_[0].where.y() << " vs " << expectedAt.x() << ","
      << expectedAt.y();
  EXPECT_EQ(messages_, QStringList{text("Confirm_to_Start_System")});
  // Both the period start and the natural date become the picked day.
  EXPECT_EQ(startOf("AR"), "2005-03-01|2005-03-01");
  EXPECT_EQ(locksHeld(), 0);
}

// The popup opens on the first day of a period, never on today's date: the
// account set's start period for a row not started, else the row's own.
TEST_F(DesktopSession, WorkflowThePopupOpensOnThePeriodsFirstDay) {
  // The tick takes 2005-03-15. The invalid date then cancels the double-click's popup, so AR keeps
  // its date.
  dates_ = {QDate(2005, 3, 15), QDate()};
  answers_ = {QMessageBox::Yes};
  openConsole("001", [&](ui::ConsoleWindow& w) {
    test::ToggleWithSpace(w.list(), Row(w.list(), "AR"));
    // Column 3 is the natural date.
    EXPECT_EQ(Row(w.list(), "AR")->text(3), "2005-03-15");
    test::DoubleClick(w.list(), Row(w.list(), "AR"));
  });
  ASSERT_EQ(picks_.size(), 2u);
  // AR was not started, so the first popup opens on the account set's first period, 2005-01-01.
  EXPECT_EQ(picks_[0].openedOn, QDate(2005, 1, 1));
  // The demo's period 2005-03 runs from 26 February to 25 March.
  EXPECT_EQ(picks_[1].openedOn, QDate(2005, 2, 26));
}

TEST_F(DesktopSession, WorkflowDecliningTheStartLeavesTheRowUnticked) {
  dates_ = {QDate(2005, 3, 1)};
  // The confirmation is answered No.
  answers_ = {QMessageBox::No};
  QStringList boxes;
  onMessage = [&](QMessageBox& box) {
    // Records the icon's numeric value together with the title.
    boxes << QStringLiteral("%1|%2").arg(box.icon()).arg(box.windowTitle());
  };
  openConsole("001", [&](ui::ConsoleWindow& w) {
    test::ToggleWithSpace(w.list(), Row(w.list(), "AR"));
    EXPECT_EQ(cells(Row(w.list(), "AR")), (QStringList{"[ ]", "AR", "应收", "", "", ""}));
  });
  // The question is a question box titled as one.
  EXPECT_EQ(boxes, QStringList{QStringLiteral("%1|请确认").arg(QMessageBox::Question)});
  // Nothing was written and no lock is left.
  EXPECT_EQ(startOf("AR"), "<none>");
  EXPECT_EQ(locksHeld(), 0);
}

TEST_F(DesktopSession, WorkflowCancellingThePopupStartsNothing) {
  dates_ = {QDate()};  // Escape in the popup
  openConsole("001", [&](ui::ConsoleWindow& w) {
    test::ToggleWithSpace(w.list(), Row(w.list(), "AR"));
    EXPECT_EQ(Row(w.list(), "AR")->checkState(0), Qt::Unchecked);
  });
  // Cancelling the popup reports that no start year and month was obtained.
  EXPECT_EQ(messages_, QStringList{text("Not_Get_Corresponding_Account_Start_Year_and_Month")});
  EXPECT_EQ(startOf("AR"), "<none>");
}

TEST_F(DesktopSession, WorkflowUntickingCancelsTheStart) {
  // Unticking opens no popup; the single Yes answers the log-off question.
  answers_ = {QMessageBox::Yes};
  openConsole("001", [&](ui::ConsoleWindow& w) {
    test::ToggleWithSpace(w.list(), Row(w.list(), "FA"));
    EXPECT_EQ(cells(Row(w.list(), "FA")), (QStringList{"[ ]", "FA", "固定资产", "", "", ""}));
  });
  EXPECT_TRUE(picks_.empty());
  EXPECT_EQ(messages_, QStringList{text("Confirm_to_Login_off")});
  const QString fa = startOf("FA");
  // The unstarted row is accepted either as gone or with an empty period start.
  EXPECT_TRUE(fa == "<none>" || fa.startsWith("|")) << fa.toStdString();
  EXPECT_EQ(locksHeld(), 0);
}

TEST_F(DesktopSession, WorkflowDoubleClickMovesTheStartToAnotherPeriod) {
  // The double-click's popup takes 2005-02-01, and Yes confirms the change.
  dates_ = {QDate(2005, 2, 1)};
  answers_ = {QMessageBox::Yes};
  openConsole("001", [&](ui::ConsoleWindow& w) {
    test::DoubleClick(w.list(), Row(w.list(), "FA"));
    EXPECT_EQ(cells(Row(w.list(), "FA")),
              (QStringList{"[x]", "FA", "固定资产", "2005-02", "2005-02-01", "系统管理员"}));
  });
  ASSERT_EQ(picks_.size(), 1u);
  EXPECT_EQ(picks_[0].openedOn, QDate(2005, 1, 1));  // the row's own date first
  EXPECT_EQ(messages_, QStringList{text("Confirm_to_Modify_StartInfo")});
  EXPECT_EQ(startOf("FA"), "2005-02-01|2005-02-01");
}

TEST_F(DesktopSession, WorkflowAGreyRowStaysTickedAndNothingIsWritten) {
  // Read before the console opens, so any write to the row would show below.
  const QString before = startOf("GL");
  openConsole("001", [&](ui::ConsoleWindow& w) {
    test::ToggleWithSpace(w.list(), Row(w.list(), "GL"));
    EXPECT_EQ(Row(w.list(), "GL")->checkState(0), Qt::Checked);
    test::DoubleClick(w.list(), Row(w.list(), "GL"));
    EXPECT_EQ(cells(Row(w.list(), "GL")),
              (QStringList{"[x]", "GL", "总账", "2005-01", "2005-01-01", "系统管理员"}));
  });
  // A grey row brings no popup, no message and no write, whether ticked or double-clicked.
  EXPECT_TRUE(picks_.empty());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
  EXPECT_EQ(startOf("GL"), before);
  EXPECT_EQ(locksHeld(), 0);
}

TEST_F(DesktopSession, WorkflowTheRulesRefusalIsShownAndTheRowUnticked) {
  dates_ = {QDate(2005, 1, 10)};  // before the ledger's first open month
  answers_ = {QMessageBox::Yes};
  openConsole("001", [&](ui::ConsoleWindow& w) {
    test::ToggleWithSpace(w.list(), Row(w.list(), "AR"));
    EXPECT_EQ(Row(w.list(), "AR")->checkState(0), Qt::Unchecked);
  });
  // First the start question, then the rule's refusal.
  ASSERT_EQ(messages_.size(), 2);
  EXPECT_EQ(messages_[1], "应收的启用月必须大于等于总账的未结账月:2月！");
  EXPECT_EQ(startOf("AR"), "<none>");
}

// Another administrator changes a row after this console listed it: the tick
// writes nothing, says so, and shows the row as the database now holds it.
TEST_F(DesktopSession, WorkflowA_TickThatMeetsAnotherAdministratorsChangeSaysSo) {
  // Each case changes a row through another connection after the list is shown, then ticks that
  // row.
  const struct {
    const char* code;
    const char* change;  // made by "another administrator" once the list is up
    QStringList shown;   // the row afterwards
    const char* now;     // how the message says it is now
  } cases[] = {
      {"AR",
       "insert into klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,dSubSysUsed,dSubOriDate,"
       "cUser_Id,iModiPeri) values('001',9999,'AR','2005-02-01','2005-02-01','admin',0)",
       {"[x]", "AR", "应收", "2005-02", "2005-02-01", "系统管理员"},
       "已于 2005-02 启用"},
      {"FA",
       "delete from klsystem..UA_Account_sub where cAcc_Id='001' and cSub_Id='FA'",
       {"[ ]", "FA", "固定资产", "", "", ""},
       "未启用"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The fixture lives across the loop, so the messages, dates, answers and hook are reset for
    // each case.
    messages_.clear();
    dates_ = {QDate(2005, 3, 1)};
    answers_ = {QMessageBox::Yes};
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    onMessage = [&](QMessageBox& box) { icon = box.icon(); };
    openConsole("001", [&](ui::ConsoleWindow& w) {
      // The change goes through a fresh system connection while the console still shows the old
      // row.
      env_->openSystemConnection()->execute(QString::fromUtf8(c.change));
      test::ToggleWithSpace(w.list(), Row(w.list(), c.code));
      EXPECT_EQ(cells(Row(w.list(), c.code)), c.shown);
    });
    // The row's name is taken from the expected cells, column 2.
    const QString name = QString::fromUtf8(c.shown[2].toUtf8());
    EXPECT_EQ(messages_, QStringList{QStringLiteral("%1 %2 已被其他管理员修改，本次未写入任何内容。"
                                                    "现在的状态：%3。")
                                         .arg(c.code, name, QString::fromUtf8(c.now))});
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(locksHeld(), 0);
  }
  // AR keeps the other administrator's 2005-02-01, not the picked 2005-03-01.
  EXPECT_EQ(startOf("AR"), "2005-02-01|2005-02-01");  // the other's start, not ours
}

TEST_F(DesktopSession, WorkflowThePopupOpensAboveARowNearTheWindowsBottom) {
  dates_ = {QDate()};
  int rowTop = 0;
  openConsole("001", [&](ui::ConsoleWindow& w) {
    // At a height of 330 the list is short, so its last whole row sits near the window's bottom.
    w.resize(w.width(), 330);
    Settle();
    QTreeWidget* list = w.list();
    // The last row that shows whole.
    QTreeWidgetItem* low = nullptr;
    // Later matches overwrite earlier ones, so low ends as the last wholly visible unticked row.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      if (list->viewport()->rect().contains(list->visualItemRect(item)) &&
          item->checkState(0) == Qt::Unchecked)
        low = item;
    }
    ASSERT_NE(low, nullptr);
    rowTop = list->viewport()->mapToGlobal(list->visualItemRect(low).topLeft()).y();
    test::ToggleWithSpace(list, low);
  });
  ASSERT_EQ(picks_.size(), 1u);
  // QRect::bottom() is top + height - 1, so bottom() + 1 is the popup's lower edge, which should
  // meet the row's top.
  EXPECT_NEAR(picks_[0].where.bottom() + 1, rowTop, 3);  // it ends where the row begins
}

TEST_F(DesktopSession, WorkflowA_ConsoleClosedWhileItsQuestionIsOpenDoesNotCrash) {
  dates_ = {QDate(2005, 3, 1)};
  answers_ = {QMessageBox::Yes};
  onMessage = [&](QMessageBox&) {
    // The check on console_ keeps the hook harmless if a box comes after the console's act has
    // ended.
    if (console_ != nullptr) console_->close();
  };
  openConsole("001", [&](ui::ConsoleWindow& w) {
    test::ToggleWithSpace(w.list(), Row(w.list(), "AR"));
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(messages_, QStringList{text("Confirm_to_Start_System")});
  EXPECT_EQ(startOf("AR"), "2005-03-01|2005-03-01");  // the answer was Yes
  EXPECT_EQ(locksHeld(), 0);
  // The console's view is released even though the window closed during the question.
  EXPECT_EQ(entry::CurrentSession().console().view(), nullptr);
}

}  // namespace
}  // namespace modora::app
