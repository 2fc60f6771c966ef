/*
 * Implements pick(): the preset text is trimmed and parsed, then rebuilt as zero-padded year,
 * month and day joined by the separator; the window value is ignored.
 */
#include "app/services/PresetDatePicker.h"

#include <modora/text/DateText.h>

namespace modora::app {

QString PresetDatePicker::pick(const QVariant&) {
  QString date;
  if (const auto p = text::ParseDateTime(preset_.trimmed())) {
    // Each part is padded to its width, e.g. year 5, month 3, day 1 with "/" gives "0005/03/01".
    date = QString::number(p->year).rightJustified(4, QLatin1Char('0')) + separator_ +
           QString::number(p->month).rightJustified(2, QLatin1Char('0')) + separator_ +
           QString::number(p->day).rightJustified(2, QLatin1Char('0'));
  }
  if (trace_ != nullptr)
    trace_->write(
        {{QStringLiteral("call"), QStringLiteral("DatePicker")}, {QStringLiteral("date"), date}});
  return date;
}

}  // namespace modora::app
