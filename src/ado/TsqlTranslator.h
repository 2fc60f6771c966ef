// Translation of one T-SQL statement into what the embedded store runs.
//
// A statement is classified first: `use`, `EXECUTE proc args`, `if [not]
// exists (query)` (whose body is the next statement), transaction control, or
// plain SQL. Plain SQL is rewritten into SQLite's dialect:
//   db..table, db.dbo.table, tempdb..[T]  -> "schema"."table"
//   unqualified tables (after FROM, JOIN, UPDATE, INTO, ...) -> the current database
//   SELECT [DISTINCT] TOP n ...           -> SELECT ... LIMIT n
//   SELECT cols INTO t FROM ...           -> CREATE TABLE t AS SELECT cols FROM ...
//   DELETE t WHERE / INSERT t(...)        -> DELETE FROM t / INSERT INTO t(...)
//   ISNULL(a,b) -> ifnull(a,b); LEN( -> length(; N'x' -> 'x';
//   CAST(x AS datetime) -> mssql_datetime(x); [name] -> "name"
//   @@SPID -> modora_spid() (the connection's number, see SqliteFunctions.h)
// Statements outside the subset (other variables, #temp tables, control flow other
// than IF EXISTS, ...) raise ado::Error (kCommandError) instead of running with
// a different meaning.
#pragma once

#include "ado/TsqlLexer.h"

#include <modora/ado/Value.h>

#include <QString>
#include <vector>

namespace modora::ado::tsql {

// Maps database names to the schema names of the SQLite connection. Both may
// throw ado::Error (e.g. for a database that does not exist).
class SchemaResolver {
 public:
  virtual ~SchemaResolver() = default;
  // Schema name for a database named in the text ("klsystem", "tempdb", ...).
  virtual QString schemaFor(const QString& database) = 0;
  // Schema name of the current database (`use`).
  virtual QString currentSchema() = 0;
};

enum class StatementKind { Sql, Use, Exec, IfExists, Begin, Commit, Rollback };

struct Classified {
  StatementKind kind = StatementKind::Sql;
  QString name;              // Use: database; Exec: procedure
  std::vector<Value> args;   // Exec: literal arguments in order
  Tokens condition;          // IfExists: the query inside EXISTS ( ... )
  bool negated = false;      // IF NOT EXISTS
};

Classified Classify(const Tokens& statement);

struct Translation {
  QString sql;             // SQLite text of the statement
  QString targetTable;     // for a single-table SELECT *: its qualified name
  bool createsTable = false;
};

// `withRowid`: for a changeable row set, also select the table's rowid as the
// first column "__modora_rowid" (the statement must read one table).
Translation Translate(const Tokens& statement, SchemaResolver& resolver, bool withRowid = false);

// Quotes an identifier for SQLite.
QString QuoteIdent(const QString& name);

}  // namespace modora::ado::tsql
