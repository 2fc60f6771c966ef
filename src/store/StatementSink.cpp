/*
 * Formats each row as a parenthesised tuple of literals as it arrives. In take(), the rows are
 * grouped into INSERT statements, one group per table and column list.
 */
#include "store/StatementSink.h"

#include <modora/text/SqlText.h>

#include <algorithm>

namespace modora::store {

QString SqlValue(const ado::Value& v) {
  switch (v.type()) {
    case ado::Value::Type::Null: return QStringLiteral("NULL");
    case ado::Value::Type::Integer:
    case ado::Value::Type::Real: return v.toText();
    case ado::Value::Type::DateTime: return text::SqlLiteral(v.toText());
    case ado::Value::Type::Text: {
      const QString s = v.toText();
      // A character at or above 0x80 makes the literal Unicode: "demo" stays 'demo', while a name
      // with Chinese characters gets N'...'.
      const bool ascii = std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
      return ascii ? text::SqlLiteral(s) : QLatin1Char('N') + text::SqlLiteral(s);
    }
  }
  // Reached only for a type outside the cases above.
  return QStringLiteral("NULL");
}

void StatementSink::add(const Table& table, const std::vector<ado::Value>& row) {
  // A linear search. The same table with another column list gets its own entry and its own
  // statements.
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
    return p.table.name == table.name && p.table.columns == table.columns;
  });
  if (it == pending_.end()) it = pending_.insert(pending_.end(), Pending{table, {}});
  QString values = QStringLiteral(" (");
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) values += QLatin1Char(',');
    values += SqlValue(row[i]);
  }
  values += QLatin1Char(')');
  it->rows << values;
}

std::vector<QString> StatementSink::take() {
  std::vector<QString> statements;
  for (const Pending& p : pending_) {
    const QString head = QStringLiteral("insert into ") + p.table.name + QLatin1Char('(') +
                         p.table.columns.join(QLatin1Char(',')) + QStringLiteral(") values\n");
    // Rows are cut into chunks of kMaxRowsPerStatement, so 1200 rows give statements of 500, 500
    // and 200 rows.
    for (qsizetype from = 0; from < p.rows.size(); from += kMaxRowsPerStatement)
      statements.push_back(head + p.rows.mid(from, kMaxRowsPerStatement).join(QStringLiteral(",\n")));
  }
  pending_.clear();
  return statements;
}

}  // namespace modora::store
