// The results of `modora sql` as CSV (RFC 4180): for each result set a header
// line of column names and one line per row, lines ended by CRLF, result sets
// apart by an empty line. A field is quoted when it holds a comma, a quote
// (doubled inside), CR or LF, and an empty text is written "" so that it
// differs from null, which is an empty, unquoted field. A datetime is written
// as the store keeps it. Counts ("(N rows)", "(N rows affected)") go to the
// error stream, so the output holds the rows alone.
#pragma once

#include "app/cli/sql/SqlResultWriter.h"

namespace modora::app {

class SqlCsvWriter final : public SqlResultWriter {
 public:
  SqlCsvWriter(QTextStream& out, QTextStream& err, entry::MessageCatalogue catalogue)
      : out_(out), err_(err), catalogue_(std::move(catalogue)) {}

  void result(const ado::StatementResult& result) override;

  // One field: quoted as above; `null` gives the empty, unquoted field.
  static QString Field(const QString& text, bool null = false);

 private:
  QTextStream& out_;
  QTextStream& err_;
  entry::MessageCatalogue catalogue_;
  bool any_ = false;  // a result set was written: the next one starts after an empty line
};

}  // namespace modora::app
