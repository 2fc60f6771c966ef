// Property checks run on arbitrary input: by the fuzz targets (fuzz/*.cpp)
// and, for every kept finding, by the regression test (tests/fuzzregress).
//
// A check returns normally when the code under test behaved for the input. A
// broken property throws Violation; an exception the code under test must
// never raise (anything but ado::Error where ado::Error is its only error) is
// let through. Either is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace modora::fuzz {

using Input = std::span<const std::uint8_t>;

class Violation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lexer and translator: tokens keep the text, statements keep the tokens,
// translation is deterministic, keeps every string literal and lexes again.
void CheckTsql(Input data);
// The embedded store running the text as a batch: ado::Error or a result,
// and no file left anywhere but the store's own.
void CheckStore(Input data);
// Connection texts: parse, re-quote, and embedded() round trips.
void CheckConnectionText(Input data);
// The host's change-record reader: normalised rows that read back the same.
void CheckChangeRecord(Input data);
// MessageCatalogue::fill: one pass, arguments never scanned.
void CheckFill(Input data);
// Dates, the store's date functions and collation, XML and SQL quoting.
void CheckDates(Input data);

struct Target {
  const char* name;  // folder name under fuzz/corpus/
  void (*check)(Input);
};

// Every target, for the regression test.
std::span<const Target> Targets();

}  // namespace modora::fuzz
