// Date-times of the host's own tables (lock and audit trail): written as the
// canonical "YYYY-MM-DD HH:MM:SS.SSS" text both stores accept, read back from
// either a datetime field or a date text.
#pragma once

#include <modora/ado/Value.h>
#include <modora/text/DateText.h>

#include <QDateTime>
#include <QString>

namespace modora::app {

inline QString DbTimeText(const QDateTime& t) {
  return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// An invalid QDateTime for a null or a text that is no date.
inline QDateTime ReadDbTime(const ado::Value& v) {
  const QString text =
      v.type() == ado::Value::Type::DateTime ? v.canonicalDateTime() : ado::Null2Str(v);
  const auto p = text::ParseDateTime(text);
  if (!p) return {};
  return QDateTime(QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second, p->msec));
}

}  // namespace modora::app
