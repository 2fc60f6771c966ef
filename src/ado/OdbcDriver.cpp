// The SQL Server path: any connection text that is not the embedded store's
// goes to Qt SQL's ODBC driver (FreeTDS or Microsoft's), and T-SQL runs as
// written. Qt opens and closes the connection; statements and transactions run
// through the ODBC API on its handle (ado/OdbcStatement.h says why).
//
// Every connection sets what the component relies on before it is used:
// DATEFORMAT ymd (date texts are "YYYY-MM-DD" whatever the login's language),
// XACT_ABORT ON (an error ends the transaction on the server too, so nothing
// after it can commit), and LOCK_TIMEOUT from the command time-out (a blocked
// statement fails with 1222 instead of waiting for good).
#include "ado/Driver.h"
#include "ado/OdbcStatement.h"
#include "ado/OdbcText.h"
#include "ado/TsqlLexer.h"

#include <modora/ado/Error.h>

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <modora/text/DateText.h>

namespace modora::ado {
namespace {

// A connection error of Qt's driver: the driver manager's and the driver's
// own words, without Qt's "QODBC: Unable to connect" after them.
Error ToError(const QSqlError& e, long number) {
  QString text = e.databaseText().trimmed();
  if (text.isEmpty()) text = e.text().trimmed();
  if (text.isEmpty()) text = QStringLiteral("Unspecified error from the ODBC driver.");
  return Error(number, text, e.nativeErrorCode().section(QLatin1Char(';'), 0, 0).toInt());
}

// The table a "SELECT ... FROM table ..." reads, as written.
QString SingleTable(const QString& sql) {
  const tsql::Tokens t = tsql::Tokenize(sql);
  int depth = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].isPunct('(')) ++depth;
    if (t[i].isPunct(')')) --depth;
    if (depth != 0 || !t[i].is("FROM")) continue;
    size_t k = tsql::NextSignificant(t, i + 1);
    QString name;
    while (k < t.size() && (t[k].isName() || t[k].isPunct('.'))) name += t[k++].text;
    return name;
  }
  return {};
}

// The ODBC connection handle of an open Qt connection.
void* HandleOf(const QSqlDatabase& db) {
  const QVariant v = db.driver()->handle();
  // QODBC hands its SQLHDBC out as a void*.
  if (!v.isValid() || v.metaType() != QMetaType::fromType<void*>())
    throw Error(Error::kInvalidState, QStringLiteral("The ODBC connection has no handle."));
  return *static_cast<void* const*>(v.constData());
}

// Saves rows of a changeable row set with bound values. A null is written as
// the literal NULL: a bound null would need the column's type, and a null of
// unknown type goes to the server as binary, which it will not convert.
class OdbcRowWriter final : public RowWriter {
 public:
  OdbcRowWriter(QString connectionName, QString table) : name_(std::move(connectionName)), table_(std::move(table)) {}

  void save(int, const QStringList& names, const std::vector<Value>* original,
            const std::vector<Value>& values) override {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen()) throw Error(Error::kInvalidState, QStringLiteral("The connection of this row set is closed."));
    std::vector<Value> binds;
    const QString sql = original == nullptr ? insertText(names, values, binds)
                                            : updateText(names, *original, values, binds);
    if (sql.isEmpty()) return;
    long affected = -1;
    odbc::Run(HandleOf(db), sql, binds, [&](StatementResult&& r) {
      if (r.affected >= 0) affected = r.affected;
    });
    if (original != nullptr && affected == 0)
      throw Error(Error::kCommandError, QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
  }

 private:
  static QString Column(const QString& name) { return QStringLiteral("[%1]").arg(QString(name).replace(QLatin1String("]"), QLatin1String("]]"))); }

  QString insertText(const QStringList& names, const std::vector<Value>& values, std::vector<Value>& binds) const {
    QStringList columns, marks;
    // `names` are the fields set on the added row; the others take their
    // column defaults. A field set to null is written as NULL.
    for (qsizetype i = 0; i < names.size(); ++i) {
      const Value& v = values[static_cast<size_t>(i)];
      columns << Column(names[i]);
      if (v.isNull()) {
        marks << QStringLiteral("NULL");
      } else {
        marks << QStringLiteral("?");
        binds.push_back(v);
      }
    }
    if (columns.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_);
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
        .arg(table_, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  }

  QString updateText(const QStringList& names, const std::vector<Value>& original,
                     const std::vector<Value>& values, std::vector<Value>& binds) const {
    QStringList sets;
    for (qsizetype i = 0; i < names.size(); ++i) {
      const Value& v = values[static_cast<size_t>(i)];
      if (v == original[static_cast<size_t>(i)]) continue;
      if (v.isNull()) {
        sets << Column(names[i]) + QStringLiteral("=NULL");
      } else {
        sets << Column(names[i]) + QStringLiteral("=?");
        binds.push_back(v);
      }
    }
    if (sets.isEmpty()) return {};
    QStringList where;
    for (qsizetype i = 0; i < names.size(); ++i) {
      const Value& o = original[static_cast<size_t>(i)];
      if (o.isNull()) {
        where << Column(names[i]) + QStringLiteral(" IS NULL");
      } else {
        where << Column(names[i]) + QStringLiteral("=?");
        binds.push_back(o);
      }
    }
    return QStringLiteral("UPDATE TOP (1) %1 SET %2 WHERE %3")
        .arg(table_, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")));
  }

  QString name_;
  QString table_;
};

class OdbcDriver final : public Driver {
 public:
  OdbcDriver(const QString& text, const QString& user, const QString& password)
      : name_(QStringLiteral("modora-odbc-%1").arg(reinterpret_cast<quintptr>(this))) {
    connect(odbc::WithClientCharset(text), user, password);
    try {
      // A data source names its driver only in odbc.ini: FreeTDS behind it is
      // known once connected, and is then asked again for UTF-8 text.
      if (odbc::NeedsCharsetAfterConnect(text, driverName())) {
        disconnect();
        connect(odbc::WithClientCharset(text, true), user, password);
      }
      execute(odbc::SessionSettings(lockTimeout_));
    } catch (const Error&) {
      if (open_) disconnect();
      throw;
    }
  }
  ~OdbcDriver() override { close(); }

  bool isEmbedded() const override { return false; }

  void setCommandTimeout(int seconds) override {
    if (seconds == lockTimeout_) return;
    execute(odbc::LockTimeoutSetting(seconds));
    lockTimeout_ = seconds;
  }

  long execute(const QString& sql) override {
    long affected = -1;
    odbc::Run(handle(), sql, {}, [&](StatementResult&& r) {
      if (r.affected >= 0) affected = r.affected;
    });
    return affected;
  }

  void executeEach(const QString& sql, const ResultSink& sink) override { odbc::Run(handle(), sql, {}, sink); }

  Recordset query(const QString& sql, LockType lock) override {
    std::optional<StatementResult> first;
    odbc::Run(handle(), sql, {}, [&](StatementResult&& r) {
      if (r.hasRows && !first) first = std::move(r);
    });
    if (!first) return Recordset(QStringList(), {});
    Recordset rs(first->names, std::move(first->rows));
    if (lock == LockType::Optimistic) rs.setWriter(std::make_shared<OdbcRowWriter>(name_, SingleTable(sql)));
    return rs;
  }

  void begin() override {
    if (inTx_) throw Error(Error::kCommandError, QStringLiteral("A transaction is already open on this connection."));
    odbc::BeginTransaction(handle());
    inTx_ = true;
  }
  void commit() override {
    if (!inTx_) throw Error(Error::kCommandError, QStringLiteral("No transaction is active."));
    inTx_ = false;
    odbc::EndTransaction(handle(), true);
  }
  void rollback() override {
    if (!inTx_) throw Error(Error::kCommandError, QStringLiteral("No transaction is active."));
    inTx_ = false;
    odbc::EndTransaction(handle(), false);
  }
  bool inTransaction() const override { return inTx_; }

  void close() override {
    if (!open_) return;
    if (inTx_) {
      inTx_ = false;
      try {
        odbc::EndTransaction(handle(), false);
      } catch (const Error&) {
        // Closing ends the server's transaction as well.
      }
    }
    disconnect();
  }

 private:
  void connect(const QString& text, const QString& user, const QString& password) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
    if (!db.isValid()) {
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name_);
      throw Error(Error::kConnectionFailure, QStringLiteral("The ODBC driver of Qt SQL (QODBC) is not installed."));
    }
    db.setDatabaseName(odbc::QtDatabaseName(text));
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15;SQL_ATTR_CONNECTION_TIMEOUT=15"));
    if (!db.open()) {
      const Error e = odbc::ExplainConnectError(text, ToError(db.lastError(), Error::kConnectionFailure));
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name_);
      throw e;
    }
    open_ = true;
  }

  void disconnect() {
    open_ = false;
    {
      QSqlDatabase d = QSqlDatabase::database(name_, false);
      d.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }

  QString driverName() const { return odbc::DriverName(handle()); }

  void* handle() const {
    if (!open_) throw Error(Error::kInvalidState, QStringLiteral("Operation is not allowed when the object is closed."));
    return HandleOf(QSqlDatabase::database(name_, false));
  }

  QString name_;
  bool open_ = false;
  bool inTx_ = false;
  int lockTimeout_ = 30;  // the command time-out the session was set up with
};

}  // namespace

std::shared_ptr<Driver> OpenOdbcDriver(const QString& text, const QString& user, const QString& password) {
  if (text.trimmed().isEmpty())
    throw Error(Error::kConnectionFailure, QStringLiteral("The connection text is empty."));
  return std::make_shared<OdbcDriver>(text, user, password);
}

}  // namespace modora::ado
