/*
 * Writes CSV fields and lines by the quoting rules the header states.
 */
#include "app/cli/CsvText.h"

namespace modora::app {

QString CsvField(const QString& field, bool quoteEmpty) {
  // Example: a,b is written as "a,b", and say "hi" as "say ""hi""".
  const bool quote = (quoteEmpty && field.isEmpty()) || field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                     field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
  if (!quote) return field;
  QString quoted = field;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList& fields) {
  QStringList out;
  out.reserve(fields.size());
  for (const QString& f : fields) out << CsvField(f);
  // No quoteEmpty is passed here, so an empty field comes out as nothing between two commas.
  return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

}  // namespace modora::app
