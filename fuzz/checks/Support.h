// Small helpers shared by the property checks.
#pragma once

#include "checks/Checks.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace modora::fuzz {

inline QByteArray Bytes(Input data) {
  return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

inline QString Text(Input data) { return QString::fromUtf8(Bytes(data)); }

// The input cut at NUL bytes: the parts of a multi-part input.
inline std::vector<QByteArray> Parts(Input data) {
  std::vector<QByteArray> out;
  for (const QByteArray& p : Bytes(data).split('\0')) out.push_back(p);
  return out;
}

// A text for a message: quoted, control characters and non-ASCII as escapes,
// cut to a readable length.
inline std::string Show(const QString& s) {
  std::string out = "\"";
  for (const QChar c : s.left(200)) {
    const char16_t u = c.unicode();
    if (u == '"' || u == '\\') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u >= 0x20 && u < 0x7f) {
      out += static_cast<char>(u);
    } else {
      out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(u), 4, 16, QLatin1Char('0')).toStdString();
    }
  }
  out += s.size() > 200 ? "\"..." : "\"";
  return out;
}

[[noreturn]] inline void Fail(const std::string& what) { throw Violation(what); }

}  // namespace modora::fuzz

// Fails the check with `message` (a std::string expression, only evaluated
// when the condition does not hold).
#define FUZZ_REQUIRE(condition, message)                 \
  do {                                                    \
    if (!(condition)) ::modora::fuzz::Fail(message);      \
  } while (false)
