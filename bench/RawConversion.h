// Reference (b) of the conversion: the whole conversion of an account set —
// start rows, parameters, month-end flags, the stock ledger month by month
// and current stock — as the best set-based SQL we can write for the very
// same result, run straight through the SQLite C API in one transaction on
// one connection opened like the tool's (account database, klsystem and an
// in-memory tempdb attached).
#pragma once

#include <QString>

namespace modora::bench {

struct RawConversionInput {
  QString dir;      // the store folder
  QString account;  // "001"
  int year = 2005;
};

// Converts; throws std::runtime_error with SQLite's message on a failure.
void RunRawConversion(const RawConversionInput& in);

}  // namespace modora::bench
