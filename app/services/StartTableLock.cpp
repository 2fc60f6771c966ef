#include "app/services/StartTableLock.h"

#include "app/services/DbTime.h"
#include "app/services/HostTables.h"
#include "app/services/ScopedTransaction.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/text/SqlText.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QUuid>
#include <cerrno>
#include <csignal>

namespace modora::app {
namespace {

using text::SqlLiteral;
using text::SqlNLiteral;

constexpr int kAttempts = 3;

qint64 PidOf(const QString& token) {
  bool ok = false;
  const qint64 pid = token.section(QLatin1Char(':'), 0, 0).toLongLong(&ok);
  return ok && pid > 0 ? pid : 0;
}

bool Alive(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

StartTableLock::StartTableLock(Holder holder, Settings settings)
    : holder_(std::move(holder)), settings_(std::move(settings)) {}

QString StartTableLock::NewToken() {
  return QString::number(QCoreApplication::applicationPid()) + QLatin1Char(':') +
         QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QDateTime StartTableLock::now() const {
  return settings_.now ? settings_.now() : QDateTime::currentDateTime();
}

bool StartTableLock::isStale(const QString& workstation, const QString& token,
                             const QDateTime& since) const {
  if (token == holder_.token) return true;  // our own: taken again
  if (!since.isValid() || since < now().addSecs(-settings_.maxAge.count())) return true;
  if (workstation.compare(holder_.workstation, Qt::CaseInsensitive) != 0) return false;
  // Left by a process of this workstation that has ended?
  const qint64 pid = PidOf(token);
  if (pid == 0 || pid == QCoreApplication::applicationPid()) return false;
  return !(settings_.processAlive ? settings_.processAlive(pid) : Alive(pid));
}

StartTableLock::Outcome StartTableLock::take(const QString& connectionText, const QString& table,
                                             const QString& user) const {
  ado::Connection c;
  c.open(connectionText);
  HostTables::Ensure(c);  // every change takes the lock first: none runs without them
  const QString where = QStringLiteral(" where cTable=") + SqlLiteral(table);
  for (int attempt = 1;; ++attempt) {
    try {
      ScopedTransaction tx(c);
      ado::Recordset held = c.openRecordset(
          QStringLiteral("select cUser_Id, cComputer, cToken, dTime from klsystem..Modora_Lock") +
          where);
      if (!held.eof()) {
        Outcome other{false, ado::Null2Str(held.field(0)), ado::Null2Str(held.field(1)),
                      ReadDbTime(held.field(3))};
        const QString token = ado::Null2Str(held.field(2));
        if (!isStale(other.workstation, token, other.since)) return other;
        c.execute(QStringLiteral("delete from klsystem..Modora_Lock") + where +
                  QStringLiteral(" and cToken=") + SqlLiteral(token));
      }
      const QDateTime since = now();
      c.execute(
          QStringLiteral(
              "insert into klsystem..Modora_Lock(cTable,cUser_Id,cComputer,cToken,dTime) values(") +
          SqlLiteral(table) + QLatin1Char(',') + SqlNLiteral(user) + QLatin1Char(',') +
          SqlNLiteral(holder_.workstation) + QLatin1Char(',') + SqlLiteral(holder_.token) +
          QLatin1Char(',') + SqlLiteral(DbTimeText(since)) + QLatin1Char(')'));
      tx.commit();
      return Outcome{true, user, holder_.workstation, since};
    } catch (const ado::Error&) {
      // Most likely another host inserted its row first (the key): read again.
      if (attempt == kAttempts) throw;
    }
  }
}

void StartTableLock::release(const QString& connectionText, const QString& table) const {
  ado::Connection c;
  c.open(connectionText);
  c.execute(QStringLiteral("delete from klsystem..Modora_Lock where cTable=") + SqlLiteral(table) +
            QStringLiteral(" and cToken=") + SqlLiteral(holder_.token));
}

}  // namespace modora::app
