// Creating the database files of the embedded store.
#pragma once

#include <QString>

namespace modora::ado {

class EmbeddedStore {
 public:
  enum class Kind { System, Account };

  // The SQLite script that creates a database of the given kind.
  static QString schemaScript(Kind kind);

  // Creates DIR/name.db and runs `script` in it (SQLite dialect, run as is).
  // Throws ado::Error when the name is not a plain identifier, the file exists,
  // or the folder cannot be written; a partly created file is removed.
  static void createDatabase(const QString& dir, const QString& name, const QString& script);
  static void createDatabase(const QString& dir, const QString& name, Kind kind) {
    createDatabase(dir, name, schemaScript(kind));
  }

  // Removes the super-journals ("<file>-mj<hex>") of DIR that no transaction
  // needs any more: a commit over several files that failed (a full disk)
  // leaves its super-journal behind, and nothing else ever removes it. One is
  // kept while a journal of its databases still names it (SQLite needs it to
  // roll that journal back) or while one of those databases is locked for
  // writing by anyone (its commit may still be under way). Best effort: files
  // that cannot be judged or removed stay; returns how many were removed.
  static int removeOrphanSuperJournals(const QString& dir);
};

}  // namespace modora::ado
