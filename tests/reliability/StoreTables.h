// What the reliability tests compare: a checksum of every table of every
// database of an embedded store, one per table, so that a difference names the
// table; the store copies and program runs they are built on.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>

#include "support/RunProcess.h"

namespace modora::test {

// "database.table" (lower case) -> checksum of its rows, in no particular order.
using TableSums = std::map<QString, QByteArray>;

struct SumOptions {
  QSet<QString> skipTables;   // "table", lower case: left out
  QSet<QString> skipColumns;  // "table.column", lower case: left out of their rows
};

// The host's own bookkeeping that differs between two runs of the same change:
// the lock rows (token, time) are left out, and the audit trail's time.
SumOptions HostBookkeeping();
// Everything, nothing left out.
SumOptions AllOfIt();

// Opens every *.db file of `dir` as the next user would (a hot journal left by
// a killed writer is rolled back) and sums every table.
TableSums StoreTableSums(const QString& dir, const SumOptions& options = HostBookkeeping());
// The tables whose sums differ (or that exist on one side only), for messages.
QStringList DifferingTables(const TableSums& a, const TableSums& b);
// The rows of one query on one database file of the store, fields joined by '|'.
QStringList StoreRows(const QString& dir, const QString& database, const QString& sql);
// Runs a statement on one database file of the store (test set-up).
void StoreExec(const QString& dir, const QString& database, const QString& sql);

void CopyStore(const QString& from, const QString& to);
// The demo store, made once per test program with `modora init-demo`.
const QString& DemoTemplate();

#ifdef MODORA_BINARY
// The modora program with extra environment entries ("NAME=value").
ProcessResult RunModoraEnv(const QStringList& args, const QStringList& environment);
// The modora program with the kill shim preloaded: it dies (SIGKILL) before the
// n-th file-system write, sync, truncate or delete of its run.
ProcessResult RunModoraKilledAt(const QStringList& args, int n);
#endif

// True when a run's error output carries a sanitizer's or the C++ run time's
// report of a fault.
bool ReportsFault(const ProcessResult& r);

// MODORA_STRESS set (./x stress): the long versions.
bool StressRun();

}  // namespace modora::test
