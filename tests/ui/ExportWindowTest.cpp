// The conversion tool's window.
//
// ExportWindowView: the window driven by the tool alone (no store) — what it
// shows when it opens, how it is closed, the progress bar's rounding, and a
// window the tool has let go of.
//
// ExportWindowDesktop: the desktop host end to end on a fresh demo store with
// the host's real services. The older build's console of account set 003
// (inventory accounting alone, closed through March) opens the tool when GX
// is ticked; "确 定" converts the account set, or fails and rolls back. The
// date popup and the message boxes are answered by script, never in exec().
#include <gtest/gtest.h>

#include <modora/ado/ConnectionText.h>
#include <modora/convert/frmExport.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>
#include <modora/store/DemoStore.h>

#include <sqlite3.h>
#include <QCalendarWidget>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "UiTest.h"
#include "ado/SqliteFunctions.h"
#include "app/desktop/DesktopHost.h"
#include "app/services/HostEnvironment.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "ui/CalendarPopup.h"
#include "ui/ConsoleWindow.h"
#include "ui/ExportWindow.h"

namespace modora::ui {
namespace {

using test::Settle;

// The notices as the user must read them, one paragraph a line apart.
const QString kNotices = QStringLiteral(
    "当前账套的存货核算模块已经期初记帐，启用购销存时需要阅读以下注意事项：\n\n"
    "1、请确认已做好数据备份；\n\n"
    "2、请确认已将上月存货系统的数据录入完整，并已月末结账，在本会计月，所有业务尚未处理；\n\n"
    "3、购销存启用后，在原存货系统录入的期初数据以及出、入库单据将作为购销存产品的期初数据；\n\n"
    "4、购销存启用后：原存货系统录入的所有单据将不允许被修改、删除；\n\n"
    "5、购销存启用后：原存货系统录入的采购入库单在核算系统记账、生成凭证时，以采购结算单的形式进行"
    "记账、生成凭证；以后购销存系统新增的采购入库单在采购结算前，在核算系统记账、生成凭证时，以暂估"
    "入库单形式记账、生成凭证；暂估入库单在核算系统月末结帐或暂估处理时，根据核算系统的核算业务范围"
    "设置中的暂估方式的不同，将会在核算的明细帐中生成相应的红字回冲单、蓝字回冲单或者入库调整单。而"
    "以采购结算单形式记账时不会产生这些单据；\n\n"
    "6、购销存启用后，原存货系统提供的与总账系统对账功能将会取消，"
    "如果用户需要查询相关科目的账表，请在总账系统中查询相关科目账；\n\n"
    "7、购销存启用后，购销存模块将会置为启用状态，"
    "如果要取消购销存启用，核算系统将会同时被反启用。");

// The tool with its window loaded and shown, as its host shows it.
class Opened {
 public:
  Opened() : window_(form_) {
    form_.attachView(&window_.view());
    form_.Form_Load();
    window_.show();
    Settle();
  }
  ~Opened() { form_.attachView(nullptr); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  convert::frmExport& form() { return form_; }
  ExportWindow& window() { return window_; }

 private:
  convert::frmExport form_;
  ExportWindow window_;
};

TEST(ExportWindowView, OpensWithTheNoticesTheOptionsAndTheButtonsAndNoProgressBar) {
  Opened o;
  ExportWindow& w = o.window();
  EXPECT_EQ(w.windowTitle(), "购销存升级");
  EXPECT_EQ(w.notices()->text(), kNotices);
  EXPECT_TRUE(w.notices()->wordWrap());
  EXPECT_EQ(w.option(0)->text(), "我同意");
  EXPECT_EQ(w.option(1)->text(), "我不同意");
  EXPECT_EQ(w.option(2), nullptr);
  EXPECT_EQ(w.exportButton()->text(), "确 定");
  EXPECT_EQ(w.cancelButton()->text(), "取 消");
  EXPECT_FALSE(w.progressBar()->isVisible());
  EXPECT_EQ(w.progressBar()->maximum(), 100);
  EXPECT_TRUE(w.isVisible());
}

TEST(ExportWindowView, TheNoticesWrapAndScrollInASmallWindowWithNothingCutOff) {
  Opened o;
  ExportWindow& w = o.window();
  w.resize(360, 280);
  Settle();
  QScrollArea* area = w.noticesArea();
  const QScrollBar* down = area->verticalScrollBar();
  EXPECT_GT(down->maximum(), 0);
  // Scrolled to its end, the last line shows: the scroll covers the whole text.
  EXPECT_EQ(down->maximum() + area->viewport()->height(), w.notices()->height());
  EXPECT_GE(w.notices()->height(), w.notices()->heightForWidth(w.notices()->width()));
  // Wrapped, never wider than the view.
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_LE(w.notices()->width(), area->viewport()->width());
}

TEST(ExportWindowView, IAgreeKeepsTheWindowOpenIDisagreeClosesIt) {
  Opened o;
  ExportWindow& w = o.window();
  QTest::mouseClick(w.option(0), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(w.option(0)->isChecked());
  EXPECT_TRUE(w.isVisible());
  QTest::mouseClick(w.option(1), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(o.form().outcome(), convert::frmExport::Outcome::None);
}

TEST(ExportWindowView, EnterStartsNoConversion) {
  Opened o;
  o.window().exportButton()->setFocus();
  QTest::keyClick(o.window().exportButton(), Qt::Key_Return);
  QTest::keyClick(&o.window(), Qt::Key_Enter);
  EXPECT_EQ(o.form().outcome(), convert::frmExport::Outcome::None);
  EXPECT_TRUE(o.window().isVisible());
}

TEST(ExportWindowView, CancelEscapeAndTheTitleBarCloseItWithoutARun) {
  const std::pair<const char*, std::function<void(ExportWindow&)>> ways[] = {
      {"取 消", [](ExportWindow& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); }},
      {"Escape", [](ExportWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"title bar", [](ExportWindow& w) { w.close(); }},
  };
  for (const auto& [name, act] : ways) {
    SCOPED_TRACE(name);
    Opened o;
    act(o.window());
    Settle();
    EXPECT_FALSE(o.window().isVisible());
    EXPECT_EQ(o.form().outcome(), convert::frmExport::Outcome::None);
  }
}

TEST(ExportWindowView, AWindowTheToolHasLetGoOfStartsNothingAndStillCloses) {
  Opened o;
  o.form().attachView(nullptr);  // unloaded
  o.window().exportButton()->click();
  o.window().option(1)->click();
  EXPECT_EQ(o.form().outcome(), convert::frmExport::Outcome::None);
  EXPECT_TRUE(o.window().isVisible());
  QTest::keyClick(&o.window(), Qt::Key_Escape);
  EXPECT_FALSE(o.window().isVisible());
}

TEST(ExportWindowView, TheBarShowsTheToolsFractionalValuesRounded) {
  Opened o;
  convert::IExportView& v = o.window().view();
  QProgressBar* bar = o.window().progressBar();
  v.setProgressMax(100);
  v.setProgressVisible(true);
  EXPECT_TRUE(bar->isVisible());
  const std::pair<double, int> values[] = {{5, 5}, {54.25, 54}, {58.5, 59}, {90.8, 91}, {100, 100}};
  for (const auto& [set, shown] : values) {
    v.setProgressValue(set);
    EXPECT_EQ(bar->value(), shown) << set;
    EXPECT_DOUBLE_EQ(o.window().progressValue(), set);
  }
  v.setProgressVisible(false);
  EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace modora::ui

namespace modora::app {
namespace {

using test::Row;
using test::Settle;

// The values the progress bar was painted with, in order.
class PaintedValues : public QObject {
 public:
  explicit PaintedValues(QProgressBar* bar) : bar_(bar) { bar_->installEventFilter(this); }
  ~PaintedValues() override { bar_->removeEventFilter(this); }
  PaintedValues(const PaintedValues&) = delete;
  PaintedValues& operator=(const PaintedValues&) = delete;

  const std::vector<int>& values() const { return values_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == bar_ && event->type() == QEvent::Paint) values_.push_back(bar_->value());
    return false;
  }

 private:
  QProgressBar* bar_;
  std::vector<int> values_;
};

class ExportWindowDesktop : public ::testing::Test {
 protected:
  using ExportAct = std::function<void(ui::ExportWindow&)>;

  // A box as the user saw it, and whether the tool's window and its progress
  // bar were up behind it.
  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    bool toolShown;
    bool barShown;
  };

  ExportWindowDesktop() {
    store::CreateDemoStore(dir_.path());
    CommonOptions o;
    o.dataDir = dir_.path();
    o.connectionText = ado::ConnectionText::embedded(dir_.path(), QStringLiteral("KLSystem"));
    o.user = QStringLiteral("admin");
    o.userGiven = true;
    o.admin = true;
    o.older = true;
    o.language = QStringLiteral("zh_CN");
    env_ = std::make_unique<HostEnvironment>(o);
    desktop_ = std::make_unique<DesktopHost>(*env_, o.language);
    desktop_->setWindowRunner([this](QDialog& d) { return runWindow(d); });
    desktop_->setDateRunner([](QDialog& d) {
      dynamic_cast<ui::CalendarPanel&>(d).calendar()->setSelectedDate(QDate(2005, 4, 1));
      return int{QDialog::Accepted};
    });
    desktop_->setMessageRunner([this](QMessageBox& box) { runMessage(box); });
  }
  ~ExportWindowDesktop() override {
    desktop_.reset();
    env_.reset();
    entry::CurrentSession().reset();
  }

  // The older build's console of 003 in 2005; GX is ticked in it, and `act`
  // is done in the conversion window that this opens.
  void tickGroup(ExportAct act) {
    exportAct_ = std::move(act);
    entry::ISysStart sysStart(
        env_->factory(), desktop_->platform(), desktop_->windows(), entry::Build::Older,
        host::AppObject{desktop_->platform().ComponentFolder(), QStringLiteral("Modora")});
    env_->hostLogin().setAccId(QStringLiteral("003"));
    env_->hostLogin().setYear(QStringLiteral("2005"));
    host::LoginRef login = env_->login();
    QString account = QStringLiteral("003");
    QString year = QStringLiteral("2005");
    sysStart.SpeAccShow(login, account, year);
  }

  int runWindow(QDialog& d) {
    d.show();
    Settle();
    if (auto* console = qobject_cast<ui::ConsoleWindow*>(&d)) {
      QTreeWidgetItem* group = Row(console->list(), QStringLiteral("GX"));
      EXPECT_NE(group, nullptr);
      if (group != nullptr) test::ToggleWithSpace(console->list(), group);
    } else if (auto* tool = qobject_cast<ui::ExportWindow*>(&d)) {
      ++toolsShown_;
      tool_ = tool;
      if (exportAct_) exportAct_(*tool);
      tool_ = nullptr;
    }
    d.hide();  // what the user's closing does to a window still open
    return d.result();
  }

  void runMessage(QMessageBox& box) {
    if (tool_ != nullptr)
      boxes_.push_back({box.windowTitle(), box.text(), box.icon(), tool_->isVisible(),
                        tool_->progressBar()->isVisible()});
    // The console's question is answered Yes; every other box has one button.
    QAbstractButton* b = box.button(QMessageBox::Yes);
    if (b == nullptr) b = box.buttons().first();
    b->click();
  }

  QString query(const QString& sql) {
    const auto c = env_->openSystemConnection();
    ado::Recordset rs = c->openRecordset(sql);
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
      QStringList fields;
      for (int i = 0; i < rs.fieldCount(); ++i) fields << ado::Null2Str(rs.field(i));
      rows << fields.join('|');
    }
    return rows.join(',');
  }
  QString startedCodes() {
    return query(
        "select cSub_Id from klsystem..UA_Account_sub where cAcc_Id='003' and iYear=9999 "
        "order by cSub_Id");
  }
  // Renames a table of 003's account database behind the tool's back (the
  // store's own statements cannot), with the store's functions and collation
  // that its schema names.
  void renameTable(const char* from, const char* to) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir_.file("KLDATA_003_2005.db").toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(ado::RegisterSqlServerFunctions(db), SQLITE_OK);
    const std::string sql = std::string("alter table ") + from + " rename to " + to;
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  test::TempDir dir_;
  std::unique_ptr<HostEnvironment> env_;
  std::unique_ptr<DesktopHost> desktop_;
  ExportAct exportAct_;
  ui::ExportWindow* tool_ = nullptr;
  int toolsShown_ = 0;
  std::vector<Box> boxes_;
};

TEST_F(ExportWindowDesktop, ConfirmConvertsTheAccountSetAndTheToolClosesItsWindow) {
  ASSERT_EQ(startedCodes(), "GL,IA");
  std::vector<int> painted;
  bool closedByTheTool = false;
  tickGroup([&](ui::ExportWindow& w) {
    EXPECT_EQ(w.windowTitle(), "购销存升级");
    EXPECT_FALSE(w.progressBar()->isVisible());
    const PaintedValues paints(w.progressBar());
    w.option(0)->click();
    w.exportButton()->click();  // the whole conversion runs in here
    closedByTheTool = !w.isVisible();
    painted = paints.values();
  });
  EXPECT_EQ(toolsShown_, 1);
  EXPECT_TRUE(closedByTheTool);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "完成启用");
  EXPECT_EQ(boxes_[0].text, "成功完成启用。");
  EXPECT_EQ(boxes_[0].icon, QMessageBox::NoIcon);
  EXPECT_TRUE(boxes_[0].barShown);

  // The bar was repainted as the run went on, never going back.
  std::vector<int> between;
  for (const int v : painted)
    if (v > 0 && v < 100) between.push_back(v);
  EXPECT_GE(between.size(), 5u) << painted.size();
  EXPECT_TRUE(std::is_sorted(painted.begin(), painted.end()));

  // Converted: the supply chain starts in April (IA closed through March),
  // takes over inventory's month ends, and the stock ledger holds months 1..4.
  EXPECT_EQ(startedCodes(), "AP,AR,GL,GX,IA,PU,SA,ST");
  EXPECT_EQ(query("select dSubSysUsed from klsystem..UA_Account_sub where cAcc_Id='003' and "
                  "iYear=9999 and cSub_Id='PU'")
                .left(10),
            "2005-04-01");
  EXPECT_EQ(query("select iModiPeri from klsystem..UA_Account_sub where cAcc_Id='003' and "
                  "iYear=2005 and cSub_Id='ST'"),
            "4");
  EXPECT_EQ(query("select iPeriod from KLDATA_003_2005..GL_mend where bflag_ST=1 and iPeriod>0 "
                  "order by iPeriod"),
            "1,2,3");
  EXPECT_EQ(query("select distinct iMonth from KLDATA_003_2005..ST_TotalAccount order by iMonth"),
            "1,2,3,4");
  EXPECT_NE(query("select count(*) from KLDATA_003_2005..CurrentStock"), "0");
  // The desktop records the conversion in the audit trail, in its transaction.
  EXPECT_EQ(query("select cAction, cPeriod from klsystem..Modora_AuditTrail where cAcc_Id='003'"),
            "conversion|2005-04");
}

TEST_F(ExportWindowDesktop, WhileTheConversionRunsClosingCancellingAndPressingAgainAreIgnored) {
  tickGroup([&](ui::ExportWindow& w) {
    // Delivered by the first events the run lets the window process.
    QTimer::singleShot(0, &w, [&w] {
      QTest::keyClick(&w, Qt::Key_Escape);
      w.close();
      w.cancelButton()->click();
      w.option(1)->click();
      w.exportButton()->click();
    });
    w.exportButton()->click();
    EXPECT_FALSE(w.isVisible());
  });
  ASSERT_EQ(boxes_.size(), 1u);  // one run, which went through
  EXPECT_EQ(boxes_[0].text, "成功完成启用。");
  EXPECT_TRUE(boxes_[0].toolShown);  // up to its end
  EXPECT_EQ(startedCodes(), "AP,AR,GL,GX,IA,PU,SA,ST");
}

TEST_F(ExportWindowDesktop, AFailedRunIsToldRolledBackAndTheWindowStaysOpenForAnotherTry) {
  renameTable("ST_TotalAccount", "ST_TotalAccount_away");
  const QString mendBefore = query("select * from KLDATA_003_2005..GL_mend order by iPeriod");
  tickGroup([&](ui::ExportWindow& w) {
    w.exportButton()->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.progressBar()->isVisible());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "升级失败！");
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes_[0].text.startsWith("启用失败。原因：")) << boxes_[0].text.toStdString();
    EXPECT_GT(boxes_[0].text.size(), QStringLiteral("启用失败。原因：").size());  // the reason
    EXPECT_TRUE(boxes_[0].barShown);
    EXPECT_EQ(startedCodes(), "GL,IA");
    EXPECT_EQ(query("select * from KLDATA_003_2005..GL_mend order by iPeriod"), mendBefore);

    // Mended, the same window converts.
    renameTable("ST_TotalAccount_away", "ST_TotalAccount");
    w.exportButton()->click();
    EXPECT_FALSE(w.isVisible());
  });
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text, "成功完成启用。");
  EXPECT_EQ(startedCodes(), "AP,AR,GL,GX,IA,PU,SA,ST");
}

}  // namespace
}  // namespace modora::app
