// A database connection opened by connection text.
//
// "Provider=SQLite;Data Source=DIR;Initial Catalog=NAME" (keys in any order and
// case) opens the embedded store: one SQLite file per database in DIR, named
// NAME + ".db", that speaks the subset of T-SQL the component uses. Any other
// text is an ODBC connection text, handed to the driver unchanged (SQL Server).
//
// Every operation that fails throws ado::Error; nothing is left half-done by a
// failing statement outside a transaction. A Connection is used by one thread.
#pragma once

#include <modora/ado/Recordset.h>

#include <QString>
#include <functional>
#include <memory>

namespace modora::ado {

class Driver;

// One result of a batch, in the order its statements ran.
struct StatementResult {
  bool hasRows = false;  // a row-returning statement (it may have returned no row)
  QStringList names;     // its columns, when hasRows
  std::vector<std::vector<Value>> rows;
  long affected = -1;    // rows a data-changing statement affected, else -1
};
using ResultSink = std::function<void(StatementResult&&)>;

class Connection {
 public:
  static constexpr int kStateClosed = 0;
  static constexpr int kStateOpen = 1;

  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the connection. User and password are ignored by the embedded store.
  void open(const QString& connectionText, const QString& user = {}, const QString& password = {});
  // Rolls back an open transaction and releases the connection. Safe to call twice.
  void close();
  int state() const;  // kStateOpen or kStateClosed
  const QString& connectionText() const { return connectionText_; }
  bool isEmbedded() const;

  // Seconds a batch may run, waiting for locks included; 0 = no limit. Default
  // 30. A batch that runs longer fails with kTimeout.
  void setCommandTimeout(int seconds);
  int commandTimeout() const { return commandTimeout_; }

  // Runs a T-SQL batch (one or more statements). Returns the number of rows the
  // last data-changing statement affected, or -1.
  long execute(const QString& sql);
  // Runs a batch and returns the rows of its first row-returning statement as a
  // static row set (an open, empty row set when no statement returned rows).
  Recordset openRecordset(const QString& sql, LockType lock = LockType::ReadOnly);

  // Runs a batch and hands every result to `sink` as it comes: the rows of each
  // row-returning statement and the count of each data-changing one. A failing
  // statement throws after the results before it were handed over; nothing
  // after it is reported.
  void executeEach(const QString& sql, const ResultSink& sink);

  void beginTrans();
  void commitTrans();
  void rollbackTrans();
  bool inTransaction() const;

  // Called with every SQL text this connection is asked to run, before it runs.
  using Observer = std::function<void(const QString& sql)>;
  void setObserver(Observer observer) { observer_ = std::move(observer); }

  // The driver, for layers that need engine specifics (tests, benchmarks).
  Driver* driver() const { return driver_.get(); }

 private:
  void requireOpen() const;
  void notify(const QString& sql) const;

  std::shared_ptr<Driver> driver_;
  QString connectionText_;
  int commandTimeout_ = 30;
  Observer observer_;
};

}  // namespace modora::ado
