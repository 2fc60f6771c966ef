// Where the rows of a store we build go.
//
// The demo store and the store generator describe their content as rows of
// named tables; a sink decides how the rows reach a database. StatementSink
// turns them into T-SQL INSERT statements (the demo, which must also run on SQL
// Server); the generator writes them through prepared statements of the
// embedded store. A producer may interleave tables (a document header, its
// lines, the next header, ...); a sink keeps the order within each table.
#pragma once

#include <modora/ado/Value.h>

#include <QString>
#include <QStringList>
#include <vector>

namespace modora::store {

// A table and the columns a producer fills, in the order of its rows' values.
// Columns left out get the table's defaults.
struct Table {
  QString name;
  QStringList columns;
};

class RowSink {
 public:
  virtual ~RowSink() = default;
  // `row` holds one value per column of `table`.
  virtual void add(const Table& table, const std::vector<ado::Value>& row) = 0;
};

}  // namespace modora::store
