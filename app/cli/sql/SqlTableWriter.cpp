/*
 * Writes each result as an aligned text table on the output stream as it arrives, followed by its
 * row-count line.
 */
#include "app/cli/sql/SqlTableWriter.h"

#include "app/terminal/TerminalText.h"

#include <algorithm>
#include <vector>

namespace modora::app {
namespace {

QString Cell(const ado::Value& value) {
  if (value.isNull()) return QStringLiteral("NULL");
  QString text = StoredText(value);
  // Turning CR, LF and tab into spaces keeps each row on one line, and the widths DisplayWidth
  // measures match what is printed.
  for (QChar& c : text)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
      c = QLatin1Char(' ');
  return text;
}

// The column names, their rule and the rows, aligned.
QString Table(const ado::StatementResult& result) {
  std::vector<QStringList> lines;
  lines.push_back(result.names);
  for (const std::vector<ado::Value>& row : result.rows) {
    QStringList cells;
    for (const ado::Value& v : row) cells << Cell(v);
    lines.push_back(std::move(cells));
  }
  QStringList rule;
  for (qsizetype column = 0; column < result.names.size(); ++column) {
    // Width starts at 1, so an all-empty column still gets one dash; a column "id" with values "7"
    // and "1234" gets width 4.
    int width = 1;
    for (const QStringList& line : lines)
      if (column < line.size()) width = std::max(width, DisplayWidth(line[column]));
    rule << QString(width, QLatin1Char('-'));
  }
  // The rule goes right after the names, at index 1, before FormatColumns aligns all lines.
  lines.insert(lines.begin() + 1, rule);
  return FormatColumns(lines);
}

}  // namespace

void SqlTableWriter::result(const ado::StatementResult& result) {
  if (!result.hasRows && result.affected < 0) return;
  if (any_) out_ << '\n';
  any_ = true;
  // A row-returning result without column names prints only its count.
  if (result.hasRows && !result.names.isEmpty()) out_ << Table(result);
  out_ << RowCountText(catalogue_, result) << '\n';
  out_.flush();
}

}  // namespace modora::app
