/*
 * Makes a store's database files all or nothing. The constructor checks the folder, creates each
 * database and records its name, and the destructor deletes the recorded files unless keep() was
 * called first. Both the constructor's failure path and the destructor go through removeCreated,
 * which only touches the names held in created_.
 */
#include "store/NewStoreFiles.h"

#include <modora/ado/Error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modora::store {

NewStoreFiles::NewStoreFiles(const QString& dir,
                             const std::vector<std::pair<QString, ado::EmbeddedStore::Kind>>& databases)
    : dir_(dir) {
  if (dir.isEmpty() || !QDir().mkpath(dir))
    throw ado::Error(ado::Error::kConnectionFailure, QStringLiteral("Cannot make the store folder '%1'.").arg(dir));
  // The embedded store finds a database file whatever the case of its name.
  const QStringList existing = QDir(dir).entryList(QDir::Files);
  auto present = [&](const QString& name) {
    const QString file = name + QStringLiteral(".db");
    for (const QString& e : existing)
      if (e.compare(file, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  // Checked before any database is created, so a refusal leaves the folder as it was.
  if (present(QStringLiteral("klsystem")))
    throw ado::Error(ado::Error::kCommandError,
                     QStringLiteral("The folder '%1' already holds a store (klsystem.db); a new store is only "
                                    "created in a folder without one.")
                         .arg(dir),
                     1801);
  for (const auto& [name, kind] : databases)
    if (present(name))
      throw ado::Error(ado::Error::kCommandError,
                       QStringLiteral("The folder '%1' already holds the database %2; a new store does not "
                                      "overwrite it.")
                           .arg(dir, name),
                       1801);
  try {
    for (const auto& [name, kind] : databases) {
      ado::EmbeddedStore::createDatabase(dir, name, kind);
      // Recorded only after createDatabase returns, so cleanup covers the databases made by
      // earlier iterations.
      created_ << name;
    }
  } catch (...) {
    // A throwing constructor means the destructor will not run, so the files made so far are
    // removed here instead.
    removeCreated();
    throw;
  }
}

NewStoreFiles::~NewStoreFiles() {
  if (!kept_) removeCreated();
}

void NewStoreFiles::removeCreated() {
  for (const QString& name : created_) {
    const QString path = QFileInfo(dir_).absoluteFilePath() + QLatin1Char('/') + name + QStringLiteral(".db");
    QFile::remove(path);
    // The journal file is deleted as well; the results of both removals are ignored.
    QFile::remove(path + QStringLiteral("-journal"));
  }
  // Cleared so that a second call removes nothing.
  created_.clear();
}

}  // namespace modora::store
