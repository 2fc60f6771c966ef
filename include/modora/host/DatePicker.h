// The date-selection object (gDatePicker) the console positions next to a
// list row and asks for a date.
#pragma once

#include <QString>

namespace modora::host {

class IDatePicker {
 public:
  virtual ~IDatePicker() = default;
  virtual void setLeft(int left) = 0;
  virtual void setTop(int top) = 0;
  virtual int top() const = 0;
  virtual int height() const = 0;
  virtual void setSeparator(const QString& separator) = 0;
  // Shows the picker; `windowValue` is the property of the console window the
  // picker needs to place itself (its handle). Returns the picked date as
  // "YYYY-MM-DD" with the separator set, or the empty text when cancelled.
  virtual QString pick(const QVariant& windowValue) = 0;
};

}  // namespace modora::host
