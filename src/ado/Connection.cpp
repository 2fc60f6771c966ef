/*
 * Holds one engine driver behind the connection object. open() chooses the embedded SQLite driver
 * or the ODBC driver from the connection text. Each statement and transaction call first checks
 * that a driver is held, then passes the call straight through. An empty driver pointer means
 * closed, so state(), isEmbedded() and inTransaction() read it directly. The command time-out
 * survives while closed and is handed to each driver as it opens.
 */
#include <modora/ado/Connection.h>

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>

#include "ado/Driver.h"

namespace modora::ado {

Connection::Connection() = default;
Connection::~Connection() { close(); }

void Connection::open(const QString& connectionText, const QString& user, const QString& password) {
  if (driver_) throw Error(Error::kInvalidState, QStringLiteral("Operation is not allowed when the object is open."));
  // Text that cannot be parsed and does not mention sqlite goes to the ODBC driver, which may
  // accept forms this parser rejects.
  const bool embedded = [&] {
    try {
      return ConnectionText::parse(connectionText).isEmbedded();
    } catch (const Error&) {
      // Text that names the embedded store but cannot be read is our error to
      // report; anything else the ODBC driver judges.
      if (connectionText.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)) throw;
      return false;
    }
  }();
  std::shared_ptr<Driver> d = embedded ? OpenSqliteDriver(ConnectionText::parse(connectionText))
                                       : OpenOdbcDriver(connectionText, user, password);
  d->setCommandTimeout(commandTimeout_);
  // The driver is stored only after it has opened and taken the time-out, so any throw before this
  // leaves the connection closed.
  driver_ = std::move(d);
  connectionText_ = connectionText;
}

void Connection::close() {
  if (!driver_) return;
  driver_->close();
  driver_.reset();
}

int Connection::state() const { return driver_ ? kStateOpen : kStateClosed; }
bool Connection::isEmbedded() const { return driver_ && driver_->isEmbedded(); }

void Connection::setCommandTimeout(int seconds) {
  // A negative value is stored as 0; an open driver gets the value at once, and a later open()
  // passes it on.
  commandTimeout_ = seconds < 0 ? 0 : seconds;
  if (driver_) driver_->setCommandTimeout(commandTimeout_);
}

void Connection::requireOpen() const {
  if (!driver_) throw Error(Error::kInvalidState, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Connection::notify(const QString& sql) const {
  if (observer_) observer_(sql);
}

long Connection::execute(const QString& sql) {
  requireOpen();
  notify(sql);
  return driver_->execute(sql);
}

Recordset Connection::openRecordset(const QString& sql, LockType lock) {
  requireOpen();
  notify(sql);
  return driver_->query(sql, lock);
}

void Connection::executeEach(const QString& sql, const ResultSink& sink) {
  requireOpen();
  notify(sql);
  driver_->executeEach(sql, sink);
}

void Connection::beginTrans() {
  requireOpen();
  driver_->begin();
}
void Connection::commitTrans() {
  requireOpen();
  driver_->commit();
}
void Connection::rollbackTrans() {
  requireOpen();
  driver_->rollback();
}
bool Connection::inTransaction() const { return driver_ && driver_->inTransaction(); }

}  // namespace modora::ado
