// Statements on an open ODBC connection, run through the ODBC API itself.
//
// Qt's QODBC driver opens and closes the connection; the statements run here
// because its query class reports only the first result's error and the last
// diagnostic record's number, and binds a null of unknown type as binary. This
// layer reads every result of a batch, raises the first real error of any of
// them (SQL Server's own message number and text, not the "statement has been
// terminated" note that follows it), and binds values with their SQL types.
#pragma once

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/ado/Value.h>

#include <QString>
#include <vector>

namespace modora::ado::odbc {

// One diagnostic record of a handle: SQLSTATE, native number, message text.
struct Diagnostic {
  QString state;
  int native = 0;
  QString text;
  // Warnings and informational messages (class "01") are not errors.
  bool isError() const { return !state.startsWith(QLatin1String("01")); }
};

// All diagnostic records of an ODBC handle (`type` is SQL_HANDLE_STMT, _DBC, ...).
std::vector<Diagnostic> ReadDiagnostics(short type, void* handle);

// The error that a list of records stands for: the first real error's number
// and text. `fallback` is the ADO number used when no SQL Server number maps
// to one of its own; `context` is used when the driver gave no record at all.
Error ToError(const std::vector<Diagnostic>& records, long fallback, const QString& context);

// Runs `sql` on the connection handle `dbc`, binding `binds` to its '?' marks
// in order, and hands each result to `sink` (may be empty). Every result of
// the batch is read to its end; the first error of any of them is thrown
// after that, and results after it are not handed over.
void Run(void* dbc, const QString& sql, const std::vector<Value>& binds, const ResultSink& sink);

// Ends the transaction of `dbc` (commit or roll back) and returns the
// connection to autocommit. Throws the driver's error when the end fails; the
// connection is back in autocommit either way.
void EndTransaction(void* dbc, bool commit);
// Leaves autocommit: the statements that follow belong to one transaction.
void BeginTransaction(void* dbc);

}  // namespace modora::ado::odbc
