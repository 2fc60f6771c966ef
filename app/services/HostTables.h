// The standalone host's own tables in the system database: the start-table
// lock (Modora_Lock) and the audit trail (Modora_AuditTrail). A system
// database that holds only the suite's tables (one made by the suite itself)
// lacks them; the host creates them there before its first change.
//
// They are created on a connection of the caller's, each missing table in a
// short transaction of its own, never inside a change: the change that
// follows then finds them, and a change never creates a table. Two hosts that
// create them at once are harmless: the one that loses finds the table made.
#pragma once

#include <QString>

namespace modora::ado {
class Connection;
}

namespace modora::app {

class HostTables {
 public:
  static const QString kLock;   // "Modora_Lock"
  static const QString kAudit;  // "Modora_AuditTrail"

  // Creates each host table `c`'s store lacks. `c` is open on the system
  // database (or names it "klsystem.."), outside a transaction. Throws
  // ado::Error when a missing table cannot be created.
  static void Ensure(ado::Connection& c);

  // Whether the system database holds `table`; throws ado::Error when that
  // cannot be read.
  static bool Exists(ado::Connection& c, const QString& table);
};

}  // namespace modora::app
