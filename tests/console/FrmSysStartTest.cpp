// The console window: its load sequence (layout service, toolbar, captions,
// help, separator, workstation, header and list), a failing step skipped,
// resize and unload, the toolbar's routing through DoCommand, and the menu's
// clear command.
#include <gtest/gtest.h>

#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/entry/Session.h>

#include "support/ConsoleFixture.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

using test::ConsoleFixture;
namespace progid = host::progid;

class Window : public ::testing::Test {
 protected:
  // The form's view is built before the store is filled. The computer name is cleared and the log
  // emptied last, so each test sees only what its own load does, and a filled name proves that
  // Form_Load fetched it.
  Window() : view_(f_.form()) {
    f_.addAccount("001", "演示", 2005, 1, "ENT");
    f_.addCalendarYear("001", 2005);
    f_.seedAccountDatabase("KLDATA_001_2005");
    f_.addSubsystem("GL", "总账", {}, 1);
    f_.addSubsystem("AR", "应收", {}, 2);
    f_.start("001", "GL", "2005-01-01", "2005-01-01");
    f_.exec("insert KLDATA_001_2005..GL_accvouch(iperiod) values(1)");
    f_.form().attachView(&view_);
    entry::CurrentSession().gComputerName.clear();
    f_.services.log.clear();
  }
  // Members are destroyed after this body runs, and view_ goes before f_, so detaching here keeps
  // the form from pointing at a view that no longer exists.
  ~Window() override { f_.form().attachView(nullptr); }

  FrmSysStart& form() { return f_.form(); }
  // The calls to host services other than queries, in order.
  QStringList hostCalls() const {
    QStringList out;
    for (const QString& e : f_.services.log.entries())
      if (!e.startsWith("SrvCommon.OpenX") && !e.startsWith("Sql(") &&
          e != "Create(ADODB.Connection)")
        out << e;
    return out;
  }
  // Each reload of the subsystem list sends one query with this select prefix, so the count is the
  // number of refreshes.
  int listQueries() const {
    return f_.services.log.matching("SrvCommon.OpenX(Select  cSub_Id").size();
  }

  ConsoleFixture f_;
  MemoryConsoleView view_;
};

TEST_F(Window, LoadRunsItsStepsInOrder) {
  // Taking the count before the load lets the check after it show that Form_Load adds no lasting
  // reference to the layout service.
  const long layoutRefs = f_.services.formLayout.use_count();
  form().Form_Load();
  // The layout set-up comes first, then toolbar styling, help registration, the computer name with
  // a buffer of 40, and finally the date picker.
  EXPECT_EQ(hostCalls(), (QStringList{
                             "Create(MultiLangPkg.CService_FormXAMLLayout)",
                             "FormLayout.SetXAMLFileRootPath()",
                             "FormLayout.InitFormLayout(FrmSysStart,Ledra.AA.Modora.FrmSysStart)",
                             "Pub.SetKLTlbStyle(FrmSysStart,false)",
                             "Pub.HelpX(Ua_Account_sub,FrmSysStart,login,false)",
                             "Platform.GetComputerName(40)",
                             "Create(KLDatePicker.clsDatePicker)",
                         }));
  // The layout service is released within the load; the date picker is kept.
  EXPECT_EQ(f_.services.formLayout.use_count(), layoutRefs);
  EXPECT_EQ(entry::CurrentSession().gDatePicker, f_.services.datePicker);
  EXPECT_EQ(entry::CurrentSession().gComputerName, "TESTHOST");

  // In this build the captions come back as resource keys, so they are compared as keys.
  EXPECT_EQ(view_.caption(), "Ledra.AA.SysStart.SytemStart");
  EXPECT_EQ(view_.label().caption(), "Ledra.AA.SysStart.Starting_Account_YearMonth(Param3)");
  // The separator starts 20 left of the window edge, sits right under the toolbar and is 200 wider
  // than the window, so it spans the full width; its height is 35.
  const auto sep = view_.frameSep();
  EXPECT_EQ((std::vector<int>{sep.left, sep.top, sep.width, sep.height}),
            (std::vector<int>{-20, view_.toolbar().top() + view_.toolbar().height(),
                              view_.width() + 200, 35}));

  const MemoryListView& list = view_.list();
  EXPECT_TRUE(list.detailsWithCheckBoxes());
  EXPECT_EQ(list.columnCount(), 5);
  EXPECT_EQ(list.columnWidth(4), 1290);
  // ASSERT stops here so that row 0 is never read from an empty list; with GL and AR added, there
  // is one row for each subsystem.
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_TRUE(list.checked(0));
  EXPECT_EQ(list.foreColor(0), kColorGrey);
  EXPECT_TRUE(f_.shownMessages().isEmpty());
}

TEST_F(Window, ToolbarButtons) {
  form().Form_Load();
  const MemoryToolbar& tlb = view_.toolbar();
  // The image list holds eleven keys, though only the four visible or hidden buttons use one of
  // them.
  EXPECT_EQ(tlb.imageKeys(), (QStringList{"SaveRs", "pNew", "Exit", "First", "Previous", "Next",
                                          "Last", "Refresh", "Help", "NodeP", "NodeL"}));
  using Style = IToolbar::Style;
  struct Want {
    QString key;
    Style style;
    QString caption;
    bool visible;
  } const want[] = {
      {"SaveRs", Style::Button, "Ledra.AA.SysStart.Save", false},
      {"btnSep1", Style::Separator, "", false},
      {"Refresh", Style::Button, "Ledra.AA.SysStart.Refresh", true},
      {"btnSep2", Style::Separator, "", true},
      {"Help", Style::Button, "Ledra.AA.SysStart.Help", true},
      {"Exit", Style::Button, "Ledra.AA.SysStart.Exit", true},
  };
  // ASSERT stops the loop from indexing past the end when the count differs.
  ASSERT_EQ(tlb.buttons().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const MemoryToolbar::Button& b = tlb.buttons()[i];
    SCOPED_TRACE(b.key.toStdString());
    EXPECT_EQ(b.key, want[i].key);
    EXPECT_EQ(b.style, want[i].style);
    EXPECT_EQ(b.caption, want[i].caption);
    EXPECT_EQ(b.toolTip, want[i].caption);
    EXPECT_EQ(b.visible, want[i].visible);
    // A tool tip repeats its caption, and a separator has no image, while a button's image key is
    // its own key.
    EXPECT_EQ(b.imageKey, b.style == Style::Button ? b.key : QString());
  }
}

// Each case builds its own store so that an arranged failure cannot leak into later cases.
// Whatever step is missing or fails, the later steps still run: the computer name is read, six
// buttons exist and the single GL row is listed.
TEST_F(Window, MissingOrFailingServicesAreSkipped) {
  struct Case {
    const char* name;
    std::function<void(ConsoleFixture&)> arrange;
    const char* absent;  // the call that does not happen
  } const cases[] = {
      {"no layout service", [](ConsoleFixture& f) { f.services.missing(progid::kFormLayout); },
       "FormLayout.InitFormLayout(FrmSysStart,Ledra.AA.Modora.FrmSysStart)"},
      {"the layout fails",
       [](ConsoleFixture& f) { f.services.formLayout->failOn("SetXAMLFileRootPath"); },
       "FormLayout.InitFormLayout(FrmSysStart,Ledra.AA.Modora.FrmSysStart)"},
      {"help fails", [](ConsoleFixture& f) { f.services.pub->failOn("HelpX"); }, nullptr},
      {"toolbar styling fails", [](ConsoleFixture& f) { f.services.pub->failOn("SetKLTlbStyle"); },
       nullptr},
      {"no date picker", [](ConsoleFixture& f) { f.services.missing(progid::kDatePicker); },
       "Create(KLDatePicker.clsDatePicker)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleFixture f;
    f.addAccount("001", "演示", 2005, 1, "ENT");
    f.addSubsystem("GL", "总账");
    MemoryConsoleView view(f.form());
    f.form().attachView(&view);
    c.arrange(f);
    f.form().Form_Load();
    // A null absent means the failing call itself was made; only the later steps are checked.
    if (c.absent != nullptr) {
      EXPECT_FALSE(f.services.log.entries().contains(c.absent));
    }
    EXPECT_TRUE(f.services.log.entries().contains("Platform.GetComputerName(40)"));
    EXPECT_EQ(view.toolbar().buttonCount(), 6);
    EXPECT_EQ(view.list().rowCount(), 1);
    f.form().attachView(nullptr);
  }
}

TEST_F(Window, UnknownAccountSetOpensWithAnEmptyList) {
  // Account set 404 has no row in the store, so the start-information lookup finds nothing.
  form().mAcc_id = "404";
  form().Form_Load();
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.Not_Get_Account_Start_Info"});
  EXPECT_EQ(view_.label().caption(), "Ledra.AA.SysStart.Account_Start_Date");
  EXPECT_EQ(view_.list().rowCount(), 0);
  EXPECT_EQ(view_.list().columnCount(), 0);
  EXPECT_FALSE(view_.list().detailsWithCheckBoxes());
  EXPECT_EQ(entry::CurrentSession().gDatePicker, nullptr);
  EXPECT_EQ(view_.toolbar().buttonCount(), 6);  // the rest of the window is there
}

// Clearing the log after the load leaves only the resize and unload calls; unload also releases
// the session's date picker.
TEST_F(Window, ResizeAndUnload) {
  form().Form_Load();
  f_.services.log.clear();
  form().Form_Resize();
  form().Form_Unload();
  EXPECT_EQ(hostCalls(), (QStringList{"Pub.KLTlbResize(FrmSysStart)", "Pub.FrmUnLoad()"}));
  EXPECT_EQ(entry::CurrentSession().gDatePicker, nullptr);
}

// Each key is tried twice, by a click on the view and by calling TLB2_ButtonClick directly, and
// both must act alike. Saving matches its key in any case, refresh only in the exact case for
// SaveRs but in any case for Refresh, and help sends F1.
TEST_F(Window, ToolbarKeysRouteThroughDoCommand) {
  form().Form_Load();
  struct Case {
    QString key;
    int refreshes;      // list queries the click sends
    QStringList calls;  // host calls it makes
    bool closes;
  } const cases[] = {
      {"SaveRs", 1, {}, false},  // the start write, then one refresh
      {"saveRs", 0, {}, false},  // the start write only: the refresh needs the exact key
      {"Refresh", 1, {}, false},
      {"REFRESH", 1, {}, false},
      {"help", 0, {"Platform.SendKeys(FrmSysStart,{F1})"}, false},
      {"Exit", 0, {}, true},
      {"btnSep1", 0, {}, false},
      {"", 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    for (const bool second : {false, true}) {
      // A fresh view with one stale row starts each attempt: a refresh replaces the row with the
      // two subsystems, and otherwise the stale row remains.
      MemoryConsoleView view(form());
      form().attachView(&view);
      view.list().addRow("stale", "stale");
      f_.services.log.clear();
      if (second)
        form().TLB2_ButtonClick(c.key);
      else
        view.clickButton(c.key);
      EXPECT_EQ(listQueries(), c.refreshes);
      EXPECT_EQ(hostCalls(), c.calls);
      EXPECT_EQ(view.closed(), c.closes);
      EXPECT_EQ(view.list().rowCount(), c.refreshes > 0 ? 2 : 1);
      // view_ is attached again before the local view goes out of scope, so the form never points
      // at a destroyed view.
      form().attachView(&view_);
    }
  }
}

// With no view attached, each entry point returns without touching controls: WriteXML leaves its
// argument as handed in, and neither a list query nor a message follows.
TEST_F(Window, WithoutAViewNothingTouchesControls) {
  form().attachView(nullptr);
  form().Form_Load();
  form().DoCommand("Refresh");
  form().DoCommand("Exit");
  form().Tlb_ButtonClick("SaveRs");
  form().mnuClear_Click();
  QString xml = "as handed in";
  form().WriteXML(xml);
  EXPECT_EQ(xml, "as handed in");
  EXPECT_EQ(listQueries(), 0);
  EXPECT_TRUE(f_.shownMessages().isEmpty());
}

// The GL voucher inserted by the fixture makes GL count as in use, so clearing it is refused with
// one message and its start period stays in column 2.
TEST_F(Window, ClearCommandOnTheSelectedRow) {
  form().Form_Load();
  MemoryListView& list = view_.list();
  list.setSelectedRow(0);  // GL: grey
  form().mnuClear_Click();
  EXPECT_EQ(list.subItem(0, 2), "2005-01");
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.System_Started_and_Cannot_Clear"});

  f_.exec("delete KLDATA_001_2005..GL_accvouch");
  // Once the vouchers are deleted, the list is reloaded so that GL is no longer greyed, and the
  // clear empties columns 2 to 4 while leaving the check box set and showing no second message.
  form().DataRefresh(list);
  list.setSelectedRow(0);  // now black
  form().mnuClear_Click();
  EXPECT_EQ(list.subItem(0, 2) + list.subItem(0, 3) + list.subItem(0, 4), "");
  EXPECT_TRUE(list.checked(0));
  EXPECT_EQ(f_.shownMessages().size(), 1);
}

TEST(OlderWindow, LoadsWithoutPublicServices) {
  // Only the 2005 database is created for the older build.
  ConsoleFixture f({"KLDATA_001_2005"}, entry::Build::Older);
  f.addAccount("001", "演示", 2005, 1, "ENT");
  f.addSubsystem("GL", "总账");
  MemoryConsoleView view(f.form());
  f.form().attachView(&view);
  f.form().Form_Load();
  // The older build makes no Pub calls: its captions are literal text instead of keys, and the
  // label is composed from the account code, its name and the start year and month.
  EXPECT_EQ(view.caption(), "系统启用");
  EXPECT_EQ(view.toolbar().buttons()[2].caption, "刷新");
  EXPECT_EQ(view.label().caption(), "[001]演示 账套启用会计期间 2005 年1 月");
  EXPECT_TRUE(f.services.log.matching("Pub.").isEmpty());
  ASSERT_EQ(view.list().rowCount(), 2);
  EXPECT_EQ(view.list().rowKey(1), "GXk");
  f.form().attachView(nullptr);
}

}  // namespace
}  // namespace modora::console
