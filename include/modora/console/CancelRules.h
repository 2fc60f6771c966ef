// Whether a subsystem's start may be cancelled: not while a subsystem that
// works on top of it is started. The refusal names that blocker.
#pragma once

#include <modora/console/ConsoleState.h>

#include <QString>

namespace modora::console {

class CalendarQueries;

class CancelRules {
 public:
  CancelRules(ConsoleState& state, CalendarQueries& queries) : s_(state), q_(queries) {}

  // `allowed` starts false; true when no blocker is started. A refusal shows
  // exactly one message. An unexpected fault refuses.
  void IsCancelValidate(const QString& code, bool& allowed);

 private:
  ConsoleState& s_;
  CalendarQueries& q_;
};

}  // namespace modora::console
