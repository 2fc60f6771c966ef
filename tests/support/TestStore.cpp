/*
 * Builds a store inside a TempDir. The constructor creates klsystem and each named account
 * database, then opens conn_ on the KLSystem catalog. rows and scalar turn query results into
 * text, marking null fields and empty results.
 */
#include "support/TestStore.h"

#include <modora/ado/ConnectionText.h>
#include <modora/ado/EmbeddedStore.h>

namespace modora::test {

TestStore::TestStore(const QStringList& accountDatabases) {
  ado::EmbeddedStore::createDatabase(dir_.path(), QStringLiteral("klsystem"), ado::EmbeddedStore::Kind::System);
  for (const QString& name : accountDatabases) addAccountDatabase(name);
  conn_.open(connectionText());
}

QString TestStore::connectionText(const QString& catalog) const {
  return ado::ConnectionText::embedded(dir_.path(), catalog);
}

void TestStore::addAccountDatabase(const QString& name) {
  ado::EmbeddedStore::createDatabase(dir_.path(), name, ado::EmbeddedStore::Kind::Account);
}

std::vector<QStringList> TestStore::rows(const QString& sql) {
  ado::Recordset rs = conn_.openRecordset(sql);
  std::vector<QStringList> out;
  while (!rs.eof()) {
    QStringList row;
    for (int i = 0; i < rs.fieldCount(); ++i)
      row << (rs.field(i).isNull() ? QStringLiteral("<null>") : ado::Null2Str(rs.field(i)));
    out.push_back(row);
    rs.moveNext();
  }
  return out;
}

QString TestStore::scalar(const QString& sql) {
  const auto r = rows(sql);
  // QStringList::value(0) gives an empty string when the first row has no fields, so such a row
  // yields empty text rather than an error.
  return r.empty() ? QStringLiteral("<none>") : r.front().value(0);
}

}  // namespace modora::test
