// The statements that carry a subsystem's start dates into the account
// database's parameters (AccInformation), and the defaults a start of the
// general ledger or of stock sets. Both read the code from m_SysID.
#pragma once

#include <modora/console/ConsoleState.h>

#include <QString>

namespace modora::console {

class CalendarQueries;

class StartDateSql {
 public:
  StartDateSql(ConsoleState& state, CalendarQueries& queries) : s_(state), q_(queries) {}

  // Mode 1: the period-date statement; mode 2: the natural-date statement
  // followed by the first-date statement. Empty period and date clear the
  // parameters (a cancel). For AR in mode 2 also sets m_strARFirstDate.
  void GetStartDateSql(int mode, const QString& period, const QString& natureDate, const QString& database,
                       QString& result);
  // The post-start defaults: nine statements for GL/GF, the stock procedure for
  // ST, else empty. `flag` is not used.
  void GetStartDefaultSql(bool flag, QString& result);

 private:
  ConsoleState& s_;
  CalendarQueries& q_;
};

}  // namespace modora::console
