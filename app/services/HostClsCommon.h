// The database service "LedraSrvTrans.IClsCommon" of the standalone host.
//
// Init opens a connection on the system database's connection text; Status
// tells whether it opened. OpenX runs a statement on it and returns its rows;
// the three-argument form reports a failure as ok = false and an error text
// "Error <number>: <description>" for the caller to show.
//
// AddInDiffDB writes one change in ONE transaction on that connection:
//   1. the change record (ChangeRecordReader) is applied to
//      klsystem..UA_Account_sub: each row is updated by its key (cAcc_Id,
//      iYear, cSub_Id) with the columns it names, and inserted when no row was
//      updated;
//   2. every non-empty statement runs in the named account database: the
//      connection `use`s it, runs the statements in order and `use`s its own
//      database again, also after a failure;
//   3. one audit row per start row of the record (AuditTrail) records the
//      start, re-date or cancel, judged from the start row before the change.
// Any failure rolls everything back — both databases and the audit trail are
// as before — and AddInDiffDB returns false with the text to show in `error`:
// the database's own error text, or why the record or arguments were refused.
// The table must be Ua_Account_sub and the database a plain name; a statement
// that would begin, commit or roll back a transaction itself is refused before
// anything runs, as it would break the one unit.
//
// In dry-run mode AddInDiffDB checks its arguments, prints the change record
// and the numbered statement list, writes nothing and returns true.
//
// Trace lines: {"call":"sql","via":"OpenX","sql":...}; {"call":"AddInDiffDB",
// "record":...,"statements":[...],"database":...,"table":...,"result":BOOL}
// with "error" when it failed and "dryRun":true in dry-run mode.
#pragma once

#include "app/services/ChangeNotes.h"
#include "app/services/DryRun.h"
#include "app/services/Trace.h"

#include <modora/ado/Connection.h>
#include <modora/entry/MessageCatalogue.h>
#include <modora/host/ClsCommon.h>
#include <modora/host/Login.h>

#include <QString>
#include <memory>

namespace modora::app {

class HostClsCommon final : public host::IClsCommon {
 public:
  // The references must outlive the object; `notes` may be null. The audit
  // rows name the login's user and `workstation`.
  HostClsCommon(entry::MessageCatalogue catalogue, Trace& trace, DryRun& dryRun,
                host::LoginRef login, QString workstation, ChangeNotes* notes = nullptr);

  void Init(const QString& connectionText) override;
  bool Status() override;
  std::optional<ado::Recordset> OpenX(QString& sql) override;
  std::optional<ado::Recordset> OpenX(QString& sql, bool& ok, QString& error) override;
  bool AddInDiffDB(QString& record, QStringList& statements, QString& database,
                   const QString& table, QString& error) override;

  // The text Init failed with; empty after a good Init.
  const QString& initError() const { return initError_; }

 private:
  bool addInDiffDB(const QString& record, const QStringList& statements, const QString& database,
                   const QString& table, QString& error);
  QString problemText(const QString& key, const QStringList& args) const {
    return catalogue_.format(key, args);
  }

  entry::MessageCatalogue catalogue_;
  Trace& trace_;
  DryRun& dryRun_;
  host::LoginRef login_;
  QString workstation_;
  ChangeNotes* notes_;
  std::unique_ptr<ado::Connection> conn_;
  QString home_;  // the database the connection opened in, to `use` again
  QString initError_;
};

}  // namespace modora::app
