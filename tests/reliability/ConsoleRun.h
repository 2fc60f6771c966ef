// The console run in the test's own process, as `modora` runs it, on the
// host's real services, with the database service wrapped so that a test can
// make the n-th statement of a write or the n-th query fail.
#pragma once

#include <modora/console/MemoryConsoleView.h>

#include <QString>
#include <QStringList>
#include <functional>

namespace modora::test {

struct FaultPlan {
  int failStatement = -1;  // index in the statement list of AddInDiffDB
  int failOpenX = 0;       // the n-th OpenX (1-based) fails in the real service
  int openXCalls = 0;
  int addInDiffDBCalls = 0;
  QStringList statements;  // the list of the last AddInDiffDB, as the console built it
};

// A failing tail that runs after the statement's own work: the opening row of
// the month-end table again, which its key refuses.
inline const QString kFailingTail = QStringLiteral(" insert into gl_mend(iPeriod) values(0)");

struct Outcome {
  QStringList shown;      // every message box, in order (questions answered Yes)
  QStringList rows;       // the list the console showed at the end: "code|period"
  int queryFailures = 0;  // noted for the command line, which reports them
};

// Opens the console of `account` on the store in `dir` as user admin and lets
// `act` play the user's part; `date` is what the date picker answers.
Outcome RunConsole(const QString& dir, const QString& account, const QString& date, FaultPlan& plan,
                   const std::function<void(console::MemoryConsoleView&)>& act);

// The row of a subsystem code in the console's list.
int RowOf(const console::MemoryConsoleView& view, const QString& code);

}  // namespace modora::test
