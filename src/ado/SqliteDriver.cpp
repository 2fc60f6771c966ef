/*
 * Serves the ADO driver interface from SQLite files in one folder, one "<name>.db" file per
 * database. The constructor opens the catalog's file as main, registers functions, and attaches an
 * in-memory tempdb holding a sysobjects view. runBatch splits T-SQL text into statements and
 * handles USE, EXEC, transaction and IF EXISTS forms itself. It passes the rest through
 * tsql::Translate, which is handed the driver, while schemaFor attaches other databases on first
 * use and detaches the least recently used unpinned one near SQLite's attach limit. A per-batch
 * deadline is checked by a progress handler. Results go to a Recordset, a ResultSink or both, and
 * changeable row sets get a SqliteRowWriter that saves edits by rowid.
 */
#include "ado/SqliteDriver.h"

#include <modora/ado/ConnectionText.h>
#include "ado/SqliteFunctions.h"
#include "ado/StoredProcedures.h"

#include <modora/ado/EmbeddedStore.h>
#include <modora/ado/Error.h>

#include <QDir>
#include <QScopedValueRollback>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>

#include <climits>

namespace modora::ado {
namespace {


// Only letters, digits and '_' up to 128 characters pass, so a database name that reaches fileFor
// never holds a dot or path separator.
bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name.size() > 128) return false;
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
  return true;
}

// Only the exact 23-character shape passes: digits wherever kShape has 'd' and the same separators
// elsewhere. A value without milliseconds, or with a 'T', stays text.
bool LooksCanonicalDateTime(const QString& s) {
  if (s.size() != 23) return false;
  static const char kShape[] = "dddd-dd-dd dd:dd:dd.ddd";
  for (int i = 0; i < 23; ++i) {
    const QChar c = s[i];
    if (kShape[i] == 'd' ? !c.isDigit() : c != QLatin1Char(kShape[i])) return false;
  }
  return true;
}

// Finalizes on every exit from the scope, including when fail throws after prepare.
class StmtGuard {
 public:
  explicit StmtGuard(sqlite3_stmt* s) : s_(s) {}
  ~StmtGuard() { sqlite3_finalize(s_); }
  StmtGuard(const StmtGuard&) = delete;
  StmtGuard& operator=(const StmtGuard&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

// A DateTime is bound as its canonical text, the shape ReadColumn turns back into a DateTime.
// SQLITE_TRANSIENT makes SQLite copy the bytes, since b is destroyed at the end of its case.
// Callers pass 1-based indexes.
void Bind(sqlite3_stmt* stmt, int index, const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: sqlite3_bind_null(stmt, index); break;
    case Value::Type::Integer: sqlite3_bind_int64(stmt, index, v.toInt()); break;
    case Value::Type::Real: sqlite3_bind_double(stmt, index, v.toReal()); break;
    case Value::Type::DateTime: {
      const QByteArray b = v.canonicalDateTime().toUtf8();
      sqlite3_bind_text(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      break;
    }
    case Value::Type::Text: {
      const QByteArray b = v.toText().toUtf8();
      sqlite3_bind_text(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

// The kind of value follows the stored value's storage class, not the declared column type. Text
// becomes a DateTime only when the column is declared date- or time-like, or has no declared type
// (an expression), and the text has the canonical shape. Any other class, blobs included, is read
// through sqlite3_column_text.
Value ReadColumn(sqlite3_stmt* stmt, int i, bool dateColumn, bool untyped) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: return Value::integer(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return Value::real(sqlite3_column_double(stmt, i));
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      QString s = QString::fromUtf8(p, sqlite3_column_bytes(stmt, i));
      if ((dateColumn || untyped) && LooksCanonicalDateTime(s)) return Value::dateTime(std::move(s));
      return Value::text(std::move(s));
    }
  }
}

// Saves rows of a changeable row set by rowid.
class SqliteRowWriter final : public RowWriter {
 public:
  SqliteRowWriter(std::weak_ptr<SqliteDriver> driver, QString table, std::vector<qint64> rowids)
      : driver_(std::move(driver)), table_(std::move(table)), rowids_(std::move(rowids)) {}

  // A null original marks a row from addNew: it is INSERTed with the given names and its new rowid
  // is stored at index row. Otherwise only the columns whose value differs from the snapshot are
  // UPDATEd, by that row's rowid.
  void save(int row, const QStringList& names, const std::vector<Value>* original,
            const std::vector<Value>& values) override {
    // The weak pointer keeps the row set from holding the connection open; once the driver is
    // gone, saving throws.
    auto d = driver_.lock();
    if (!d) throw Error(Error::kInvalidState, QStringLiteral("The connection of this row set is closed."));
    std::vector<Value> binds;
    if (original == nullptr) {
      QStringList cols, marks;
      for (qsizetype i = 0; i < names.size(); ++i) {
        cols << tsql::QuoteIdent(names[i]);
        binds.push_back(values[static_cast<size_t>(i)]);
        // Marks are numbered from binds.size() after each push, so two columns give "?1,?2".
        marks << QStringLiteral("?%1").arg(binds.size());
      }
      // With no assigned fields the row gets the table's defaults.
      const QString sql = cols.isEmpty()
          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_)
          : QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table_, cols.join(QLatin1Char(',')),
                                                                marks.join(QLatin1Char(',')));
      d->runNative(sql, binds);
      // A row added by addNew lies past the rowids read by the query, so the vector grows: with 3
      // rows read, an insert at row 3 resizes it to 4.
      if (static_cast<size_t>(row) >= rowids_.size()) rowids_.resize(static_cast<size_t>(row) + 1);
      rowids_[static_cast<size_t>(row)] = sqlite3_last_insert_rowid(d->handle());
      return;
    }
    QStringList sets;
    for (qsizetype i = 0; i < names.size(); ++i) {
      if (values[static_cast<size_t>(i)] == (*original)[static_cast<size_t>(i)]) continue;
      binds.push_back(values[static_cast<size_t>(i)]);
      sets << tsql::QuoteIdent(names[i]) + QStringLiteral("=?%1").arg(binds.size());
    }
    // Nothing changed, so no statement is run.
    if (sets.isEmpty()) return;
    // The rowid is bound last, so its mark number is the final count: one changed column gives
    // "SET "c"=?1 WHERE rowid=?2". at() throws std::out_of_range for a row with no rowid.
    binds.push_back(Value::integer(rowids_.at(static_cast<size_t>(row))));
    d->runNative(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                     .arg(table_, sets.join(QLatin1Char(',')))
                     .arg(binds.size()),
                 binds);
  }

 private:
  std::weak_ptr<SqliteDriver> driver_;
  QString table_;
  std::vector<qint64> rowids_;
};

}  // namespace

SqliteDriver::SqliteDriver(const QString& dir, const QString& catalog, int connectTimeout) {
  const QFileInfo folder(dir);
  if (dir.isEmpty() || !folder.isDir())
    throw Error(Error::kConnectionFailure,
                QStringLiteral("The data folder '%1' does not exist.").arg(dir));
  // Stored absolute so that later file paths and attach URIs do not depend on the working
  // directory.
  dir_ = folder.absoluteFilePath();
  connectTimeout_ = connectTimeout;
  mainName_ = catalog;
  // fileFor reads dir_, which must already be set.
  mainFile_ = fileFor(catalog);
  if (mainFile_.isEmpty())
    throw Error(Error::kConnectionFailure,
                QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                    .arg(catalog),
                4060);
  // Failed commits over several files leave super-journals nobody else removes.
  EmbeddedStore::removeOrphanSuperJournals(dir_);
  const QByteArray path = QFile::encodeName(mainFile_);
  // Opened without SQLITE_OPEN_CREATE, so only the file fileFor found is used. SQLITE_OPEN_URI
  // lets the "file:...?mode=rw" names built by attach be read as URIs.
  const int rc = sqlite3_open_v2(path.constData(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // On failure the open may still leave a handle that carries the message and must be closed;
    // with no handle, only allocation can have failed.
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw Error(Error::kConnectionFailure,
                QStringLiteral("Cannot open database \"%1\": %2").arg(catalog, msg), rc);
  }
  // Extended codes reach fail, which masks them down to the primary code.
  sqlite3_extended_result_codes(db_, 1);
  try {
    if (RegisterSqlServerFunctions(db_) != SQLITE_OK) fail(sqlite3_errcode(db_));
    if (RegisterSessionId(db_, &sessionId_) != SQLITE_OK) fail(sqlite3_errcode(db_));
    // Passing -1 reads the limit without changing it.
    maxAttached_ = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    // The handler runs every 1000 virtual machine steps; a nonzero return past deadline_
    // interrupts the statement, and fail reports SQLITE_INTERRUPT as a query timeout.
    sqlite3_progress_handler(db_, 1000, &SqliteDriver::PastDeadline, this);
    // During the open, the connect time-out bounds the wait for another process's lock on the
    // setup statements below.
    setCommandTimeout(connectTimeout);
    // Reading the schema here turns a corrupt or foreign file into an error now.
    runNative(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
    // tempdb takes one attach slot, which schemaFor counts when deciding to evict.
    runNative(QStringLiteral("ATTACH DATABASE ':memory:' AS tempdb"));
    // Lists tables with type 'U' and id 0 in the shape that SQL Server code reads from sysobjects.
    runNative(QStringLiteral(
        "CREATE VIEW tempdb.sysobjects AS SELECT name, 'U' AS type, 0 AS id FROM sqlite_master "
        "WHERE type='table'"));
  } catch (const Error& e) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw Error(Error::kConnectionFailure,
                QStringLiteral("Cannot open database \"%1\": %2").arg(catalog, e.description()),
                e.nativeError());
  }
  // current_ is set only after every setup step has succeeded.
  current_ = catalog;
}

SqliteDriver::~SqliteDriver() { close(); }

// Safe to call again, since a null handle returns at once. An open transaction is rolled back
// first, and the attach caches are cleared because attachments end with the handle.
void SqliteDriver::close() {
  if (db_ == nullptr) return;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
  attached_.clear();
  pinned_.clear();
}

void SqliteDriver::requireHandle() const {
  if (db_ == nullptr)
    throw Error(Error::kInvalidState, QStringLiteral("Operation is not allowed when the object is closed."));
}

int SqliteDriver::PastDeadline(void* driver) {
  return std::chrono::steady_clock::now() > static_cast<SqliteDriver*>(driver)->deadline_ ? 1 : 0;
}

// Busy timeout in milliseconds. With 30 seconds it is 30000; with 0 and a connect time-out of 15
// it is 15000; with both 0, or past INT_MAX / 1000 seconds, it is INT_MAX so that seconds * 1000
// cannot overflow.
void SqliteDriver::setCommandTimeout(int seconds) {
  requireHandle();
  commandTimeout_ = seconds < 0 ? 0 : seconds;
  // A statement without a time-out still waits for another process's file
  // lock no longer than the connect time-out.
  if (seconds <= 0) seconds = connectTimeout_;
  sqlite3_busy_timeout(db_, seconds <= 0 ? INT_MAX : (seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000));
}

// The exact-case path is tried first, then a case-insensitive scan of the folder, so "Sales" finds
// "sales.db" on a case-sensitive file system; the first match in listing order wins. The result is
// empty when the name is not plain or no file matches.
QString SqliteDriver::fileFor(const QString& database) const {
  if (!IsPlainName(database)) return {};
  const QString wanted = database + QStringLiteral(".db");
  const QString exact = dir_ + QLatin1Char('/') + wanted;
  if (QFileInfo(exact).isFile()) return exact;
  const QStringList entries = QDir(dir_).entryList(QDir::Files);
  for (const QString& e : entries)
    if (e.compare(wanted, Qt::CaseInsensitive) == 0) return dir_ + QLatin1Char('/') + e;
  return {};
}

// Always throws. The low byte of the extended code is the primary code, so a unique-constraint
// failure maps to an integrity violation. Codes not listed fall back to matching message prefixes.
void SqliteDriver::fail(int rc) const {
  const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
  const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
  long number = Error::kCommandError;
  switch (ext & 0xff) {
    case SQLITE_INTERRUPT:  // the progress handler: the batch ran past its time
      throw Error(Error::kTimeout, QStringLiteral("Query timeout expired"), ext);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: number = Error::kTimeout; break;
    case SQLITE_CONSTRAINT: number = Error::kIntegrityViolation; break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_NOMEM: number = Error::kConnectionFailure; break;
    default:
      if (msg.startsWith(QLatin1String("no such table"))) number = Error::kNoSuchTable;
      else if (msg.startsWith(QLatin1String("Conversion failed"))) number = Error::kCannotConvert;
  }
  throw Error(number, msg, ext);
}

// nByte counts the terminating NUL, so tail points at the first byte SQLite did not read.
// Whitespace and ';' after the statement are skipped; anything else, such as a second statement or
// text after an embedded NUL, is rejected and its first 40 characters are quoted.
sqlite3_stmt* SqliteDriver::prepare(const QString& sql) {
  requireHandle();
  if (translated_) translated_(sql);
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()) + 1, &stmt, &tail);
  if (rc != SQLITE_OK) fail(rc);
  // A text of only whitespace or comments prepares to no statement.
  if (stmt == nullptr) throw Error(Error::kCommandError, QStringLiteral("Empty statement."));
  // SQLite stops reading at a NUL character: text after one is no less text
  // of the statement, and must not be dropped without a word.
  const char* const end = utf8.constData() + utf8.size();
  while (tail != nullptr && tail < end && (*tail == ' ' || *tail == '\n' || *tail == '\t' || *tail == '\r' || *tail == ';'))
    ++tail;
  if (tail != nullptr && tail < end) {
    sqlite3_finalize(stmt);
    throw Error(Error::kCommandError, QStringLiteral("Incorrect syntax near '%1'.").arg(QString::fromUtf8(tail).left(40)));
  }
  return stmt;
}

// Rows are stepped through and dropped; the result is sqlite3_changes after the statement.
long SqliteDriver::runNative(const QString& sql, const std::vector<Value>& binds) {
  StmtGuard stmt(prepare(sql));
  for (size_t i = 0; i < binds.size(); ++i) Bind(stmt.get(), static_cast<int>(i) + 1, binds[i]);
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(rc);
  return sqlite3_changes(db_);
}

// Every column is read as untyped, so any text with the canonical shape comes back as a DateTime.
std::vector<std::vector<Value>> SqliteDriver::rowsNative(const QString& sql, const std::vector<Value>& binds) {
  StmtGuard stmt(prepare(sql));
  for (size_t i = 0; i < binds.size(); ++i) Bind(stmt.get(), static_cast<int>(i) + 1, binds[i]);
  std::vector<std::vector<Value>> rows;
  const int n = sqlite3_column_count(stmt.get());
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(ReadColumn(stmt.get(), i, false, true));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) fail(rc);
  return rows;
}

// Views count as well, and the table name is matched case-insensitively.
bool SqliteDriver::tableExists(const QString& schema, const QString& table) {
  return !rowsNative(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type IN ('table','view') AND name=?1 COLLATE NOCASE")
                         .arg(tsql::QuoteIdent(schema)),
                     {Value::text(table)})
              .empty();
}

void SqliteDriver::attach(const QString& key, const QString& alias, const QString& file) {
  const QString uri = QStringLiteral("file:") +
                      QString::fromLatin1(QUrl::toPercentEncoding(file, "/")) + QStringLiteral("?mode=rw");
  runNative(QStringLiteral("ATTACH DATABASE ?1 AS ?2"), {Value::text(uri), Value::text(alias)});
  try {
    runNative(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(tsql::QuoteIdent(alias)));
  } catch (const Error&) {
    runNative(QStringLiteral("DETACH DATABASE ?1"), {Value::text(alias)});
    throw;
  }
  attached_[key] = Attached{alias, file, ++clock_};
}

// Picks the unpinned entry with the lowest lastUse. It throws instead of detaching when every
// entry is pinned by the current batch, or when a transaction is open.
void SqliteDriver::evictOne() {
  auto victim = attached_.end();
  for (auto it = attached_.begin(); it != attached_.end(); ++it) {
    if (pinned_.count(it->first) != 0) continue;
    if (victim == attached_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
  }
  if (victim == attached_.end() || inTransaction())
    throw Error(Error::kCommandError,
                QStringLiteral("Too many databases in one statement or transaction: the embedded store "
                               "can use at most %1 databases at a time.")
                    .arg(maxAttached_));
  runNative(QStringLiteral("DETACH DATABASE ?1"), {Value::text(victim->second.alias)});
  attached_.erase(victim);
}

// tempdb and the main catalog map to fixed schemas without attaching. A cached attachment is
// reused and pinned for the rest of the batch; inside a transaction it is reused even if its file
// is gone.
QString SqliteDriver::schemaFor(const QString& database) {
  requireHandle();
  if (database.compare(QLatin1String("tempdb"), Qt::CaseInsensitive) == 0) return QStringLiteral("tempdb");
  if (database.compare(mainName_, Qt::CaseInsensitive) == 0) return QStringLiteral("main");
  const QString key = database.toLower();
  auto it = attached_.find(key);
  if (it != attached_.end()) {
    // A database whose file went away is gone, not cached.
    if (inTransaction() || QFileInfo(it->second.file).isFile()) {
      it->second.lastUse = ++clock_;
      pinned_.insert(key);
      return it->second.alias;
    }
    runNative(QStringLiteral("DETACH DATABASE ?1"), {Value::text(it->second.alias)});
    attached_.erase(it);
  }
  const QString file = fileFor(database);
  if (file.isEmpty())
    throw Error(Error::kCommandError,
                QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                    .arg(database),
                911);
  while (static_cast<int>(attached_.size()) + 1 >= maxAttached_) evictOne();  // tempdb takes one slot
  QString alias = key;
  // A name equal to a reserved schema is prefixed: "Main" gives key "main" and alias "db_main".
  if (alias == QLatin1String("main") || alias == QLatin1String("temp") || alias == QLatin1String("tempdb"))
    alias = QStringLiteral("db_") + alias;
  attach(key, alias, file);
  pinned_.insert(key);
  return alias;
}

QString SqliteDriver::currentSchema() { return schemaFor(current_); }

// Checks only that the database exists; its file is attached when currentSchema is next asked for
// it.
void SqliteDriver::use(const QString& database) {
  requireHandle();
  if (database.compare(QLatin1String("tempdb"), Qt::CaseInsensitive) != 0 &&
      database.compare(mainName_, Qt::CaseInsensitive) != 0 && fileFor(database).isEmpty())
    throw Error(Error::kCommandError,
                QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                    .arg(database),
                911);
  current_ = database;
}

// Takes one step of the translated condition with no binds: any row means true.
bool SqliteDriver::evalExists(const tsql::Tokens& condition) {
  const tsql::Translation t = tsql::Translate(condition, *this);
  StmtGuard stmt(prepare(t.sql));
  const int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) fail(rc);
  return false;
}

void SqliteDriver::callProcedure(const tsql::Classified& c) { CallStoredProcedure(*this, c.name, c.args); }

// Only the first statement with columns fills out, since haveResult then stays true; a changeable
// row set needs an Optimistic lock. For a changeable result the first column is read as the rowid
// and removed from the names and rows.
long SqliteDriver::runStatement(const tsql::Tokens& statement, Recordset* out, bool* haveResult, LockType lock) {
  const bool wantRows = out != nullptr && !*haveResult;
  const bool changeable = wantRows && lock == LockType::Optimistic;
  const tsql::Translation t = tsql::Translate(statement, *this, changeable);
  StmtGuard stmt(prepare(t.sql));
  const int n = sqlite3_column_count(stmt.get());
  // When nobody wants rows, or the statement has no columns, rows are stepped through and dropped.
  const bool collect = (wantRows || sink_ != nullptr) && n > 0;
  QStringList names;
  std::vector<bool> dateColumn, untyped;
  if (collect) {
    for (int i = 0; i < n; ++i) {
      names << QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
      const char* decl = sqlite3_column_decltype(stmt.get(), i);
      const QString d = decl ? QString::fromUtf8(decl).toLower() : QString();
      // A declared type such as "DATETIME" or "smalldatetime" contains one of the two words and
      // marks a date column.
      dateColumn.push_back(d.contains(QLatin1String("date")) || d.contains(QLatin1String("time")));
      untyped.push_back(decl == nullptr);
    }
  }
  std::vector<std::vector<Value>> rows;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    if (!collect) continue;
    std::vector<Value> row;
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(ReadColumn(stmt.get(), i, dateColumn[static_cast<size_t>(i)], untyped[static_cast<size_t>(i)]));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) fail(rc);
  // Row-returning statements report -1, so runBatch keeps the count of the last statement that
  // changed data.
  const long affected = n > 0 ? -1 : sqlite3_changes(db_);
  if (sink_ != nullptr) {
    StatementResult r;
    r.hasRows = n > 0;
    r.affected = affected;
    if (r.hasRows) {
      r.names = names;
      r.rows = std::move(rows);  // executeEach asks for no row set of its own
    }
    (*sink_)(std::move(r));
  }
  if (collect && wantRows) {
    if (changeable) {
      std::vector<qint64> rowids;
      rowids.reserve(rows.size());
      for (auto& r : rows) {
        rowids.push_back(r.front().toInt());
        r.erase(r.begin());
      }
      names.removeFirst();
      *out = Recordset(names, std::move(rows));
      // weak_from_this is empty unless a shared_ptr owns the driver, as OpenSqliteDriver arranges;
      // without one the writer reports the connection closed.
      out->setWriter(std::make_shared<SqliteRowWriter>(weak_from_this(), t.targetTable, std::move(rowids)));
    } else {
      *out = Recordset(names, std::move(rows));
    }
    *haveResult = true;
  }
  return affected;
}

// Unpin clears pinned_ however the batch ends, so eviction may choose any database between
// batches. Deadline resets deadline_ to its maximum after each batch.
long SqliteDriver::runBatch(const QString& sql, Recordset* out, LockType lock) {
  requireHandle();
  struct Unpin {
    std::set<QString>& p;
    ~Unpin() { p.clear(); }
  } unpin{pinned_};
  // The batch, waits for locks included, may run for the command timeout.
  struct Deadline {
    std::chrono::steady_clock::time_point& d;
    ~Deadline() { d = std::chrono::steady_clock::time_point::max(); }
  } deadline{deadline_};
  // With no command time-out, no deadline is set for this batch.
  if (commandTimeout_ > 0) deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(commandTimeout_);
  const std::vector<tsql::Tokens> statements = tsql::SplitStatements(tsql::Tokenize(sql));
  if (statements.empty()) throw Error(Error::kCommandError, QStringLiteral("Command text was not set for the command object."));
  // The last non-negative count wins: "UPDATE ...; SELECT ..." returns the UPDATE's count.
  long affected = -1;
  bool haveResult = false;
  for (size_t i = 0; i < statements.size(); ++i) {
    const tsql::Classified c = tsql::Classify(statements[i]);
    switch (c.kind) {
      case tsql::StatementKind::Use: use(c.name); break;
      case tsql::StatementKind::Exec: callProcedure(c); break;
      case tsql::StatementKind::Begin: begin(); break;
      case tsql::StatementKind::Commit: commit(); break;
      case tsql::StatementKind::Rollback: rollback(); break;
      // IF EXISTS takes the next statement as its body and skips it when the condition fails;
      // negated handles IF NOT EXISTS. The body must be plain SQL.
      case tsql::StatementKind::IfExists: {
        if (i + 1 >= statements.size())
          throw Error(Error::kCommandError, QStringLiteral("Incorrect syntax near ')'."));
        const bool run = evalExists(c.condition) != c.negated;
        ++i;
        if (run) {
          const tsql::Classified body = tsql::Classify(statements[i]);
          if (body.kind != tsql::StatementKind::Sql)
            throw Error(Error::kCommandError, QStringLiteral("The embedded store does not support this IF body."));
          const long a = runStatement(statements[i], out, &haveResult, lock);
          if (a >= 0) affected = a;
        }
        break;
      }
      case tsql::StatementKind::Sql: {
        const long a = runStatement(statements[i], out, &haveResult, lock);
        if (a >= 0) affected = a;
        break;
      }
    }
  }
  // A caller that asked for rows but got none receives an open row set with no fields and no rows.
  if (out != nullptr && !haveResult) *out = Recordset(QStringList(), {});
  return affected;
}

long SqliteDriver::execute(const QString& sql) { return runBatch(sql, nullptr, LockType::ReadOnly); }

// The sink is set for this batch only and restored even when the batch throws; the assert forbids
// nesting.
void SqliteDriver::executeEach(const QString& sql, const ResultSink& sink) {
  Q_ASSERT(sink_ == nullptr);
  const QScopedValueRollback<const ResultSink*> reset(sink_, &sink);
  runBatch(sql, nullptr, LockType::ReadOnly);
}

Recordset SqliteDriver::query(const QString& sql, LockType lock) {
  Recordset rs;
  runBatch(sql, &rs, lock);
  return rs;
}

bool SqliteDriver::inTransaction() const { return db_ != nullptr && !sqlite3_get_autocommit(db_); }

// IMMEDIATE takes the write lock at once, waiting as long as the busy timeout allows. A second
// begin is rejected.
void SqliteDriver::begin() {
  requireHandle();
  if (inTransaction())
    throw Error(Error::kCommandError, QStringLiteral("A transaction is already open on this connection."));
  runNative(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteDriver::commit() {
  requireHandle();
  if (!inTransaction())
    throw Error(Error::kCommandError, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
  runNative(QStringLiteral("COMMIT"));
}

void SqliteDriver::rollback() {
  requireHandle();
  if (!inTransaction())
    throw Error(Error::kCommandError, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
  runNative(QStringLiteral("ROLLBACK"));
}

// Data Source is the folder. The catalog falls back from Initial Catalog to Database to
// "klsystem". A time-out that is not a number, or is negative, becomes 15; " 30 " is trimmed to
// 30.
std::shared_ptr<Driver> OpenSqliteDriver(const ConnectionText& text) {
  const QString dir = text.value(QStringLiteral("Data Source")).value_or(QString());
  const QString catalog = text.value(QStringLiteral("Initial Catalog"))
                              .value_or(text.value(QStringLiteral("Database")).value_or(QStringLiteral("klsystem")));
  // "Connect Timeout" (or "Connection Timeout"): seconds to wait for a locked
  // store while opening; 15 as in ADO when absent.
  const QString timeout = text.value(QStringLiteral("Connect Timeout"))
                              .value_or(text.value(QStringLiteral("Connection Timeout")).value_or(QStringLiteral("15")));
  bool ok = false;
  const int seconds = timeout.trimmed().toInt(&ok);
  return std::make_shared<SqliteDriver>(dir, catalog, ok && seconds >= 0 ? seconds : 15);
}

}  // namespace modora::ado
