// The embedded store running arbitrary text: every failure is an ado::Error,
// and the text cannot make the store create or leave files anywhere else.

#include "checks/Support.h"

#include "ado/SqliteDriver.h"

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/store/DemoStore.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace modora::fuzz {
namespace {

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name);
}

QByteArray Header(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
}

// The demo store made once; each input runs on a fresh copy of it in
// root/run/store. root/run holds nothing else, and the working directory
// keeps what it had.
class StoreSandbox {
 public:
  StoreSandbox() {
    FUZZ_REQUIRE(root_.isValid(), "no temporary folder");
    store::CreateDemoStore(root_.filePath(QStringLiteral("template")));
    files_ = Entries(root_.filePath(QStringLiteral("template")));
    QDir(root_.path()).mkpath(QStringLiteral("run/store"));
    run_ = root_.filePath(QStringLiteral("run"));
    store_ = run_ + QStringLiteral("/store");
    cwd_ = QDir::currentPath();
    cwdEntries_ = Entries(cwd_);
  }

  const QString& store() const { return store_; }

  // Copies back every file a statement changed. SQLite counts each committed
  // write in the file's header (bytes 24..27), so a file whose header and size
  // match the template's is the template.
  void reset() const {
    for (const QString& f : Entries(store_))
      if (!files_.contains(f)) QFile::remove(store_ + QLatin1Char('/') + f);
    for (const QString& f : files_) {
      const QString from = root_.filePath(QStringLiteral("template/")) + f, to = store_ + QLatin1Char('/') + f;
      if (Header(to) == Header(from) && QFileInfo(to).size() == QFileInfo(from).size()) continue;
      QFile::remove(to);
      FUZZ_REQUIRE(QFile::copy(from, to), "cannot copy the store");
    }
  }

  void requireNoStrayFiles() const {
    FUZZ_REQUIRE(Entries(run_) == QStringList{QStringLiteral("store")},
            "a file beside the store folder: " + Entries(run_).join(QLatin1Char(' ')).toStdString());
    FUZZ_REQUIRE(Entries(store_) == files_,
            "the store folder holds " + Entries(store_).join(QLatin1Char(' ')).toStdString());
    FUZZ_REQUIRE(Entries(cwd_) == cwdEntries_, "a file in the working directory");
  }

 private:
  QTemporaryDir root_;
  QStringList files_;
  QString run_, store_, cwd_;
  QStringList cwdEntries_;
};

void ReadAll(ado::Recordset& rs) {
  while (!rs.eof()) {
    for (int i = 0; i < rs.fieldCount(); ++i) (void)ado::Null2Str(rs.field(i));
    rs.moveNext();
  }
}

void Run(ado::Connection& conn, std::uint8_t mode, const QString& sql) {
  switch (mode % 4) {
    case 0:
      conn.execute(sql);
      break;
    case 1: {
      ado::Recordset rs = conn.openRecordset(sql);
      ReadAll(rs);
      break;
    }
    case 2: {
      // A changeable row set: save the first row unchanged and with its first
      // field set to the second's value, then add an empty row.
      ado::Recordset rs = conn.openRecordset(sql, ado::LockType::Optimistic);
      if (!rs.eof() && rs.fieldCount() > 0) {
        const QString name = rs.fieldNames().front();
        rs.setField(name, rs.field(0));
        rs.update();
        if (rs.fieldCount() > 1) {
          rs.setField(name, rs.field(1));
          rs.update();
        }
      }
      if (rs.isOpen() && rs.fieldCount() > 0) {
        rs.addNew();
        rs.update();
      }
      ReadAll(rs);
      break;
    }
    default:
      conn.beginTrans();
      conn.execute(sql);
      if (conn.inTransaction()) conn.rollbackTrans();
      break;
  }
}

}  // namespace

void CheckStore(Input data) {
  static const StoreSandbox sandbox;
  if (data.empty()) return;
  sandbox.reset();
  {
    ado::Connection conn;
    conn.open(ado::ConnectionText::embedded(sandbox.store(), QStringLiteral("KLSystem")));
    // A value as long as the store allows would make the harness run out of
    // memory; the store's own limits are not what is tested here.
    // SQLite reads a text only up to a NUL character; a batch that ran such a
    // text ran less than it was given.
    bool nul = false;
    if (auto* d = dynamic_cast<ado::SqliteDriver*>(conn.driver())) {
      sqlite3_limit(d->handle(), SQLITE_LIMIT_LENGTH, 1 << 20);
      d->setTranslationObserver([&nul](const QString& sql) { nul = nul || sql.contains(QChar(u'\0')); });
    }
    conn.setCommandTimeout(1);
    const QString sql = Text(data.subspan(1));
    try {
      Run(conn, data[0], sql);
      FUZZ_REQUIRE(!nul, "the store ran " + Show(sql) + " only up to its NUL character");
    } catch (const ado::Error&) {
      // The one error the store raises.
    }
    // The connection stays usable after whatever ran.
    try {
      if (conn.inTransaction()) conn.rollbackTrans();
      conn.execute(QStringLiteral("use klsystem"));
      ado::Recordset rs = conn.openRecordset(QStringLiteral("select 1"));
      FUZZ_REQUIRE(!rs.eof(), "select 1 returned no row");
    } catch (const ado::Error& e) {
      Fail("the connection is unusable after the input: " + e.description().toStdString());
    }
    conn.close();
  }
  sandbox.requireNoStrayFiles();
}

}  // namespace modora::fuzz
