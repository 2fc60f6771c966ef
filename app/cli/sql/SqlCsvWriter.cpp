/*
 * Writes each result set as CSV on the output stream and each count on the error stream.
 */
#include "app/cli/sql/SqlCsvWriter.h"

#include "app/cli/CsvText.h"

namespace modora::app {
namespace {

constexpr char kLineEnd[] = "\r\n";

}  // namespace

QString SqlCsvWriter::Field(const QString& text, bool null) {
  return null ? QString() : CsvField(text, true);
}

void SqlCsvWriter::result(const ado::StatementResult& result) {
  // A result with neither rows nor a count writes nothing, not even a count line.
  if (!result.hasRows && result.affected < 0) return;
  if (result.hasRows) {
    // Only result sets are separated by the empty line; a count alone does not set any_.
    if (any_) out_ << kLineEnd;
    any_ = true;
    QStringList header;
    for (const QString& name : result.names) header << Field(name);
    out_ << header.join(QLatin1Char(',')) << kLineEnd;
    for (const std::vector<ado::Value>& row : result.rows) {
      QStringList fields;
      // A null value gives the empty unquoted field; any other value goes through CsvField as its
      // stored text.
      for (const ado::Value& v : row) fields << Field(StoredText(v), v.isNull());
      out_ << fields.join(QLatin1Char(',')) << kLineEnd;
    }
    out_.flush();
  }
  err_ << RowCountText(catalogue_, result) << '\n';
  err_.flush();
}

}  // namespace modora::app
