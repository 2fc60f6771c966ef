// Internal: the message box of the conversion tool and the two error traps of
// its month step.
#pragma once

#include <QString>
#include <functional>

namespace modora::convert {

// The platform's message box of this thread's session; an answer of Cancel
// when there is no platform or the box fails.
int ShowBox(const QString& prompt, int buttons, const QString& title);

// Error numbers the month step tells apart.
constexpr long kErrTableInUse = 3008;  // the table is exclusively locked by another user
constexpr long kErrLocked = 3262;
constexpr long kErrDuplicateKey = 3022;

enum class TrapVerdict { Retry, GiveUp };

// The month step's main trap for an error: a table in use asks whether to
// retry (Cancel rolls back); a duplicate key rolls back and says the month is
// closed; any other error rolls back and shows its description. `rollback`
// rolls back the conversion's transaction and must not throw.
TrapVerdict MainTrap(long number, const QString& description,
                     const std::function<void()>& rollback);

// The month step's closing trap. A failing close is repeated silently while
// the counter, kept across calls, is below 10; after that the user is asked
// whether to retry. Cancel resets the counter and rolls back.
class ClosingTrap {
 public:
  static constexpr int kSilentRetries = 10;

  // Runs `close` until it succeeds (true) or the user cancels (false, after
  // `rollback`).
  bool run(const std::function<void()>& close, const std::function<void()>& rollback);
  int count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace modora::convert
