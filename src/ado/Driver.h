// Internal: what a database engine must provide behind ado::Connection.
#pragma once

#include <modora/ado/Connection.h>
#include <modora/ado/Recordset.h>

#include <QString>
#include <memory>

namespace modora::ado {

class ConnectionText;

class Driver {
 public:
  virtual ~Driver() = default;
  virtual bool isEmbedded() const = 0;
  virtual void setCommandTimeout(int seconds) = 0;
  virtual long execute(const QString& sql) = 0;
  virtual Recordset query(const QString& sql, LockType lock) = 0;
  virtual void executeEach(const QString& sql, const ResultSink& sink) = 0;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;
  virtual void close() = 0;
};

// Saves rows of a changeable row set.
//
// An added row comes with `original` null, and `names`/`values` hold exactly
// the fields the caller set on it (in field order): each is inserted as given,
// a null as NULL; every column not named takes its default. A changed row
// comes with all fields and the row as it was read in `original`: only the
// fields whose values differ are written.
class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void save(int row, const QStringList& names, const std::vector<Value>* original,
                    const std::vector<Value>& values) = 0;
};

// Both throw ado::Error (kConnectionFailure) when the connection cannot be opened.
std::shared_ptr<Driver> OpenSqliteDriver(const ConnectionText& text);
std::shared_ptr<Driver> OpenOdbcDriver(const QString& text, const QString& user,
                                       const QString& password);

}  // namespace modora::ado
