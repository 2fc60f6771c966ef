// SQL functions and the datetime collation the embedded store needs to give
// SQL Server's answers:
//   MSDATETIME collation  compares date texts as dates ('2005-3-1' equals
//                         '2005-03-01 00:00:00.000'); declared on datetime columns
//   mssql_datetime(x)     SQL Server's conversion to datetime, as canonical text;
//                         raises "Conversion failed ..." for text that is no date
//   charindex(a, b[, s])  position of a in b, 1-based, without regard to case
//   getdate()             the local time as canonical datetime text
//   year(x), month(x), day(x)  parts of a date text
//   vb_val(x)             the number a field's text shows, as the kit's row sets
//                         read it (0 for null or no number): the stock ledger's
//                         month step reads an opening quantity back this way
//   modora_spid()         the connection's number (RegisterSessionId): SQL
//                         Server's @@SPID, which names per-connection work tables
#pragma once

#include <QtGlobal>

struct sqlite3;

namespace modora::ado {

// Returns an SQLite result code.
int RegisterSqlServerFunctions(sqlite3* db);

// A number no other live connection of this process has: the process id in
// the high 32 bits, so that other processes' numbers differ too, and a count
// of the connections opened by this process in the low 32 bits.
qint64 NextSessionId();
// Registers modora_spid() answering `*id`; `id` must outlive the handle.
int RegisterSessionId(sqlite3* db, const qint64* id);

}  // namespace modora::ado
