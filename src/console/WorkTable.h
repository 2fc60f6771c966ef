// Internal: the tempdb work table a checking procedure leaves its verdict in.
//
// tempdb is one database for the whole SQL Server, so a name made of the
// workstation alone is shared by two consoles on one terminal server, by
// containers with one host name and by every host whose name cannot be read:
// one would drop or read the other's verdict. The name therefore also carries
// the server process id (@@SPID) of the connection that runs the procedure,
// which no other live connection has: "<workstation>_<spid><suffix>". It is
// at most kMaxName UTF-16 units (SQL Server's limit for such names, counted as
// it counts them); a long workstation name is cut, never the id or the suffix.
#pragma once

#include <modora/ado/Connection.h>

#include <QString>

namespace modora::console {

class WorkTable {
 public:
  static constexpr int kMaxName = 116;

  // The table of `suffix` for `conn`: asks the connection its @@SPID.
  // Throws ado::Error when it cannot be asked.
  static WorkTable ForConnection(ado::Connection& conn, const QString& workstation,
                                 const QString& suffix);
  // The name for a known id.
  static QString Name(const QString& workstation, qint64 spid, const QString& suffix);

  explicit WorkTable(QString name) : name_(std::move(name)) {}
  const QString& name() const { return name_; }

  // The name as the procedure's last argument: a Unicode literal.
  QString argument() const;
  // Drops the table when it exists (the statement fails only on a lost
  // connection or a missing right).
  QString dropStatement() const;
  // The first row's cRetValue as an integer, null = 0. Throws ado::Error when
  // the table is missing or empty.
  int readVerdict(ado::Connection& conn) const;

 private:
  QString name_;
};

}  // namespace modora::console
