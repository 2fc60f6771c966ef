#include "app/cli/sql/SqlCsvWriter.h"

namespace modora::app {
namespace {

constexpr char kLineEnd[] = "\r\n";

}  // namespace

QString SqlCsvWriter::Field(const QString& text, bool null) {
  if (null) return {};
  const bool quote = text.isEmpty() || text.contains(QLatin1Char(',')) ||
                     text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\r')) ||
                     text.contains(QLatin1Char('\n'));
  if (!quote) return text;
  return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
         QLatin1Char('"');
}

void SqlCsvWriter::result(const ado::StatementResult& result) {
  if (!result.hasRows && result.affected < 0) return;
  if (result.hasRows) {
    if (any_) out_ << kLineEnd;
    any_ = true;
    QStringList header;
    for (const QString& name : result.names) header << Field(name);
    out_ << header.join(QLatin1Char(',')) << kLineEnd;
    for (const std::vector<ado::Value>& row : result.rows) {
      QStringList fields;
      for (const ado::Value& v : row) fields << Field(StoredText(v), v.isNull());
      out_ << fields.join(QLatin1Char(',')) << kLineEnd;
    }
    out_.flush();
  }
  err_ << RowCountText(catalogue_, result) << '\n';
  err_.flush();
}

}  // namespace modora::app
