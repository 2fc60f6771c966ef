/*
 * Shows the platform's message box and decides what the month step does after an error or a failed
 * close. MainTrap asks the user only for the two lock errors; on every other path it rolls back
 * before it shows anything and gives up. ClosingTrap keeps its counter between calls and resets it
 * only when the user cancels.
 */
#include "convert/Traps.h"

#include "convert/ConvertTexts.h"

#include <modora/entry/Session.h>
#include <modora/host/Pub.h>

namespace modora::convert {

namespace msgbox = host::msgbox;

int ShowBox(const QString& prompt, int buttons, const QString& title) {
  host::IPlatform* platform = entry::CurrentSession().platform;
  // With no platform, or a box that throws, the answer is Cancel, so a lock error then rolls back
  // and gives up without asking.
  if (platform == nullptr) return msgbox::kAnswerCancel;
  try {
    return platform->MsgBox(prompt, buttons, title);
  } catch (...) {
    return msgbox::kAnswerCancel;
  }
}

TrapVerdict MainTrap(long number, const QString& description,
                     const std::function<void()>& rollback) {
  if (number == kErrTableInUse || number == kErrLocked) {
    const int answer = ShowBox(texts::kLedgerBusy, msgbox::kRetryCancel + msgbox::kInformation,
                               texts::kTitleStock);
    if (answer == msgbox::kAnswerRetry) return TrapVerdict::Retry;
    rollback();
    return TrapVerdict::GiveUp;
  }
  // The rollback comes before the message, and an error number of 0 shows nothing but still gives
  // up.
  rollback();
  if (number == kErrDuplicateKey) {
    ShowBox(texts::kMonthClosed, msgbox::kInformation, texts::kTitleStock);
  } else if (number != 0) {
    ShowBox(description, msgbox::kCritical, texts::kTitleStock);
  }
  return TrapVerdict::GiveUp;
}

bool ClosingTrap::run(const std::function<void()>& close, const std::function<void()>& rollback) {
  for (;;) {
    try {
      close();
      return true;
    } catch (...) {
    }
    // The counter is not reset after a successful close, so once ten silent retries have been used
    // up across earlier calls, the next failure asks the user straight away.
    if (count_ < kSilentRetries) {
      ++count_;
      continue;
    }
    const int answer =
        ShowBox(texts::kCloseBusy, msgbox::kRetryCancel + msgbox::kInformation, texts::kTitleStock);
    if (answer == msgbox::kAnswerRetry) continue;
    count_ = 0;
    rollback();
    return false;
  }
}

}  // namespace modora::convert
