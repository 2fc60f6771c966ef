// How `modora sql` shows the results of the statements it runs: a table for
// people, JSON or CSV for scripts. A writer receives each result as the
// connection hands it over, then the error that stopped the run (if any), then
// finish(); what it writes goes to the streams it was made with, which must
// outlive it.
#pragma once

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/ado/Value.h>
#include <modora/entry/MessageCatalogue.h>

#include <QTextStream>
#include <memory>

namespace modora::app {

class SqlResultWriter {
 public:
  enum class Format { Table, Json, Csv };

  virtual ~SqlResultWriter() = default;
  // One result: rows of a row-returning statement, or a data-changing
  // statement's count. A result with neither (a `use`, a `create`) is ignored.
  virtual void result(const ado::StatementResult& result) = 0;
  // The error that stopped the run; called at most once. The command itself
  // says it on stderr, so only a writer that carries it in its output keeps it.
  virtual void error(const ado::Error& /*e*/) {}
  // Called once at the end, after the last result or the error.
  virtual void finish() {}
};

// A writer of `format`: results to `out`; counts to `out` (table) or `err`
// (CSV, to keep the output parseable). Texts come from `catalogue`, which is
// copied.
std::unique_ptr<SqlResultWriter> MakeSqlResultWriter(SqlResultWriter::Format format,
                                                     QTextStream& out, QTextStream& err,
                                                     const entry::MessageCatalogue& catalogue);

// A value as the store keeps it: a datetime as "YYYY-MM-DD HH:MM:SS.SSS" (also
// at midnight), numbers and text as Value::toText(); the empty text for null.
QString StoredText(const ado::Value& value);

// "(N rows)" for a result set, "(N rows affected)" for a count, in the
// catalogue's language.
QString RowCountText(const entry::MessageCatalogue& catalogue, const ado::StatementResult& result);

}  // namespace modora::app
