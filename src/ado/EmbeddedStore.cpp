#include <modora/ado/EmbeddedStore.h>

#include <modora/ado/Error.h>

#include "ado/SqliteFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace modora::ado {
namespace {

bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name.size() > 128) return false;
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
  return true;
}

}  // namespace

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
