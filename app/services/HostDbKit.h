// The database kit "VeVuZar" of the standalone host: one ado::Connection.
//
// Its transaction covers everything executed on the connection between
// BeginTrans and CommitTrans / RollbackTrans: statements, tempdb work tables
// and the rows saved through changeable row sets (OpenRecordset with option
// kChangeable), which write through the same connection.
//
// Every failure throws ado::Error with the driver's description. Two kinds
// carry the numbers the conversion's error traps test: a table or store locked
// by another user is kErrLocked (3262), a row that would duplicate a key is
// kErrDuplicateKey (3022), also when a changeable row set saves a row.
//
// Trace line per statement: {"call":"sql","via":"VeVuZar","sql":...}.
#pragma once

#include "app/services/Trace.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/host/DbKit.h>

#include <memory>

namespace modora::app {

class HostDbKit final : public host::IDbKit {
 public:
  // `trace` may be null; it must outlive the kit.
  explicit HostDbKit(Trace* trace = nullptr);
  ~HostDbKit() override;

  void Open(const QString& connectionText) override;
  void BeginTrans() override;
  void CommitTrans() override;
  void RollbackTrans() override;
  void Execute(const QString& sql) override;
  ado::Recordset OpenRecordset(const QString& sql, int option = 0) override;
  void Close() override;

  // Seconds to wait for a store that another user holds before failing with
  // kErrLocked (default 30).
  void setCommandTimeout(int seconds) { conn_.setCommandTimeout(seconds); }

  // The kit's number for a driver error (kErrLocked, kErrDuplicateKey, or the
  // error's own).
  static ado::Error Translate(const ado::Error& e, bool embedded);

 private:
  template <class F>
  auto guarded(F&& f) -> decltype(f());

  ado::Connection conn_;
  Trace* trace_;
};

}  // namespace modora::app
