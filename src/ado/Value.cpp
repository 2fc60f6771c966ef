/*
 * Value holds null, a 64-bit integer, a double, text, or date-time text in one variant. The
 * factories set the alternative, and type() and the converters switch on the variant index, where
 * index 0, the default, means null. The converters report failure through an optional ok flag and
 * return 0 or an empty string when they fail.
 */
#include <modora/ado/Value.h>

#include <cmath>

namespace modora::ado {

Value Value::integer(std::int64_t v) {
  Value x;
  x.v_ = v;
  return x;
}
Value Value::real(double v) {
  Value x;
  x.v_ = v;
  return x;
}
Value Value::text(QString v) {
  Value x;
  x.v_ = std::move(v);
  return x;
}
Value Value::dateTime(QString canonical) {
  Value x;
  x.v_ = DateTimeText{std::move(canonical)};
  return x;
}

Value::Type Value::type() const {
  switch (v_.index()) {
    case 1: return Type::Integer;
    case 2: return Type::Real;
    case 3: return Type::Text;
    case 4: return Type::DateTime;
    default: return Type::Null;
  }
}

QString Value::toText() const {
  switch (v_.index()) {
    case 1: return QString::number(std::get<std::int64_t>(v_));
    case 2: {
      const double d = std::get<double>(v_);
      // A whole double below 1e15 in magnitude prints without a fraction, so 3.0 becomes "3";
      // other doubles use 15 significant digits.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<std::int64_t>(d));
      return QString::number(d, 'g', 15);
    }
    case 3: return std::get<QString>(v_);
    case 4: {
      const QString& s = std::get<DateTimeText>(v_).text;
      // When the text from position 11 on is exactly "00:00:00.000", only the first 10 characters
      // print; otherwise the first 19 print and the rest is cut.
      if (s.size() >= 23 && s.mid(11) == QLatin1String("00:00:00.000")) return s.left(10);
      return s.left(19);
    }
    default: return {};
  }
}

std::int64_t Value::toInt(bool* ok) const {
  bool good = true;
  std::int64_t r = 0;
  switch (v_.index()) {
    case 1: r = std::get<std::int64_t>(v_); break;
    // llround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    case 2: r = static_cast<std::int64_t>(std::llround(std::get<double>(v_))); break;
    case 3: {
      const QString t = std::get<QString>(v_).trimmed();
      r = t.toLongLong(&good);
      // Text that is not an integer is retried as a double and rounded, so " 7.6 " becomes 8.
      if (!good) {
        const double d = t.toDouble(&good);
        if (good) r = static_cast<std::int64_t>(std::llround(d));
      }
      break;
    }
    default: good = false;
  }
  // Null, date-time and unparsable text give 0 with ok false.
  if (!good) r = 0;
  if (ok) *ok = good;
  return r;
}

double Value::toReal(bool* ok) const {
  bool good = true;
  double r = 0;
  switch (v_.index()) {
    case 1: r = static_cast<double>(std::get<std::int64_t>(v_)); break;
    case 2: r = std::get<double>(v_); break;
    case 3: r = std::get<QString>(v_).trimmed().toDouble(&good); break;
    default: good = false;
  }
  if (!good) r = 0;
  if (ok) *ok = good;
  return r;
}

QString Value::canonicalDateTime() const {
  return v_.index() == 4 ? std::get<DateTimeText>(v_).text : QString();
}

QString Null2Str(const Value& v) { return v.toText(); }

}  // namespace modora::ado
