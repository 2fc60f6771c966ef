// The start-table lock behind IPub.IsLockFun: one row of klsystem..Modora_Lock
// per locked table, naming its holder (user), workstation, the holding
// process's token and the time it was taken.
//
// Taking it is atomic on every store with plain T-SQL: in one transaction the
// row of the table is read; a row that is stale or our own is deleted (by its
// token, so only the row that was judged); then our row is inserted. The table
// name is the primary key, so when two hosts race, one insert fails on the key
// and that host reads the winner's row on its next attempt. A row is stale when
// it is older than the maximum age, or when it was left by a process of this
// workstation that no longer runs (a killed command line): one whose id is
// gone, whose process is a zombie, or whose id now belongs to a process that
// started at another time than the one the token records.
//
// Every operation opens a connection of its own on the given connection text
// and closes it before returning; the caller's connection and transaction are
// never used. Failures throw ado::Error.
#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>

namespace modora::app {

class StartTableLock {
 public:
  // Who takes the lock. The token tells apart two hosts of one user on one
  // workstation; NewToken() makes one ("<process id>:<uuid>:<start time>",
  // the start time in clock ticks since boot, left out where it cannot be
  // read). Tokens without a start time, written by older hosts, are judged by
  // the process id alone.
  struct Holder {
    QString workstation;
    QString token;
  };
  struct Settings {
    std::chrono::seconds maxAge = std::chrono::minutes(30);
    std::function<QDateTime()> now;  // the clock; current local time when empty
    // Whether process `pid` of this workstation runs and, when `startTime` is
    // not 0, started then; ProcessRuns() when empty.
    std::function<bool(qint64 pid, qint64 startTime)> processAlive;
  };
  // The result of take(): taken, or the row of whoever holds the lock.
  struct Outcome {
    bool taken = false;
    QString user;
    QString workstation;
    QDateTime since;
  };

  StartTableLock(Holder holder, Settings settings);

  static QString NewToken();
  // The start time of a running process (/proc/PID/stat, field 22), 0 when it
  // cannot be read.
  static qint64 ProcessStartTime(qint64 pid);
  // Whether `pid` names a process that runs (not a zombie) and, when
  // `startTime` is not 0, started at that time.
  static bool ProcessRuns(qint64 pid, qint64 startTime);

  // Takes the lock on `table` for `user`; taking it again refreshes its time.
  Outcome take(const QString& connectionText, const QString& table, const QString& user) const;
  // Gives back the lock on `table` if this holder has it; anyone else's row stays.
  void release(const QString& connectionText, const QString& table) const;

  const Holder& holder() const { return holder_; }
  std::chrono::seconds maxAge() const { return settings_.maxAge; }

 private:
  QDateTime now() const;
  bool isStale(const QString& workstation, const QString& token, const QDateTime& since) const;

  Holder holder_;
  Settings settings_;
};

}  // namespace modora::app
