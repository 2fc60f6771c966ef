// The database service "LedraSrvTrans.IClsCommon" (gSrvCommon).
#pragma once

#include <modora/ado/Recordset.h>

#include <QString>
#include <QStringList>
#include <optional>

namespace modora::host {

class IClsCommon {
 public:
  virtual ~IClsCommon() = default;
  // Prepares the service on the system database named by the connection text.
  virtual void Init(const QString& connectionText) = 0;
  // Read right after Init: false means the connection failed.
  virtual bool Status() = 0;
  // The rows of a statement; nothing when it failed.
  virtual std::optional<ado::Recordset> OpenX(QString& sql) = 0;
  // The same, also telling success and the error text to show.
  virtual std::optional<ado::Recordset> OpenX(QString& sql, bool& ok, QString& error) = 0;
  // Applies the change record to `table` of the system database and runs every
  // non-empty statement in `database`, as one unit: true when all were applied;
  // on false nothing was applied and `error` holds the text to show.
  virtual bool AddInDiffDB(QString& record, QStringList& statements, QString& database,
                           const QString& table, QString& error) = 0;
};

}  // namespace modora::host
