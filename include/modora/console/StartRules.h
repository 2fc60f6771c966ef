// Whether a subsystem may start at a proposed period: the ordered rule table
// (dependencies, start-month order, closed months, pairs that must be used
// together, editions, and the account database's own constraint procedure),
// and the had-data check the list uses to grey out started subsystems.
//
// A check that answers false has already shown its one message.
#pragma once

#include <modora/console/ConsoleState.h>

#include <QString>

namespace modora::console {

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
  // cannot be asked (no database, no period, no procedure).
  int isAccordConstrain(const QString& code, const QString& period);
  // 1 = the subsystem holds business data in some year; 0 = none; -1 = undetermined.
  int HadSysData(const QString& code);

 private:
  ConsoleState& s_;
  CalendarQueries& q_;
};

}  // namespace modora::console
