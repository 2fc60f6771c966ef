// What a schema script creates, read from its text without a server: tables
// with their columns and primary keys, indexes and stored procedures. Reads
// the dialects of schema/sqlite (SQLite) and schema/mssql (T-SQL) alike, so
// that a test can compare the two stores' schemas.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace modora::test {

struct ScriptSchema {
  // Keyed by the lower-case table name. Each column reads
  // "name type [NOT NULL] [DEFAULT v] [IDENTITY]": name and type in lower case,
  // `integer` as `int`, SQLite's affinity word after a type left out; primary
  // key columns are NOT NULL; an AUTOINCREMENT key counts as IDENTITY.
  struct Table {
    QStringList columns;
    QStringList primaryKey;  // lower-case column names in key order
  };
  std::map<QString, Table> tables;
  // Keyed by the lower-case index name: "table(col,col)" in lower case, with
  // "unique " before it for a unique index.
  std::map<QString, QString> indexes;
  // CREATE PROCEDURE names, and the names inserted into ModoraProcedures (the
  // embedded store's list of the procedures it provides), as written.
  QStringList procedures;
};

// Reads every CREATE TABLE, CREATE INDEX and CREATE PROCEDURE of a script.
// Text inside string literals and comments is not read as SQL.
ScriptSchema ReadScriptSchema(const QString& script);

// The script with its comments removed and the inside of every string literal
// blanked (the quotes stay), so that SQL words in texts are not taken for SQL.
QString CodeOnly(const QString& script);

// The string literals of a script as written, with their quotes and an N
// prefix when they have one ("N'总账'", "'GL'").
QStringList StringLiterals(const QString& script);

}  // namespace modora::test
