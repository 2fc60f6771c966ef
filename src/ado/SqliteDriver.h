// The embedded store: one SQLite file per database in a folder.
//
// The connection's main database is the file of its Initial Catalog, so that a
// transaction over several files commits through SQLite's super-journal, all or
// nothing. Other databases are attached on demand under their own (lower-case)
// names and `tempdb` is an in-memory database private to the connection. Every
// file runs in journal_mode=DELETE: WAL would commit each file on its own.
#pragma once

#include "ado/Driver.h"
#include "ado/SqliteFunctions.h"
#include "ado/TsqlTranslator.h"

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace modora::ado {

class SqliteDriver final : public Driver, public tsql::SchemaResolver,
                           public std::enable_shared_from_this<SqliteDriver> {
 public:
  // Opens DIR/catalog.db (name matched without regard to case), waiting up to
  // `connectTimeout` seconds (0 = no limit) for a locked file. Throws
  // ado::Error when the folder or file is missing or is not a database.
  SqliteDriver(const QString& dir, const QString& catalog, int connectTimeout);
  ~SqliteDriver() override;

  bool isEmbedded() const override { return true; }
  // How long a statement waits for a file another process holds locked. No
  // limit (0) still gives up after the connect time-out, when that has one:
  // a process that keeps its lock must not freeze the console, and with it
  // the start-table lock the console holds, for good.
  void setCommandTimeout(int seconds) override;
  long execute(const QString& sql) override;
  Recordset query(const QString& sql, LockType lock) override;
  void executeEach(const QString& sql, const ResultSink& sink) override;
  void begin() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override;
  void close() override;

  // SchemaResolver
  QString schemaFor(const QString& database) override;
  QString currentSchema() override;

  // Statement-level access for stored procedures and row writers: `sql` is
  // SQLite text; `binds` are bound to ?1, ?2, ...
  long runNative(const QString& sql, const std::vector<Value>& binds = {});
  std::vector<std::vector<Value>> rowsNative(const QString& sql, const std::vector<Value>& binds = {});
  bool tableExists(const QString& schema, const QString& table);

  const QString& folder() const { return dir_; }
  const QString& currentDatabase() const { return current_; }
  sqlite3* handle() const { return db_; }

  // Called with every SQLite text this driver prepares (benchmarks, tests).
  void setTranslationObserver(std::function<void(const QString&)> f) { translated_ = std::move(f); }

  // File of a database in the folder, or empty when there is none. Names that
  // are not plain identifiers never match a file.
  QString fileFor(const QString& database) const;

 private:
  struct Attached {
    QString alias;
    QString file;
    quint64 lastUse = 0;
  };

  long runBatch(const QString& sql, Recordset* out, LockType lock);
  long runStatement(const tsql::Tokens& statement, Recordset* out, bool* haveResult, LockType lock);
  void use(const QString& database);
  void callProcedure(const tsql::Classified& c);
  bool evalExists(const tsql::Tokens& condition);
  sqlite3_stmt* prepare(const QString& sql);
  [[noreturn]] void fail(int rc) const;
  void attach(const QString& key, const QString& alias, const QString& file);
  void evictOne();
  void requireHandle() const;
  // SQLite's progress handler: interrupts a batch that has run past its deadline.
  static int PastDeadline(void* driver);

  sqlite3* db_ = nullptr;
  int commandTimeout_ = 0;  // seconds a batch may run; 0 = no limit
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  QString dir_;
  int connectTimeout_ = 0;
  QString mainName_;
  QString mainFile_;
  QString current_;
  std::map<QString, Attached> attached_;  // by lower-case database name
  std::set<QString> pinned_;              // attached for the statement being run
  quint64 clock_ = 0;
  int maxAttached_ = 10;
  const qint64 sessionId_ = NextSessionId();  // @@SPID
  std::function<void(const QString&)> translated_;
  const ResultSink* sink_ = nullptr;  // set while executeEach runs
};

}  // namespace modora::ado
