// Scenario 3: the conversion of an account set with 12 months to rebuild,
// 5 warehouses x 20,000 items, at 100,000, 300,000 and 1,000,000 document
// lines: the product (the set-based month step), reference (a) the
// row-by-row month step and reference (b) the best set-based SQL run straight
// in SQLite; peak memory in a process of its own.
#pragma once

#include "BenchContext.h"

#include <memory>

namespace modora::bench {

std::unique_ptr<Scenarios> MakeConversionScenarios(const BenchConfig& config);

// The memory probe's side: converts the store in `dir` in this process and
// prints "peak-kb N start-kb M" (the peak resident set, and what it was
// before the conversion began). Returns the exit status.
int RunMemoryProbe(const QString& dir);

}  // namespace modora::bench
