// The desktop platform: the busy cursor, and help — the "{F1}" the console's
// Help button sends and the older build's help file both show the user guide.
#include <gtest/gtest.h>

#include <modora/host/Form.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTextBrowser>

#include "UiTest.h"
#include "app/desktop/DesktopPlatform.h"
#include "app/desktop/HelpService.h"
#include "app/services/TerminalPresenter.h"
#include "support/QtPrinters.h"
#include "ui/HelpWindow.h"

namespace modora::app {
namespace {

// Gives SendKeys a form whose formName() is "FrmSysStart"; no other member is overridden.
class NamedForm : public host::Form {
 public:
  QString formName() const override { return QStringLiteral("FrmSysStart"); }
};

class Platform : public ::testing::Test {
 protected:
  // Members are built in declaration order (trace_, presenter_, help_, platform_), so the
  // references platform_ takes are to objects that already exist.
  Platform() : presenter_(false), platform_(presenter_, trace_, help_) {}

  Trace trace_;
  TerminalPresenter presenter_;
  HelpService help_{QStringLiteral("zh_CN")};
  // It is declared last, so it is destroyed first, before the trace, presenter and help service it
  // refers to.
  DesktopPlatform platform_;
};

// The platform counts nested busy calls. Two begins need two ends before the override cursor goes.
// An end at depth zero is ignored, so the depth never goes below 0.
TEST_F(Platform, BusyCursorNestsAndAnUnmatchedEndChangesNothing) {
  platform_.SetBusyCursor(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  platform_.SetBusyCursor(true);
  platform_.SetBusyCursor(true);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Depth 2 falls to 1, and the wait cursor stays.
  platform_.SetBusyCursor(false);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  platform_.SetBusyCursor(false);
  platform_.SetBusyCursor(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(platform_.busyDepth(), 0);
}

// A platform destroyed with depth 1 removes its override cursor. Otherwise a later test would
// still find one set.
TEST_F(Platform, A_BusyCursorLeftOnEndsWithThePlatform) {
  {
    DesktopPlatform other(presenter_, trace_, help_);
    other.SetBusyCursor(true);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Platform, F1ShowsTheUserGuideAndOtherKeysDoNot) {
  NamedForm form;
  // A key other than {F1} must not create the help window.
  platform_.SendKeys(form, "{ENTER}");
  EXPECT_EQ(help_.window(), nullptr);
  platform_.SendKeys(form, "{F1}");
  ui::HelpWindow* help = help_.window();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->hasGuide());
  EXPECT_EQ(help->windowTitle(), "Modora.Host.Guide_Title");  // no session: the key
  EXPECT_TRUE(help->browser()->toPlainText().contains("Modora"))
      << help->browser()->toPlainText().left(200).toStdString();

  platform_.SendKeys(form, "{F1}");  // again: the same window comes forward
  EXPECT_EQ(help_.window(), help);
}

TEST_F(Platform, TheOlderBuildsHelpFileShowsTheGuideToo) {
  // The help file path leads to the same guide window, held by the HelpService that the fixture
  // shares with the platform.
  platform_.OpenHelpFile("/opt/suite/kladmin.Hlp");
  ASSERT_NE(help_.window(), nullptr);
  EXPECT_TRUE(help_.window()->hasGuide());
}

TEST(Guides, EachLanguageHasItsGuide) {
  for (const char* language : {"zh_CN", "en"}) {
    const ui::HelpWindow help(QString::fromLatin1(language));
    EXPECT_TRUE(help.hasGuide()) << language;
    // The browser's source is "qrc" joined to GuidePath of the same language, so each language
    // loads its own resource.
    EXPECT_EQ(help.browser()->source().toString(), "qrc" + ui::HelpWindow::GuidePath(language))
        << language;
  }
  // The two languages must not share one guide path.
  EXPECT_NE(ui::HelpWindow::GuidePath("zh_CN"), ui::HelpWindow::GuidePath("en"));
}

// The guide wraps to the window: no horizontal scroll bar at its first size,
// nor when it is made narrower.
TEST(HelpWindowLayout, TheGuideNeedsNoHorizontalScrollBar) {
  for (const char* language : {"zh_CN", "en"}) {
    SCOPED_TRACE(language);
    ui::HelpWindow help(QString::fromLatin1(language));
    ASSERT_TRUE(help.hasGuide());
    help.show();
    // Settle lets the layout run before the scroll bar is read; a maximum of 0 means the text
    // cannot scroll sideways.
    test::Settle();
    EXPECT_EQ(help.browser()->horizontalScrollBar()->maximum(), 0);
    // Only the width changes, to 480 pixels; the height is kept.
    help.resize(480, help.height());
    test::Settle();
    EXPECT_EQ(help.browser()->horizontalScrollBar()->maximum(), 0);
  }
}

}  // namespace
}  // namespace modora::app
