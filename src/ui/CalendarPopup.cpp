#include "ui/CalendarPopup.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/ConsoleWindow.h"
#include "ui/Texts.h"
#include "ui/Units.h"

namespace modora::ui {
namespace {

QString TwoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// The screen area the popup must stay in.
QRect ScreenArea(const QWidget* window) {
  const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

CalendarPanel::CalendarPanel(QWidget* parent)
    : QDialog(parent, Qt::Popup),
      calendar_(new QCalendarWidget(this)),
      ok_(new QPushButton(SuiteText("Confirm"), this)),
      cancel_(new QPushButton(SuiteText("Cancel"), this)),
      yearEdit_(calendar_->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"))) {
  calendar_->setGridVisible(true);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  // A popup has no title bar: a raised frame marks its edge.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(4, 4, 4, 4);
  inner->addWidget(calendar_);
  inner->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Enter or a double-click on a day picks it.
  connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
  if (yearEdit_ != nullptr) {
    // Connected after the calendar's own handler, which shows the year's page.
    connect(yearEdit_, &QSpinBox::editingFinished, this, &CalendarPanel::takeYear);
    yearEdit_->installEventFilter(this);
  }
  resize(sizeHint());
}

// The picked day follows the year the user typed (the 29th of February
// becomes the 28th in a common year).
void CalendarPanel::takeYear() {
  const QDate picked = calendar_->selectedDate();
  const int year = calendar_->yearShown();
  if (!picked.isValid() || picked.year() == year) return;
  const QDate first(year, picked.month(), 1);
  if (!first.isValid()) return;
  calendar_->setSelectedDate(
      QDate(year, picked.month(), std::min(picked.day(), first.daysInMonth())));
}

// The year editor lets Enter pass on to its parents once it has taken the
// year; the popup would take it as its OK. It is noted here and dropped in
// keyPressEvent.
bool CalendarPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == yearEdit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    yearEntered_ = key == Qt::Key_Return || key == Qt::Key_Enter;
  }
  return QDialog::eventFilter(watched, event);
}

void CalendarPanel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (yearEntered_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    yearEntered_ = false;
    calendar_->setFocus();
    event->accept();
    return;
  }
  yearEntered_ = false;
  QDialog::keyPressEvent(event);
}

int CalendarPopup::height() const {
  const CalendarPanel probe;
  return PixelsToTwips(probe.sizeHint().height(), &probe);
}

QString CalendarPopup::pick(const QVariant& windowValue) {
  auto* window = qobject_cast<QWidget*>(windowValue.value<QObject*>());
  CalendarPanel panel(window);

  QDate start;
  if (const auto* hint = dynamic_cast<const DatePickHint*>(window))
    start = hint->suggestedPickDate();
  if (!start.isValid()) start = last_;
  if (!start.isValid()) start = QDate::currentDate();
  panel.calendar()->setSelectedDate(start);

  // At the console's place for it, in the window's twips, kept on the screen.
  const QPoint local(TwipsToPixels(left_, window), TwipsToPixels(top_, window));
  QPoint at = window != nullptr ? window->mapToGlobal(local) : local;
  const QSize size = panel.sizeHint();
  if (const QRect area = ScreenArea(window); area.isValid()) {
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  }
  panel.move(at);

  if (runner_(panel) != QDialog::Accepted) return {};
  const QDate date = panel.calendar()->selectedDate();
  if (!date.isValid()) return {};
  last_ = date;
  return QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + separator_ +
         TwoDigits(date.month()) + separator_ + TwoDigits(date.day());
}

}  // namespace modora::ui
