// A small embedded store for a test: klsystem plus the account databases it is
// asked for, in a temporary folder, and a connection to klsystem.
#pragma once

#include <modora/ado/Connection.h>

#include <QString>
#include <QStringList>
#include <vector>

#include "support/TempDir.h"

namespace modora::test {

class TestStore {
 public:
  explicit TestStore(const QStringList& accountDatabases = {});

  const QString& dir() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.file(name); }
  // "Provider=SQLite;Data Source=<dir>;Initial Catalog=<catalog>"
  QString connectionText(const QString& catalog = QStringLiteral("KLSystem")) const;
  void addAccountDatabase(const QString& name);

  // On the store's own connection to klsystem.
  ado::Connection& connection() { return conn_; }
  long exec(const QString& sql) { return conn_.execute(sql); }
  // Rows as texts (Null2Str of every field); a null shows as "<null>".
  std::vector<QStringList> rows(const QString& sql);
  // The first field of the first row as text ("<none>" when there is no row).
  QString scalar(const QString& sql);

 private:
  TempDir dir_;
  ado::Connection conn_;
};

}  // namespace modora::test
