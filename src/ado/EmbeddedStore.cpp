#include <modora/ado/EmbeddedStore.h>

#include <modora/ado/Error.h>

#include "ado/SqliteFunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace modora::ado {
namespace {

bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name.size() > 128) return false;
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
  return true;
}

// A write lock on one database file, held while it lives: BEGIN IMMEDIATE on
// a connection of its own, without waiting. Taking it also rolls back a hot
// journal of the file, as any reader would.
class WriteLock {
 public:
  explicit WriteLock(const QString& file) {
    const QByteArray p = QFile::encodeName(file);
    if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
      held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_master", nullptr,
                           nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteLock() {
    if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool held() const { return held_; }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

// The child journals a super-journal lists: NUL-terminated paths.
QStringList ChildJournals(const QString& superJournal) {
  QFile f(superJournal);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList children;
  for (const QByteArray& name : f.readAll().split('\0'))
    if (!name.isEmpty()) children << QFile::decodeName(name);
  return children;
}

// Whether a journal SQLite would play back records `superJournal` as its
// super-journal. A journal whose first byte is zero is no longer hot (SQLite
// never plays it back). SQLite writes the name near the journal's end,
// followed by its length, a checksum and the journal magic; reading the tail
// is enough.
bool JournalNames(const QString& journal, const QString& superJournal) {
  QFile f(journal);
  if (!f.open(QIODevice::ReadOnly)) return false;
  char first = 0;
  if (!f.getChar(&first) || first == 0) return false;
  const QByteArray name = QFile::encodeName(superJournal);
  const qint64 tail = name.size() + 64;
  if (f.size() > tail) f.seek(f.size() - tail);
  return f.readAll().contains(name);
}

constexpr char kJournal[] = "-journal";

bool IsOrphan(const QString& superJournal) {
  const QString mainFile = superJournal.left(superJournal.lastIndexOf(QStringLiteral("-mj")));
  QStringList files{mainFile};
  const QStringList children = ChildJournals(superJournal);
  for (const QString& journal : children)
    if (journal.endsWith(QLatin1String(kJournal)))
      files << journal.chopped(static_cast<int>(sizeof kJournal) - 1);
  files.removeDuplicates();  // the main file is mostly one of the children
  // A commit under way holds every one of its files locked for writing.
  std::vector<std::unique_ptr<WriteLock>> locks;
  for (const QString& file : files) {
    if (!QFileInfo::exists(file)) continue;
    locks.push_back(std::make_unique<WriteLock>(file));
    if (!locks.back()->held()) return false;
  }
  // An empty list may be a super-journal whose writer has only just created
  // it and holds files we cannot name: give it a minute.
  if (children.isEmpty() &&
      QFileInfo(superJournal).lastModified().secsTo(QDateTime::currentDateTime()) < 60)
    return false;
  for (const QString& journal : children)
    if (JournalNames(journal, superJournal)) return false;
  return true;
}

}  // namespace

int EmbeddedStore::removeOrphanSuperJournals(const QString& dir) {
  const QDir folder(dir);
  int removed = 0;
  for (const QString& name : folder.entryList({QStringLiteral("*-mj*")}, QDir::Files)) {
    const QString path = folder.absoluteFilePath(name);
    if (IsOrphan(path) && QFile::remove(path)) ++removed;
  }
  return removed;
}

QString EmbeddedStore::schemaScript(Kind kind) {
  QFile f(kind == Kind::System ? QStringLiteral(":/modora/schema/system.sql")
                               : QStringLiteral(":/modora/schema/account.sql"));
  if (!f.open(QIODevice::ReadOnly))
    throw Error(Error::kConnectionFailure, QStringLiteral("The store schema is missing from the library."));
  return QString::fromUtf8(f.readAll());
}

void EmbeddedStore::createDatabase(const QString& dir, const QString& name, const QString& script) {
  if (!IsPlainName(name))
    throw Error(Error::kCommandError, QStringLiteral("'%1' is not a valid database name.").arg(name));
  if (!QFileInfo(dir).isDir())
    throw Error(Error::kConnectionFailure, QStringLiteral("The data folder '%1' does not exist.").arg(dir));
  const QString path = QFileInfo(dir).absoluteFilePath() + QLatin1Char('/') + name + QStringLiteral(".db");
  if (QFileInfo::exists(path))
    throw Error(Error::kCommandError, QStringLiteral("Database '%1' already exists.").arg(name), 1801);
  sqlite3* db = nullptr;
  const QByteArray p = QFile::encodeName(path);
  int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
  QString error;
  if (rc == SQLITE_OK) rc = RegisterSqlServerFunctions(db);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  sqlite3_close_v2(db);
  if (!error.isEmpty()) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    throw Error(Error::kConnectionFailure, QStringLiteral("Cannot create database '%1': %2").arg(name, error), rc);
  }
}

}  // namespace modora::ado
