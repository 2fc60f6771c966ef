/*
 * Creates the host's lock and audit-trail tables in the system database when the store lacks them,
 * choosing the embedded or SQL Server statement by the connection's kind. Ensure walks the
 * definitions in order, asks Exists for each, and runs each missing CREATE in a ScopedTransaction
 * of its own. A failed CREATE is rethrown only when the table is still absent afterwards, so a
 * table made by a concurrent host counts as success. Exists counts catalog rows: sqlite_master
 * entries of type 'table' on the embedded store, sysobjects entries of type 'U' on SQL Server.
 */
#include "app/services/HostTables.h"

#include "app/services/ScopedTransaction.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/text/SqlText.h>

#include <array>

namespace modora::app {
namespace {

// The statements that create one table on each store: the same columns as
// the store schemas (schema/sqlite/system.sql, schema/mssql/system.sql).
struct TableDefinition {
  // Binds to HostTables::kLock or kAudit, whose static storage outlives every array Definitions()
  // returns; Ensure passes it to Exists.
  const QString& name;
  // Ensure runs embedded when c.isEmbedded() is true and sqlServer otherwise.
  QString embedded;
  QString sqlServer;
};

// Built fresh on each call, lock first and audit trail second, which is the order Ensure checks
// and creates them.
std::array<TableDefinition, 2> Definitions() {
  return {{
      {HostTables::kLock,
       QStringLiteral("CREATE TABLE klsystem..Modora_Lock ("
                      "cTable nvarchar(60) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                      "cUser_Id nvarchar(20) COLLATE NOCASE, "
                      "cComputer nvarchar(60) COLLATE NOCASE, "
                      "cToken nvarchar(60) COLLATE NOCASE, "
                      "dTime datetime TEXT COLLATE MSDATETIME)"),
       QStringLiteral("CREATE TABLE klsystem..Modora_Lock ("
                      "cTable nvarchar(60) NOT NULL PRIMARY KEY, cUser_Id nvarchar(20) NULL, "
                      "cComputer nvarchar(60) NULL, cToken nvarchar(60) NULL, "
                      "dTime datetime NULL)")},
      {HostTables::kAudit,
       QStringLiteral("CREATE TABLE klsystem..Modora_AuditTrail ("
                      "iId integer PRIMARY KEY AUTOINCREMENT, "
                      "dTime datetime TEXT COLLATE MSDATETIME, "
                      "cUser_Id nvarchar(20) COLLATE NOCASE, "
                      "cComputer nvarchar(60) COLLATE NOCASE, "
                      "cAcc_Id nvarchar(3) COLLATE NOCASE, "
                      "cSub_Id nvarchar(2) COLLATE NOCASE, "
                      "cAction nvarchar(20) COLLATE NOCASE, "
                      "cPeriod nvarchar(20) COLLATE NOCASE)"),
       QStringLiteral("CREATE TABLE klsystem..Modora_AuditTrail ("
                      "iId int IDENTITY(1,1) NOT NULL PRIMARY KEY, dTime datetime NULL, "
                      "cUser_Id nvarchar(20) NULL, cComputer nvarchar(60) NULL, "
                      "cAcc_Id nvarchar(3) NULL, cSub_Id nvarchar(2) NULL, "
                      "cAction nvarchar(20) NULL, cPeriod nvarchar(20) NULL)")},
  }};
}

}  // namespace

const QString HostTables::kLock = QStringLiteral("Modora_Lock");
const QString HostTables::kAudit = QStringLiteral("Modora_AuditTrail");

bool HostTables::Exists(ado::Connection& c, const QString& table) {
  // The name goes through text::SqlLiteral before it is spliced into either catalog query.
  const QString name = text::SqlLiteral(table);
  const QString sql =
      c.isEmbedded()
          ? QStringLiteral(
                "select count(*) from klsystem..sqlite_master where type='table' and "
                "name=") +
                name
          : QStringLiteral("select count(*) from klsystem..sysobjects where type='U' and name=") +
                name;
  ado::Recordset rs = c.openRecordset(sql);
  // An empty result counts as absent; otherwise the count decides, e.g. 1 gives true and 0 gives
  // false.
  return !rs.eof() && rs.field(0).toInt() > 0;
}

void HostTables::Ensure(ado::Connection& c) {
  for (const TableDefinition& t : Definitions()) {
    if (Exists(c, t.name)) continue;
    try {
      ScopedTransaction tx(c);
      // Each table gets its own transaction, so a failure on the audit trail leaves an already
      // committed lock table in place.
      c.execute(c.isEmbedded() ? t.embedded : t.sqlServer);
      // Without this commit the ScopedTransaction destructor rolls the CREATE back.
      tx.commit();
    } catch (const ado::Error&) {
      if (!Exists(c, t.name)) throw;  // not made by another host meanwhile
    }
  }
}

}  // namespace modora::app
