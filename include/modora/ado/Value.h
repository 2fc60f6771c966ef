// A field value read from a row set: null, integer, real, text or datetime.
//
// Values are small and copied freely. A datetime is held as the canonical text
// "YYYY-MM-DD HH:MM:SS.SSS" that the embedded store keeps; the ODBC path converts
// the driver's date-time values to the same text.
#pragma once

#include <QString>
#include <cstdint>
#include <variant>

namespace modora::ado {

class Value {
 public:
  enum class Type { Null, Integer, Real, Text, DateTime };

  Value() = default;  // null
  static Value integer(std::int64_t v);
  static Value real(double v);
  static Value text(QString v);
  // `canonical` must be "YYYY-MM-DD HH:MM:SS.SSS".
  static Value dateTime(QString canonical);

  Type type() const;
  bool isNull() const { return type() == Type::Null; }

  // The value as text, the way the suite's Null2Str shows it: null -> "",
  // integers in decimal, reals with up to 15 significant digits and no trailing
  // zeros, a datetime at midnight -> "YYYY-MM-DD", any other datetime ->
  // "YYYY-MM-DD HH:MM:SS".
  QString toText() const;

  // Numeric reading; text is parsed (leading/trailing blanks allowed). Null and
  // text that is not a number give 0 and *ok = false.
  std::int64_t toInt(bool* ok = nullptr) const;
  double toReal(bool* ok = nullptr) const;

  // Canonical datetime text for Type::DateTime; empty otherwise.
  QString canonicalDateTime() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  struct DateTimeText {
    QString text;
    friend bool operator==(const DateTimeText&, const DateTimeText&) = default;
  };
  std::variant<std::monostate, std::int64_t, double, QString, DateTimeText> v_;
};

// Null-safe reading of a field: the empty text for null, otherwise
// Value::toText().
QString Null2Str(const Value& v);

}  // namespace modora::ado
