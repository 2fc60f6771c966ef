// The results of `modora sql` as tables for a terminal: the column names, a
// rule of dashes, the rows aligned by the cells a text takes on a terminal
// (a Chinese character takes two), NULL for null, then "(N rows)"; a
// data-changing statement's "(N rows affected)". Results are apart by an empty
// line and written as they come, so a long run shows its progress.
//
// A line break or tab inside a value is shown as a blank, so that one row
// stays one line; JSON and CSV keep such values exactly.
#pragma once

#include "app/cli/sql/SqlResultWriter.h"

namespace modora::app {

class SqlTableWriter final : public SqlResultWriter {
 public:
  SqlTableWriter(QTextStream& out, entry::MessageCatalogue catalogue)
      : out_(out), catalogue_(std::move(catalogue)) {}

  void result(const ado::StatementResult& result) override;

 private:
  QTextStream& out_;
  entry::MessageCatalogue catalogue_;
  bool any_ = false;  // a result was written: the next one starts after an empty line
};

}  // namespace modora::app
