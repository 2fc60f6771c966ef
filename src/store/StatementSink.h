// A RowSink that writes rows as T-SQL statements:
//   insert into T(c1,c2) values
//    (v1,v2),
//    (v1,v2)
// one row per line, at most kMaxRowsPerStatement rows per statement (SQL
// Server refuses more than 1000 rows in one VALUES list). The statements come
// table by table, in the order the tables were first given rows, so that a
// script reads like the store: the parameters, then the month-end state, then
// the documents. Rows are kept until take(): meant for stores of thousands of
// rows, not millions.
//
// Values are spliced through SqlLiteral; text with characters outside ASCII
// gets the N prefix so that SQL Server keeps it as Unicode. A datetime at
// midnight is written as 'YYYY-MM-DD', any other as 'YYYY-MM-DD HH:MM:SS'.
#pragma once

#include "store/RowSink.h"

namespace modora::store {

// The value as it is spliced into a statement: NULL, a number, or a literal.
QString SqlValue(const ado::Value& v);

class StatementSink final : public RowSink {
 public:
  static constexpr int kMaxRowsPerStatement = 500;

  void add(const Table& table, const std::vector<ado::Value>& row) override;

  // Every statement, in order. The sink is empty afterwards.
  std::vector<QString> take();

 private:
  struct Pending {
    Table table;
    QStringList rows;
  };
  std::vector<Pending> pending_;  // one per table and column list, first seen first
};

}  // namespace modora::store
