// The date picker of the desktop (gDatePicker): a small calendar that pops up
// next to the console's list row and answers the picked date.
//
// The console places it in its own window's twips (setLeft, setTop) and reads
// its height to move it above the row when it would leave the window;
// pick() shows it at that place, kept on the screen, and answers the date as
// year, month and day with the separator set ("2005-03-01" with "-"), or the
// empty text when the user cancels (Escape, Cancel, a click outside).
// It opens on the date the window suggests (the first day of the row's start
// period, else of the account set's), else on the date picked last, else on
// today. A year typed into its header and confirmed with Enter moves the
// picked day to that year; that Enter does not close the popup.
#pragma once

#include <modora/host/DatePicker.h>

#include <QDate>
#include <QDialog>
#include <QString>

#include "ui/ModalRunner.h"

class QCalendarWidget;
class QKeyEvent;
class QPushButton;
class QSpinBox;

namespace modora::ui {

// The popup itself.
class CalendarPanel : public QDialog {
  Q_OBJECT

 public:
  explicit CalendarPanel(QWidget* parent = nullptr);

  QCalendarWidget* calendar() const { return calendar_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The editor of the year in the calendar's header; null if Qt has none.
  QSpinBox* yearEdit() const { return yearEdit_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void takeYear();

  QCalendarWidget* calendar_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QSpinBox* yearEdit_;
  bool yearEntered_ = false;  // an Enter of the year editor is on its way up
};

class CalendarPopup final : public host::IDatePicker {
 public:
  explicit CalendarPopup(ModalRunner runner = ExecRunner()) : runner_(std::move(runner)) {}

  void setLeft(int left) override { left_ = left; }
  void setTop(int top) override { top_ = top; }
  int top() const override { return top_; }
  int height() const override;
  void setSeparator(const QString& separator) override { separator_ = separator; }
  // `windowValue` holds the console window (a QObject*).
  QString pick(const QVariant& windowValue) override;

  int left() const { return left_; }

 private:
  ModalRunner runner_;
  int left_ = 0;
  int top_ = 0;
  QString separator_ = QStringLiteral("-");
  QDate last_;
};

}  // namespace modora::ui
