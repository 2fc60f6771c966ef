// The account databases' stored procedures, native in the embedded store.
//
// A procedure exists in a database only when that database lists it in its
// table ModoraProcedures(cName); EXECUTE of any other name fails with SQL
// Server's message 2812, as it would on a server where the procedure is
// missing. Each runs in the connection's current database (`use`).
//
//   Exec_sp_SysStart_HadData code, worktable
//     tempdb..[worktable](cRetValue): 1 when the subsystem's business tables
//     hold rows, 0 when they hold none, -1 when one of them is missing.
//   Exec_sp_SysStart_Constrain code, period, begin, end, worktable
//     tempdb..[worktable](cRetValue): 0 when the start may go ahead; 1 when, for
//     PU, SA and ST, RdRecord holds a document dated before `begin` that is not
//     yet booked (empty cAccounter); -1 when RdRecord is missing.
//   SP_ClearCurrentStock_ST
//     empties CurrentStock.
// docs/stored-procedures.md describes the same for administrators.
#pragma once

#include <modora/ado/Value.h>

#include <QString>
#include <vector>

namespace modora::ado {

class SqliteDriver;

// Tables each subsystem's business data lives in, for the had-data check.
struct HadDataTables {
  const char* code;
  std::vector<const char*> tables;
};
const std::vector<HadDataTables>& HadDataTableMap();

// Throws ado::Error: 2812 for an unknown procedure, 201 for wrong arguments.
void CallStoredProcedure(SqliteDriver& driver, const QString& name, const std::vector<Value>& args);

}  // namespace modora::ado
