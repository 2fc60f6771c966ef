/*
 * Converts between plain text and XML character data. Escaping replaces &, <, > and carriage
 * return. Unescaping accepts the five named entities and decimal or "#x" hexadecimal references.
 * On any malformed reference it returns false and leaves *out unchanged.
 */
#include <modora/text/XmlText.h>

namespace modora::text {

QString XmlEscape(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      // A reader turns a carriage return in text into a line feed; as a
      // reference it stays what it is.
      case '\r': out += QLatin1String("&#13;"); break;
      default: out += c;
    }
  }
  return out;
}

bool XmlUnescape(const QString& value, QString* out) {
  QString result;
  result.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != QLatin1Char('&')) {
      result += c;
      continue;
    }
    const qsizetype end = value.indexOf(QLatin1Char(';'), i + 1);
    // Fails with no ';' after the '&' or with a reference body of more than 11 characters.
    if (end < 0 || end - i > 12) return false;
    const QString name = value.mid(i + 1, end - i - 1);
    if (name == QLatin1String("amp")) result += QLatin1Char('&');
    else if (name == QLatin1String("lt")) result += QLatin1Char('<');
    else if (name == QLatin1String("gt")) result += QLatin1Char('>');
    else if (name == QLatin1String("quot")) result += QLatin1Char('"');
    else if (name == QLatin1String("apos")) result += QLatin1Char('\'');
    else if (name.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16)
                                                             : name.mid(1).toUInt(&ok, 10);
      // Code 0, values above U+10FFFF and surrogate code points are not characters, so the whole
      // text is rejected.
      if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
      // One code point becomes one UTF-16 unit, or a surrogate pair above U+FFFF.
      result += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    } else {
      return false;
    }
    // The loop's ++i then moves past the ';'.
    i = end;
  }
  *out = std::move(result);
  return true;
}

}  // namespace modora::text
