// The calendar popup (the desktop's gDatePicker): where it opens, kept on the
// screen, the date it answers with the separator set, cancelling, the date
// it opens on and the year typed into its header.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "UiTest.h"
#include "support/QtPrinters.h"
#include "ui/CalendarPopup.h"
#include "ui/ConsoleWindow.h"
#include "ui/Units.h"

namespace modora::ui {
namespace {

// Gives each test a shown top-level window at a fixed place. It is passed to pick as a QObject*
// wrapped in a QVariant.
class Popup : public ::testing::Test {
 protected:
  Popup() {
    window_.setGeometry(100, 80, 640, 480);
    window_.show();
    test::Settle();
  }
  QVariant windowValue() { return QVariant::fromValue<QObject*>(&window_); }

  QWidget window_;
};

// 1500 and 3000 twips are converted to pixels for this window and mapped from its corner to global
// coordinates. top() reads back the twips as they were set.
TEST_F(Popup, OpensAtThePlaceGivenInTheWindowsTwips) {
  QPoint at;
  // The lambda receives the dialog the popup would show and returns the result pick acts on. Here
  // it only records the position.
  CalendarPopup popup([&](QDialog& d) {
    at = d.pos();
    return int(QDialog::Rejected);
  });
  popup.setLeft(1500);
  popup.setTop(3000);
  EXPECT_EQ(popup.top(), 3000);
  popup.pick(windowValue());
  EXPECT_EQ(at, window_.mapToGlobal(
                    QPoint(TwipsToPixels(1500, &window_), TwipsToPixels(3000, &window_))));
}

TEST_F(Popup, StaysOnTheScreen) {
  QRect shown;
  CalendarPopup popup([&](QDialog& d) {
    shown = QRect(d.pos(), d.sizeHint());
    return int(QDialog::Rejected);
  });
  const QRect screen = window_.screen()->availableGeometry();
  // One point lies far past the bottom-right and one far before the top-left. In both cases the
  // popup's rectangle must fit inside the screen's available area.
  for (const QPoint twips : {QPoint(200000, 200000), QPoint(-200000, -200000)}) {
    popup.setLeft(twips.x());
    popup.setTop(twips.y());
    popup.pick(windowValue());
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y();
  }
}

TEST_F(Popup, AnswersThePickedDateWithTheSeparatorSet) {
  const struct {
    QString separator;
    QString answer;
  } cases[] = {{"-", "2005-03-01"}, {"/", "2005/03/01"}, {"", "20050301"}};
  for (const auto& c : cases) {
    // A new popup is built for each case, so no earlier answer carries over.
    CalendarPopup popup([](QDialog& d) {
      auto& panel = dynamic_cast<CalendarPanel&>(d);
      panel.calendar()->setSelectedDate(QDate(2005, 3, 1));
      panel.okButton()->click();
      return d.result();
    });
    popup.setSeparator(c.separator);
    EXPECT_EQ(popup.pick(windowValue()), c.answer) << c.separator.toStdString();
  }
}

TEST_F(Popup, CancellingAnswersTheEmptyText) {
  // Three ways out: the Cancel button, Escape, and hiding the panel.
  const std::function<void(CalendarPanel&)> cancels[] = {
      [](CalendarPanel& p) { p.cancelButton()->click(); },
      [](CalendarPanel& p) { QTest::keyClick(&p, Qt::Key_Escape); },
      [](CalendarPanel& p) { p.hide(); },  // a click outside closes a popup
  };
  for (const auto& cancel : cancels) {
    CalendarPopup popup([&](QDialog& d) {
      d.show();
      cancel(dynamic_cast<CalendarPanel&>(d));
      return d.result();
    });
    EXPECT_EQ(popup.pick(windowValue()), "");
  }
}

TEST_F(Popup, EnterOnADayPicksIt) {
  CalendarPopup popup([](QDialog& d) {
    auto& panel = dynamic_cast<CalendarPanel&>(d);
    d.show();
    panel.calendar()->setSelectedDate(QDate(2006, 7, 15));
    // Return goes to the calendar's focus proxy when it has one, because that widget takes its
    // keys.
    QTest::keyClick(
        panel.calendar()->focusProxy() ? panel.calendar()->focusProxy() : panel.calendar(),
        Qt::Key_Return);
    return d.result();
  });
  EXPECT_EQ(popup.pick(windowValue()), "2006-07-15");
}

// The three picks trace the start date. Row 1 has no period and nothing has been picked yet, so
// the popup opens on today. Row 0's period 2005-03 opens on 2005-03-01. Back on row 1, the popup
// opens on the last answer, 2005-06-30.
TEST(PopupStart, OpensOnTheFirstDayOfTheRowsPeriodElseTheLastPickedElseToday) {
  ConsoleWindow console{ConsoleEvents{}};
  console::IListView& lvw = console.view().lvw();
  lvw.addRow("FAk", "FA");
  lvw.addRow("ARk", "AR");
  // Column 2 holds a year-month and column 3 a full date.
  lvw.setSubItem(0, 2, "2005-03");
  lvw.setSubItem(0, 3, "2005-03-15");  // the natural date is not where it opens
  const QVariant window = QVariant::fromValue<QObject*>(&console);

  QDate opened;
  QDate answer;
  CalendarPopup popup([&](QDialog& d) {
    auto& panel = dynamic_cast<CalendarPanel&>(d);
    opened = panel.calendar()->selectedDate();
    // With no answer set, the lambda cancels, so the pick only records where the calendar opened.
    if (!answer.isValid()) return int(QDialog::Rejected);
    panel.calendar()->setSelectedDate(answer);
    return int(QDialog::Accepted);
  });

  lvw.setSelectedRow(1);  // a row not started, in a window without a console
  popup.pick(window);
  EXPECT_EQ(opened, QDate::currentDate());

  lvw.setSelectedRow(0);
  answer = QDate(2005, 6, 30);
  EXPECT_EQ(popup.pick(window), "2005-06-30");
  EXPECT_EQ(opened, QDate(2005, 3, 1));

  lvw.setSelectedRow(1);
  // Cleared so that this pick only records where the popup opened.
  answer = {};
  popup.pick(window);
  EXPECT_EQ(opened, QDate(2005, 6, 30));
}

// The header's year: typed, taken with Enter (the popup stays open and the
// picked day moves to that year), then the next Enter picks the day.
TEST_F(Popup, A_YearTypedInTheHeaderIsTakenByEnter) {
  // The second case shows the day being clamped: 29 February 2004 has no match in 2005, so the
  // taken date is 28 February.
  const struct {
    QDate start;
    const char* year;
    QDate taken;
  } cases[] = {
      {QDate(2005, 3, 1), "2009", QDate(2009, 3, 1)},
      {QDate(2004, 2, 29), "2005", QDate(2005, 2, 28)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    bool openAfterYear = false;
    QDate afterYear;
    CalendarPopup popup([&](QDialog& d) {
      auto& panel = dynamic_cast<CalendarPanel&>(d);
      panel.calendar()->setSelectedDate(c.start);
      d.show();
      test::Settle();
      // qt_calendar_yearbutton is the object name QCalendarWidget gives the year button in its
      // navigation bar.
      auto* yearButton =
          panel.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
      // EXPECT rather than ASSERT, since gtest's ASSERT cannot return an int from this lambda. If
      // a widget is absent, the test reports it and the pick is cancelled.
      EXPECT_NE(yearButton, nullptr);
      EXPECT_NE(panel.yearEdit(), nullptr);
      if (yearButton == nullptr || panel.yearEdit() == nullptr) return int(QDialog::Rejected);
      yearButton->click();
      test::Settle();
      // Selecting all makes the typed digits replace the shown year instead of adding to it.
      panel.yearEdit()->selectAll();
      QTest::keyClicks(panel.yearEdit(), QString::fromLatin1(c.year));
      QTest::keyClick(panel.yearEdit(), Qt::Key_Return);
      test::Settle();
      // Enter on the year must leave the dialog visible and not yet accepted.
      openAfterYear = d.isVisible() && d.result() != QDialog::Accepted;
      afterYear = panel.calendar()->selectedDate();
      // The second Enter, on the day grid, accepts the moved date.
      QTest::keyClick(
          panel.calendar()->focusProxy() ? panel.calendar()->focusProxy() : panel.calendar(),
          Qt::Key_Return);
      return d.result();
    });
    // The answer uses the default '-' separator, so it matches the ISO date text.
    EXPECT_EQ(popup.pick(windowValue()), c.taken.toString(Qt::ISODate));
    EXPECT_TRUE(openAfterYear);
    EXPECT_EQ(afterYear, c.taken);
  }
}

TEST(PopupHeight, IsThePopupsHeightInTwips) {
  const CalendarPopup popup;
  const CalendarPanel panel;
  // The popup's height is the panel's preferred height converted to twips for that panel's screen.
  EXPECT_EQ(popup.height(), PixelsToTwips(panel.sizeHint().height(), &panel));
  EXPECT_GT(popup.height(), 1440);  // a calendar is more than an inch high
}

}  // namespace
}  // namespace modora::ui
