/*
 * Picks the writer for a format and holds two helpers the writers share: a value's text as the
 * store keeps it, and the localized row-count line.
 */
#include "app/cli/sql/SqlResultWriter.h"

#include "app/cli/sql/SqlCsvWriter.h"
#include "app/cli/sql/SqlJsonWriter.h"
#include "app/cli/sql/SqlTableWriter.h"

namespace modora::app {

std::unique_ptr<SqlResultWriter> MakeSqlResultWriter(SqlResultWriter::Format format,
                                                     QTextStream& out, QTextStream& err,
                                                     const entry::MessageCatalogue& catalogue) {
  // Table, and any value outside the named ones, falls through to the table writer.
  switch (format) {
    case SqlResultWriter::Format::Json:
      return std::make_unique<SqlJsonWriter>(out);
    case SqlResultWriter::Format::Csv:
      return std::make_unique<SqlCsvWriter>(out, err, catalogue);
    case SqlResultWriter::Format::Table:
      break;
  }
  return std::make_unique<SqlTableWriter>(out, catalogue);
}

QString StoredText(const ado::Value& value) {
  // Datetimes take their canonical form rather than the general text; everything else, null
  // included, goes through Null2Str.
  if (value.type() == ado::Value::Type::DateTime) return value.canonicalDateTime();
  return ado::Null2Str(value);
}

QString RowCountText(const entry::MessageCatalogue& catalogue, const ado::StatementResult& result) {
  // A result set reports its row count, so 3 rows gives the Sql_Rows text with "3"; any other
  // result reports its affected count.
  if (result.hasRows)
    return catalogue.format(QStringLiteral("Modora.Host.Sql_Rows"),
                            {QString::number(result.rows.size())});
  return catalogue.format(QStringLiteral("Modora.Host.Sql_Rows_Affected"),
                          {QString::number(result.affected)});
}

}  // namespace modora::app
