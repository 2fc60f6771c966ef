// The demo store: a small store that shows every feature of the console and of
// the inventory conversion, with fixed content that the other parts' tests and
// the standalone host rely on. docs/store.md lists that content.
//
// The content is one list of T-SQL statements, grouped by database, each group
// beginning with "use <database>". CreateDemoStore runs it in the embedded
// store; DemoScriptForSqlServer wraps the same statements into a script for a
// real SQL Server (committed as schema/mssql/demo.sql, kept equal by a test).
// Nothing in it depends on the clock or the machine: the same text every time.
#pragma once

#include <QString>
#include <vector>

namespace modora::store {

// The databases of the demo store, klsystem first.
std::vector<QString> DemoDatabases();

// Every statement of the demo content, in order; each database's group starts
// with "use " + its name.
std::vector<QString> DemoStatements();

// The demo content as a SQL Server script: header, then per database "use",
// one transaction around its statements, and GO between batches.
QString DemoScriptForSqlServer();

// Creates the demo store in `dir` (the folder is created when missing): the
// databases from the embedded schema, filled in one transaction per database.
// Throws ado::Error, and leaves no file of its own behind, when the folder
// cannot be made, already holds klsystem.db or another demo database (a store
// is never overwritten), or a statement fails.
void CreateDemoStore(const QString& dir);

}  // namespace modora::store
