/*
 * Computes a SHA-256 hex digest of an embedded store directory, and renders a query's rows as one
 * text. The digest walks the *.db files in name order, each user table in name order and each row
 * in rowid order. Rows are read through the SQLite driver's native row calls rather than through
 * recordsets, and every value adds its type number, its text and a separator.
 */
#include "store/StoreDigest.h"

#include "ado/SqliteDriver.h"

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Recordset.h>
#include <modora/ado/Value.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace modora::test {

QByteArray StoreDigest(const QString& dir) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Files are sorted by name, so the digest does not depend on the order in which the directory
  // lists them.
  const QStringList files = QDir(dir).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    const QString database = QFileInfo(file).completeBaseName();
    hash.addData(database.toUtf8());
    ado::Connection c;
    c.open(ado::ConnectionText::embedded(dir, database));
    // A dynamic_cast to a reference throws std::bad_cast when the connection's driver is not the
    // SQLite driver.
    auto& driver = dynamic_cast<ado::SqliteDriver&>(*c.driver());
    for (const auto& table :
         driver.rowsNative(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' "
                                          "AND name NOT LIKE 'sqlite_%' ORDER BY name"))) {
      const QString name = table.front().toText();
      hash.addData(name.toUtf8());
      for (const auto& row :
           driver.rowsNative(QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid")
                                 .arg(ado::tsql::QuoteIdent(name)))) {
        for (const ado::Value& v : row) {
          // The type goes in before the text, so equal texts of different types (integer 1 and
          // text "1") give different digests. The 0x1f after each field and the "\n" after each
          // row keep field and row boundaries part of the digest.
          hash.addData(QByteArray::number(static_cast<int>(v.type())));
          hash.addData(v.toText().toUtf8());
          hash.addData("\x1f");
        }
        hash.addData("\n");
      }
    }
  }
  return hash.result().toHex();
}

QString Answer(ado::Connection& c, const QString& sql) {
  QStringList rows;
  for (ado::Recordset rs = c.openRecordset(sql); !rs.eof(); rs.moveNext()) {
    QStringList fields;
    for (int i = 0; i < rs.fieldCount(); ++i) fields << ado::Null2Str(rs.field(i));
    rows << fields.join(QLatin1Char('|'));
  }
  return rows.join(QLatin1Char(','));
}

}  // namespace modora::test
