// The database kit "VeVuZar" of the older build: one connection whose
// transaction covers every statement executed on it in between, row-set
// changes and tempdb work included.
#pragma once

#include <modora/ado/Recordset.h>

#include <QString>

namespace modora::host {

class IDbKit {
 public:
  // Option value that opens a changeable row set.
  static constexpr int kChangeable = 2;
  // Error numbers the kit reports besides the driver's own.
  static constexpr long kErrLocked = 3262;       // the table is locked by another user
  static constexpr long kErrDuplicateKey = 3022; // the row would duplicate a key

  virtual ~IDbKit() = default;
  virtual void Open(const QString& connectionText) = 0;
  virtual void BeginTrans() = 0;
  virtual void CommitTrans() = 0;
  virtual void RollbackTrans() = 0;
  // Runs a statement; throws ado::Error when it fails.
  virtual void Execute(const QString& sql) = 0;
  // Opens a row set; `option` kChangeable makes it changeable (add row, save row).
  virtual ado::Recordset OpenRecordset(const QString& sql, int option = 0) = 0;
  virtual void Close() = 0;
};

}  // namespace modora::host
