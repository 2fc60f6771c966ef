// Internal: what both forms of the month step share — the main trap around
// each of its statements and the busy cursor while it runs.
#pragma once

#include <modora/ado/Error.h>
#include <modora/convert/frmExport.h>
#include <modora/entry/Session.h>
#include <modora/host/Platform.h>

#include "convert/Traps.h"

#include <exception>

namespace modora::convert {

// The hourglass while a month step runs; a platform that fails is passed over.
inline void SetBusyCursor(bool busy) {
  host::IPlatform* platform = entry::CurrentSession().platform;
  if (platform == nullptr) return;
  try {
    platform->SetBusyCursor(busy);
  } catch (...) {
  }
}

template <class F>
auto frmExport::underMainTrap(F&& f) -> decltype(f()) {
  for (;;) {
    long number = 0;
    QString description;
    try {
      return f();
    } catch (const ado::Error& e) {
      number = e.number();
      description = e.description();
    } catch (const std::exception& e) {
      number = -1;
      description = QString::fromUtf8(e.what());
    }
    if (MainTrap(number, description, [this] { rollbackQuietly(); }) == TrapVerdict::GiveUp)
      throw MonthFailed{};
  }
}

}  // namespace modora::convert
