// Whether a subsystem may start at a proposed period: the ordered rule table
// (dependencies, start-month order, closed months, pairs that must be used
// together, editions, and the account database's own constraint procedure),
// and the had-data check the list uses to grey out started subsystems.
//
// A check that answers false has already shown its one message.
#pragma once

#include <modora/console/ConsoleState.h>

#include <QString>
#include <optional>

namespace modora::ado {
class Error;
}

namespace modora::console {

// A database check that could not run because the login lacks a right: SQL
// Server's permission errors 262 ("CREATE TABLE permission denied in database
// 'tempdb'."), 229 and 230 (permission denied on an object or a column).
// `tempdb`: the missing right is creating tables in tempdb, which the checking
// procedures need for their work tables; otherwise `serverText` says which.
struct MissingRight {
  bool tempdb = false;
  QString serverText;

  // The right `e` says is missing; nullopt when `e` is no permission error.
  static std::optional<MissingRight> Of(const ado::Error& e);
};

class CalendarQueries;

class StartRules {
 public:
  StartRules(ConsoleState& state, CalendarQueries& queries) : s_(state), q_(queries) {}

  // True when code C may start at period D ("YYYY-MM"); on false the first
  // failing rule's message has been shown.
  bool IsValidate(const QString& code, const QString& period);
  // A (being started) against its source B at period D.
  bool isStartBigMend(const QString& a, const QString& b, const QString& period);
  // The account database's verdict: 0 = the constraints are met; -1 when it
  // cannot be asked (no database, no period, no procedure). When the -1 comes
  // from a missing right and `missing` is given, *missing says which right;
  // otherwise *missing is left empty. The caller shows the message.
  int isAccordConstrain(const QString& code, const QString& period,
                        std::optional<MissingRight>* missing = nullptr);
  // 1 = the subsystem holds business data in some year; 0 = none; -1 =
  // undetermined (with *missing set as for isAccordConstrain).
  int HadSysData(const QString& code, std::optional<MissingRight>* missing = nullptr);

 private:
  ConsoleState& s_;
  CalendarQueries& q_;
};

}  // namespace modora::console
