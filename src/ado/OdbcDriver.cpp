// The SQL Server path: any connection text that is not the embedded store's is
// handed unchanged to Qt SQL's ODBC driver (FreeTDS or Microsoft's), and T-SQL
// runs as written. Qt's ODBC driver has no per-statement time-out; the command
// time-out is therefore not applied on this path.
#include "ado/Driver.h"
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

Error ToError(const QSqlError& e, long number) {
  QString text = e.text().trimmed();
  if (text.isEmpty()) text = QStringLiteral("Unspecified error from the ODBC driver.");
  return Error(number, text, e.nativeErrorCode().toInt());
}

Value FromVariant(const QVariant& v) {
  if (v.isNull()) return Value();
  switch (v.metaType().id()) {
    case QMetaType::Bool: return Value::integer(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: return Value::integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Value::real(v.toDouble());
    case QMetaType::QDateTime: {
      const QDateTime t = v.toDateTime();
      return Value::dateTime(text::CanonicalDateTime(text::DateTimeParts{
          t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
          t.time().second(), t.time().msec()}));
    }
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      return Value::dateTime(text::CanonicalDateTime(text::DateTimeParts{d.year(), d.month(), d.day()}));
    }
    default: return Value::text(v.toString());
  }
}

QVariant ToVariant(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null: return QVariant();
    case Value::Type::Integer: return QVariant::fromValue(static_cast<qlonglong>(v.toInt()));
    case Value::Type::Real: return QVariant(v.toReal());
    case Value::Type::DateTime: return QVariant(v.canonicalDateTime());
    case Value::Type::Text: return QVariant(v.toText());
  }
  return QVariant();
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

class OdbcRowWriter final : public RowWriter {
 public:
  OdbcRowWriter(QString connectionName, QString table) : name_(std::move(connectionName)), table_(std::move(table)) {}

  void save(int, const QStringList& names, const std::vector<Value>* original,
            const std::vector<Value>& values) override {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen()) throw Error(Error::kInvalidState, QStringLiteral("The connection of this row set is closed."));
    QSqlQuery q(db);
    QStringList parts;
    std::vector<Value> binds;
    QString sql;
    if (original == nullptr) {
      QStringList marks;
      for (qsizetype i = 0; i < names.size(); ++i) {
        if (values[static_cast<size_t>(i)].isNull()) continue;
        parts << QStringLiteral("[%1]").arg(names[i]);
        marks << QStringLiteral("?");
        binds.push_back(values[static_cast<size_t>(i)]);
      }
      sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table_, parts.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    } else {
      for (qsizetype i = 0; i < names.size(); ++i) {
        if (values[static_cast<size_t>(i)] == (*original)[static_cast<size_t>(i)]) continue;
        parts << QStringLiteral("[%1]=?").arg(names[i]);
        binds.push_back(values[static_cast<size_t>(i)]);
      }
      if (parts.isEmpty()) return;
      QStringList where;
      for (qsizetype i = 0; i < names.size(); ++i) {
        const Value& o = (*original)[static_cast<size_t>(i)];
        if (o.isNull()) {
          where << QStringLiteral("[%1] IS NULL").arg(names[i]);
        } else {
          where << QStringLiteral("[%1]=?").arg(names[i]);
          binds.push_back(o);
        }
      }
      sql = QStringLiteral("UPDATE TOP (1) %1 SET %2 WHERE %3").arg(table_, parts.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")));
    }
    if (!q.prepare(sql)) throw ToError(q.lastError(), Error::kCommandError);
    for (const Value& b : binds) q.addBindValue(ToVariant(b));
    if (!q.exec()) throw ToError(q.lastError(), Error::kCommandError);
    if (original != nullptr && q.numRowsAffected() == 0)
      throw Error(Error::kCommandError, QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
  }

 private:
  QString name_;
  QString table_;
};

class OdbcDriver final : public Driver {
 public:
  OdbcDriver(const QString& text, const QString& user, const QString& password)
      : name_(QStringLiteral("modora-odbc-%1").arg(reinterpret_cast<quintptr>(this))) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
      if (!db.isValid()) {
        QSqlDatabase::removeDatabase(name_);
        throw Error(Error::kConnectionFailure, QStringLiteral("The ODBC driver of Qt SQL (QODBC) is not installed."));
      }
      db.setDatabaseName(text);
      db.setUserName(user);
      db.setPassword(password);
      db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15;SQL_ATTR_CONNECTION_TIMEOUT=15"));
      if (!db.open()) {
        const Error e = ToError(db.lastError(), Error::kConnectionFailure);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw e;
      }
    }
    open_ = true;
  }
  ~OdbcDriver() override { close(); }

  bool isEmbedded() const override { return false; }
  void setCommandTimeout(int) override {}

  long execute(const QString& sql) override {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw ToError(q.lastError(), Error::kCommandError);
    long affected = q.numRowsAffected();
    while (q.nextResult()) {
      if (q.numRowsAffected() >= 0) affected = q.numRowsAffected();
    }
    return affected;
  }

  Recordset query(const QString& sql, LockType lock) override {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.exec(sql)) throw ToError(q.lastError(), Error::kCommandError);
    do {
      if (!q.isSelect()) continue;
      const QSqlRecord r = q.record();
      QStringList names;
      for (int i = 0; i < r.count(); ++i) names << r.fieldName(i);
      std::vector<std::vector<Value>> rows;
      while (q.next()) {
        std::vector<Value> row;
        row.reserve(static_cast<size_t>(r.count()));
        for (int i = 0; i < r.count(); ++i) row.push_back(FromVariant(q.value(i)));
        rows.push_back(std::move(row));
      }
      if (q.lastError().isValid()) throw ToError(q.lastError(), Error::kCommandError);
      Recordset rs(names, std::move(rows));
      if (lock == LockType::Optimistic) rs.setWriter(std::make_shared<OdbcRowWriter>(name_, SingleTable(sql)));
      return rs;
    } while (q.nextResult());
    return Recordset(QStringList(), {});
  }

  void begin() override {
    if (inTx_) throw Error(Error::kCommandError, QStringLiteral("A transaction is already open on this connection."));
    QSqlDatabase d = db();
    if (!d.transaction()) throw ToError(d.lastError(), Error::kCommandError);
    inTx_ = true;
  }
  void commit() override {
    QSqlDatabase d = db();
    if (!d.commit()) throw ToError(d.lastError(), Error::kCommandError);
    inTx_ = false;
  }
  void rollback() override {
    QSqlDatabase d = db();
    inTx_ = false;
    if (!d.rollback()) throw ToError(d.lastError(), Error::kCommandError);
  }
  bool inTransaction() const override { return inTx_; }

  void close() override {
    if (!open_) return;
    open_ = false;
    {
      QSqlDatabase d = QSqlDatabase::database(name_, false);
      if (inTx_) d.rollback();
      d.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }

 private:
  QSqlDatabase db() const {
    if (!open_) throw Error(Error::kInvalidState, QStringLiteral("Operation is not allowed when the object is closed."));
    return QSqlDatabase::database(name_, false);
  }

  QString name_;
  bool open_ = false;
  bool inTx_ = false;
};

}  // namespace

std::shared_ptr<Driver> OpenOdbcDriver(const QString& text, const QString& user, const QString& password) {
  if (text.trimmed().isEmpty())
    throw Error(Error::kConnectionFailure, QStringLiteral("The connection text is empty."));
  return std::make_shared<OdbcDriver>(text, user, password);
}

}  // namespace modora::ado
