// The date picker of the command line: it answers the date the command was
// given (--date), without asking.
//
// pick() returns the preset date as year, month and day with the separator
// that was set between them ("2005-03-01" with "-"), whatever form the date
// was given in; the empty text (no date picked) when there is no preset date
// or it is no date. Position and height are kept as set; the height is that
// of a small calendar.
//
// Trace line: {"call":"DatePicker","date":...}.
#pragma once

#include "app/services/Trace.h"

#include <modora/host/DatePicker.h>

#include <QString>
#include <QVariant>

namespace modora::app {

class PresetDatePicker final : public host::IDatePicker {
 public:
  static constexpr int kHeight = 2880;  // twips: two inches

  // `trace` may be null; it must outlive the picker.
  explicit PresetDatePicker(QString presetDate, Trace* trace = nullptr)
      : preset_(std::move(presetDate)), trace_(trace) {}

  void setLeft(int left) override { left_ = left; }
  void setTop(int top) override { top_ = top; }
  int top() const override { return top_; }
  int height() const override { return kHeight; }
  void setSeparator(const QString& separator) override { separator_ = separator; }
  QString pick(const QVariant& windowValue) override;

  int left() const { return left_; }

 private:
  QString preset_;
  Trace* trace_;
  int left_ = 0;
  int top_ = 0;
  QString separator_ = QStringLiteral("-");
};

}  // namespace modora::app
