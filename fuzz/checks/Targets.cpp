/*
 * Names each fuzz check for lookup, returning a span over one table of six entries.
 */
#include "checks/Checks.h"

#include <array>

namespace modora::fuzz {

std::span<const Target> Targets() {
  // Static storage keeps the returned span valid after Targets() returns.
  static constexpr std::array<Target, 6> kTargets{{
      {"tsql", CheckTsql},
      {"store", CheckStore},
      {"connection_text", CheckConnectionText},
      {"change_record", CheckChangeRecord},
      {"fill", CheckFill},
      {"dates", CheckDates},
  }};
  return kTargets;
}

}  // namespace modora::fuzz
