/*
 * Formats store errors and long user values for the command line's messages.
 */
#include "app/cli/MessageText.h"

#include <modora/ado/Error.h>

namespace modora::app {

QString ErrorText(const ado::Error& e) {
  const QString text = e.description().trimmed();
  if (!text.isEmpty()) return text;
  return QStringLiteral("error %1").arg(e.number());
}

QString Shortened(const QString& value, int most) {
  // With most 3, abcdef becomes abc…, and a value of exactly 3 stays whole.
  if (value.size() <= most) return value;
  return value.left(most) + QChar(0x2026);
}

}  // namespace modora::app
