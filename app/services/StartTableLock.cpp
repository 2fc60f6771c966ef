/*
 * Implements the start-table lock. take() opens its own connection, makes sure the host tables
 * exist, then in one transaction reads the table's lock row, deletes it when isStale() judges it
 * abandoned, and inserts the holder's row. isStale() decides by token, by age against the
 * settings' clock, and, for rows of this workstation, by whether the recorded process still runs.
 * Liveness comes from kill(pid, 0) and the /proc/PID/stat fields that StatFields parses, compared
 * with the start time NewToken() put into the token.
 */
#include "app/services/StartTableLock.h"

#include "app/services/DbTime.h"
#include "app/services/HostTables.h"
#include "app/services/ScopedTransaction.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/text/SqlText.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QUuid>
#include <cerrno>
#include <csignal>

namespace modora::app {
namespace {

using text::SqlLiteral;
using text::SqlNLiteral;

// take() makes this many tries; an ado::Error on the last one is rethrown.
constexpr int kAttempts = 3;

// The token's first ':'-separated part, 0 when it is not a positive number: "1234:abcd" gives
// 1234, "x:abcd" gives 0, which isStale treats as not judgeable.
qint64 PidOf(const QString& token) {
  bool ok = false;
  const qint64 pid = token.section(QLatin1Char(':'), 0, 0).toLongLong(&ok);
  return ok && pid > 0 ? pid : 0;
}

// The recorded start time: the token's third part, 0 in older tokens.
qint64 StartTimeOf(const QString& token) {
  bool ok = false;
  const qint64 start = token.section(QLatin1Char(':'), 2, 2).toLongLong(&ok);
  return ok && start > 0 ? start : 0;
}

// Fields of /proc/PID/stat after the command name (which may hold spaces and
// parentheses, so it is skipped up to its last ')'): [0] is the state, field
// 22 of the file is [19]. Empty when the file cannot be read.
QList<QByteArray> StatFields(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray stat = f.readAll();
  const qsizetype end = stat.lastIndexOf(')');
  if (end < 0) return {};
  // simplified() folds runs of whitespace and drops the trailing newline, so split(' ') yields no
  // empty fields.
  return stat.mid(end + 1).simplified().split(' ');
}

constexpr int kStateField = 0;
// pid and command name are dropped, so field 3 (the state) is index 0 and field 22 is index 19.
constexpr int kStartTimeField = 19;

}  // namespace

StartTableLock::StartTableLock(Holder holder, Settings settings)
    : holder_(std::move(holder)), settings_(std::move(settings)) {}

QString StartTableLock::NewToken() {
  const qint64 pid = QCoreApplication::applicationPid();
  QString token =
      QString::number(pid) + QLatin1Char(':') + QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The start time is appended only when it can be read, leaving "pid:uuid" otherwise; StartTimeOf
  // then reads 0.
  if (const qint64 start = ProcessStartTime(pid); start > 0)
    token += QLatin1Char(':') + QString::number(start);
  return token;
}

qint64 StartTableLock::ProcessStartTime(qint64 pid) {
  const QList<QByteArray> fields = StatFields(pid);
  return fields.size() > kStartTimeField ? fields[kStartTimeField].toLongLong() : 0;
}

bool StartTableLock::ProcessRuns(qint64 pid, qint64 startTime) {
  // Signal 0 only tests the id; EPERM means the process exists under another user, so it still
  // counts as running.
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  const QList<QByteArray> fields = StatFields(pid);
  if (fields.size() <= kStartTimeField) return true;  // no /proc: the id is all we know
  const QByteArray& state = fields[kStateField];
  if (state == "Z" || state == "X" || state == "x") return false;  // ended, not yet reaped
  // A start time of 0 skips the comparison; otherwise a different start time means the id now
  // belongs to another process.
  return startTime == 0 || fields[kStartTimeField].toLongLong() == startTime;
}

QDateTime StartTableLock::now() const {
  return settings_.now ? settings_.now() : QDateTime::currentDateTime();
}

bool StartTableLock::isStale(const QString& workstation, const QString& token,
                             const QDateTime& since) const {
  if (token == holder_.token) return true;  // our own: taken again
  // An invalid time, or one older than maxAge, is stale from any workstation, e.g. with 30 minutes
  // a row taken at 09:00 is stale at 09:31.
  if (!since.isValid() || since < now().addSecs(-settings_.maxAge.count())) return true;
  // A row from another workstation is only aged out; its process is never examined here.
  if (workstation.compare(holder_.workstation, Qt::CaseInsensitive) != 0) return false;
  // Left by a process of this workstation that has ended?
  const qint64 pid = PidOf(token);
  // A token without a process id, or another token that carries this process's id, is left in
  // place.
  if (pid == 0 || pid == QCoreApplication::applicationPid()) return false;
  const qint64 start = StartTimeOf(token);
  return !(settings_.processAlive ? settings_.processAlive(pid, start) : ProcessRuns(pid, start));
}

StartTableLock::Outcome StartTableLock::take(const QString& connectionText, const QString& table,
                                             const QString& user) const {
  ado::Connection c;
  c.open(connectionText);
  HostTables::Ensure(c);  // every change takes the lock first: none runs without them
  const QString where = QStringLiteral(" where cTable=") + SqlLiteral(table);
  // Each retry starts a new transaction, because the previous attempt's ScopedTransaction rolled
  // back when the exception left its scope.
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
        // A live holder's row is returned with taken false, and the read-only transaction is
        // rolled back on leaving the scope.
        if (!isStale(other.workstation, token, other.since)) return other;
        c.execute(QStringLiteral("delete from klsystem..Modora_Lock") + where +
                  QStringLiteral(" and cToken=") + SqlLiteral(token));
      }
      // The same time is written to the row and returned, so taking the lock again with the same
      // token refreshes dTime.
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

// Deletes nothing when no row exists or its token is another holder's.
void StartTableLock::release(const QString& connectionText, const QString& table) const {
  ado::Connection c;
  c.open(connectionText);
  c.execute(QStringLiteral("delete from klsystem..Modora_Lock where cTable=") + SqlLiteral(table) +
            QStringLiteral(" and cToken=") + SqlLiteral(holder_.token));
}

}  // namespace modora::app
