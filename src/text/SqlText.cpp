/*
 * Builds SQL text: string literals with doubled single quotes, optionally N-prefixed; identifiers
 * bracketed unless plain ASCII; values cut to a column width.
 */
#include <modora/text/SqlText.h>

namespace modora::text {

QString SqlEscape(const QString& value) {
  if (!value.contains(QLatin1Char('\''))) return value;
  QString out = value;
  out.replace(QLatin1String("'"), QLatin1String("''"));
  return out;
}

QString SqlLiteral(const QString& value) {
  return QLatin1Char('\'') + SqlEscape(value) + QLatin1Char('\'');
}

QString SqlNLiteral(const QString& value) { return QLatin1Char('N') + SqlLiteral(value); }

QString FitColumn(const QString& value, qsizetype width) {
  if (width <= 0) return {};
  if (value.size() <= width) return value;
  // A cut after a high surrogate would split a pair, so one unit fewer is kept.
  if (value[width - 1].isHighSurrogate()) --width;
  return value.left(width);
}

QString SqlIdent(const QString& name) {
  // Plain means non-empty, not starting with a digit, and only ASCII letters, digits or '_';
  // anything else is bracketed with ']' doubled.
  bool plain = !name.isEmpty() && !name[0].isDigit();
  for (const QChar c : name) {
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 0x7f) {
      plain = false;
      break;
    }
  }
  if (plain) return name;
  return QLatin1Char('[') + QString(name).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
}

}  // namespace modora::text
