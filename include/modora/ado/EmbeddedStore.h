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
};

}  // namespace modora::ado
