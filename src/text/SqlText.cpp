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

}  // namespace modora::text
