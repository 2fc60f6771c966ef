/*
 * Computes one checksum per table of every SQLite database file in a store directory, so tests can
 * compare a store before and after a run and name each table that changed, and supplies helpers to
 * query, modify, copy and create stores and to run the program. StoreTableSums walks the *.db
 * files in name order and hands each to SumTables, which opens it through OpenFile and hashes each
 * table's kept column names and sorted rows. A file that cannot be summed as a database is hashed
 * as raw bytes instead, and DifferingTables turns two sum maps into a list of names. StoreRows and
 * StoreExec find their file through FileOf by case-insensitive base name.
 */
#include "StoreTables.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ado/SqliteFunctions.h"
#include "support/TempDir.h"

namespace modora::test {
namespace {

// Deleter so a Db closes its connection when it leaves scope, including while the exceptions
// thrown below unwind.
struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

Db OpenFile(const QString& file) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // Wrapped before the error check because sqlite3_open_v2 can hand back a handle even on failure;
  // the Db then closes it when the throw unwinds.
  Db db(raw);
  if (rc != SQLITE_OK)
    throw std::runtime_error("cannot open " + file.toStdString() + ": " + sqlite3_errstr(rc));
  // Waits up to 10000 ms for a lock held by another connection, such as a concurrently running
  // program, before a statement fails as busy.
  sqlite3_busy_timeout(raw, 10000);
  // The store's own collation and functions, which its schema names.
  ado::RegisterSqlServerFunctions(raw);
  return db;
}

Stmt Prepare(sqlite3* db, const QString& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db) + " in " +
                             sql.toStdString());
  return Stmt(raw);
}

// Prefixes each value with its storage class, so integer 1, float 1 and text "1" give "i:1", "f:1"
// and "t:1" and never sum alike; 17 significant digits keep distinct doubles distinct.
QString Field(sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
      return QStringLiteral("<null>");
    case SQLITE_INTEGER:
      return QStringLiteral("i:") + QString::number(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT:
      return QStringLiteral("f:") + QString::number(sqlite3_column_double(s, i), 'g', 17);
    default:
      return QStringLiteral("t:") +
             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                               sqlite3_column_bytes(s, i));
  }
}

// The first listed file whose base name matches in any letter case wins; with none the lookup
// throws.
QString FileOf(const QString& dir, const QString& database) {
  for (const QString& f : QDir(dir).entryList({QStringLiteral("*.db")}, QDir::Files))
    if (QFileInfo(f).completeBaseName().compare(database, Qt::CaseInsensitive) == 0)
      return dir + '/' + f;
  throw std::runtime_error("no database " + database.toStdString() + " in " + dir.toStdString());
}

void SumTables(const QString& path, const QString& database, const SumOptions& options,
               TableSums& sums);

}  // namespace

SumOptions HostBookkeeping() {
  return SumOptions{{QStringLiteral("modora_lock")}, {QStringLiteral("modora_audittrail.dtime")}};
}

SumOptions AllOfIt() { return {}; }

TableSums StoreTableSums(const QString& dir, const SumOptions& options) {
  TableSums sums;
  for (const QString& file :
       QDir(dir).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
    const QString database = QFileInfo(file).completeBaseName().toLower();
    try {
      // Summed into a separate map and merged only on success, so a file that fails halfway leaves
      // no partial table entries beside its byte hash.
      TableSums one;
      SumTables(dir + '/' + file, database, options, one);
      sums.insert(one.begin(), one.end());
    } catch (const std::runtime_error&) {
      // Not a database any more (a test broke it on purpose): its bytes then.
      QFile f(dir + '/' + file);
      // A file that cannot even be read rethrows the original error.
      if (!f.open(QIODevice::ReadOnly)) throw;
      sums[database + QStringLiteral(".<file>")] =
          QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().left(16);
    }
  }
  return sums;
}

namespace {
void SumTables(const QString& path, const QString& database, const SumOptions& options,
               TableSums& sums) {
  {
    // The next user's view: a hot journal left by a killed writer is rolled back here.
    Db db = OpenFile(path);
    // Names are collected and the listing statement finalized in its own scope before any table is
    // read.
    std::vector<QString> tables;
    {
      Stmt s = Prepare(
          db.get(),
          QStringLiteral(
              "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
              "ORDER BY name"));
      while (sqlite3_step(s.get()) == SQLITE_ROW)
        tables.push_back(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))));
    }
    for (const QString& table : tables) {
      const QString key = table.toLower();
      if (options.skipTables.contains(key)) continue;
      Stmt s =
          Prepare(db.get(),
                  QStringLiteral("SELECT * FROM \"%1\"").arg(QString(table).replace('"', "\"\"")));
      const int n = sqlite3_column_count(s.get());
      QStringList columns;
      std::vector<bool> keep;
      for (int i = 0; i < n; ++i) {
        const QString column = QString::fromUtf8(sqlite3_column_name(s.get(), i));
        // Skip keys are "table.column" in lower case, matching SumOptions.
        keep.push_back(!options.skipColumns.contains(key + '.' + column.toLower()));
        if (keep.back()) columns << column;
      }
      QStringList rows;
      int rc;
      while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        QStringList fields;
        for (int i = 0; i < n; ++i)
          if (keep[static_cast<size_t>(i)]) fields << Field(s.get(), i);
        // Fields are joined by the control character U+001F rather than a printable separator.
        rows << fields.join(QChar(0x1f));
      }
      // A step ending in an error rather than SQLITE_DONE throws, so a half-read table is never
      // summed; the caller then hashes the file's bytes.
      if (rc != SQLITE_DONE)
        throw std::runtime_error("cannot read " + table.toStdString() + ": " +
                                 sqlite3_errmsg(db.get()));
      // Sorting makes the sum independent of the order SQLite returns rows; duplicate rows stay
      // and still count.
      rows.sort();
      QCryptographicHash hash(QCryptographicHash::Sha256);
      // Column names go in first, so a dropped or added column changes the sum even of an empty
      // table.
      hash.addData(columns.join(',').toUtf8());
      for (const QString& r : rows) {
        hash.addData(r.toUtf8());
        hash.addData("\n");
      }
      // Only the first 16 hex digits, 64 bits, of the SHA-256 are kept.
      sums[database + '.' + key] = hash.result().toHex().left(16);
    }
  }
}
}  // namespace

// Names with a different or missing sum in b come first, then names found only in b, each group in
// the map's sorted order.
QStringList DifferingTables(const TableSums& a, const TableSums& b) {
  QStringList out;
  for (const auto& [name, sum] : a) {
    const auto it = b.find(name);
    if (it == b.end() || it->second != sum) out << name;
  }
  for (const auto& [name, sum] : b)
    if (a.find(name) == a.end()) out << name;
  return out;
}

QStringList StoreRows(const QString& dir, const QString& database, const QString& sql) {
  Db db = OpenFile(FileOf(dir, database));
  Stmt s = Prepare(db.get(), sql);
  QStringList rows;
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    QStringList fields;
    for (int i = 0; i < sqlite3_column_count(s.get()); ++i) {
      const QString f = Field(s.get(), i);
      // The type prefix is stripped, so "i:5" becomes "5" while "<null>" stays as it is.
      fields << (f.startsWith(QLatin1String("t:")) || f.startsWith(QLatin1String("i:")) ||
                         f.startsWith(QLatin1String("f:"))
                     ? f.mid(2)
                     : f);
    }
    rows << fields.join('|');
  }
  return rows;
}

void StoreExec(const QString& dir, const QString& database, const QString& sql) {
  Db db = OpenFile(FileOf(dir, database));
  char* error = nullptr;
  // Runs every statement in sql; SQLite allocates the error text, which must be released with
  // sqlite3_free.
  if (sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("set-up failed: " + message + " in " + sql.toStdString());
  }
}

void CopyStore(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& f : QDir(from).entryList(QDir::Files)) {
    // The target is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(to + '/' + f);
    if (!QFile::copy(from + '/' + f, to + '/' + f))
      throw std::runtime_error("cannot copy " + f.toStdString());
    // The copy is made writable by its owner whatever the source's permissions were.
    QFile(to + '/' + f)
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
}

const QString& DemoTemplate() {
  // Static locals are initialized once per process; if init-demo throws, the initialization did
  // not complete and the next call tries again.
  static const TempDir dir;  // test harness state, one store per test program
  static const bool made = [] {
    const ProcessResult r =
        RunProcess(QStringLiteral(MODORA_BINARY), {"init-demo", "--data", dir.path()});
    if (r.exitCode != 0) throw std::runtime_error("init-demo failed: " + r.err.toStdString());
    return true;
  }();
  (void)made;
  return dir.path();
}

ProcessResult RunModoraEnv(const QStringList& args, const QStringList& environment) {
  return RunProcess(QStringLiteral(MODORA_BINARY), args, {}, environment);
}

ProcessResult RunModoraKilledAt(const QStringList& args, int n) {
  // A sanitizer's run time wants to be loaded first; the shim is loaded before
  // it, which is harmless here.
  QString asan = qEnvironmentVariable("ASAN_OPTIONS");
  // Appends with a ':' separator, keeping any options already set.
  asan += QString(asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0");
  return RunModoraEnv(args, {QStringLiteral("LD_PRELOAD=") + QStringLiteral(MODORA_KILL_SHIM),
                             QStringLiteral("MODORA_KILL_AT=") + QString::number(n),
                             QStringLiteral("ASAN_OPTIONS=") + asan});
}

bool ReportsFault(const ProcessResult& r) {
  // Any terminating signal counts, as does any of these report texts anywhere in the error output.
  return r.signal != 0 || r.err.contains(QLatin1String("AddressSanitizer")) ||
         r.err.contains(QLatin1String("runtime error:")) ||
         r.err.contains(QLatin1String("LeakSanitizer")) ||
         r.err.contains(QLatin1String("terminate called")) ||
         r.err.contains(QLatin1String("ASSERT"));
}

// True only when MODORA_STRESS is set to a non-empty value.
bool StressRun() { return !qEnvironmentVariableIsEmpty("MODORA_STRESS"); }

}  // namespace modora::test
