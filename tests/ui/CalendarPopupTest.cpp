// The calendar popup (the desktop's gDatePicker): where it opens, kept on the
// screen, the date it answers with the separator set, cancelling, and the
// date it opens on.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "UiTest.h"
#include "support/QtPrinters.h"
#include "ui/CalendarPopup.h"
#include "ui/ConsoleWindow.h"
#include "ui/Units.h"

namespace modora::ui {
namespace {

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

TEST_F(Popup, OpensAtThePlaceGivenInTheWindowsTwips) {
  QPoint at;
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
    QTest::keyClick(
        panel.calendar()->focusProxy() ? panel.calendar()->focusProxy() : panel.calendar(),
        Qt::Key_Return);
    return d.result();
  });
  EXPECT_EQ(popup.pick(windowValue()), "2006-07-15");
}

TEST(PopupStart, OpensOnTheRowsDateElseTheLastPickedElseToday) {
  ConsoleWindow console{ConsoleEvents{}};
  console::IListView& lvw = console.view().lvw();
  lvw.addRow("FAk", "FA");
  lvw.addRow("ARk", "AR");
  lvw.setSubItem(0, 3, "2005-01-01");
  const QVariant window = QVariant::fromValue<QObject*>(&console);

  QDate opened;
  QDate answer;
  CalendarPopup popup([&](QDialog& d) {
    auto& panel = dynamic_cast<CalendarPanel&>(d);
    opened = panel.calendar()->selectedDate();
    if (!answer.isValid()) return int(QDialog::Rejected);
    panel.calendar()->setSelectedDate(answer);
    return int(QDialog::Accepted);
  });

  lvw.setSelectedRow(1);  // a row without a date, nothing picked yet
  popup.pick(window);
  EXPECT_EQ(opened, QDate::currentDate());

  lvw.setSelectedRow(0);
  answer = QDate(2005, 6, 30);
  EXPECT_EQ(popup.pick(window), "2005-06-30");
  EXPECT_EQ(opened, QDate(2005, 1, 1));

  lvw.setSelectedRow(1);
  answer = {};
  popup.pick(window);
  EXPECT_EQ(opened, QDate(2005, 6, 30));
}

TEST(PopupHeight, IsThePopupsHeightInTwips) {
  const CalendarPopup popup;
  const CalendarPanel panel;
  EXPECT_EQ(popup.height(), PixelsToTwips(panel.sizeHint().height(), &panel));
  EXPECT_GT(popup.height(), 1440);  // a calendar is more than an inch high
}

}  // namespace
}  // namespace modora::ui
