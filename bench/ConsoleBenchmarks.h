// Scenarios 1, 2 and 4: console load and refresh, a start write, the picker
// and `started` over many account sets.
#pragma once

#include "BenchContext.h"

#include <memory>

namespace modora::bench {

std::unique_ptr<Scenarios> MakeConsoleScenarios(const BenchConfig& config);

}  // namespace modora::bench
