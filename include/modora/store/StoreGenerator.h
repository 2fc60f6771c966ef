// Large embedded stores for benchmarks and load tests, generated from a seed.
//
// A generated store has the shape of the demo store at any size:
//  - klsystem: users admin and demo; a catalogue of `subsystems` subsystems of
//    kind 64 (the suite's codes in display order, then made-up codes XA, XB,
//    ...); `accountSets` enterprise-edition account sets "001", "002", ...
//    (after "999": "A00", "A01", ...), each starting in January of `firstYear`
//    with `years` years of calendar-month periods;
//  - for the first `databaseAccountSets` account sets, one account database per
//    year with GL_mend periods 0..12, every AccInformation parameter row and
//    the data version `dataVersion`;
//  - in each of those account sets, `startedSubsystems` subsystems started in
//    January of `firstYear` by admin, as the console leaves a start: the first
//    codes of the catalogue that exist in the enterprise edition, leaving out
//    those the rules never let run together with an earlier one (QM beside GS);
//  - when `items` > 0, the first account set is an inventory-only account set
//    ready for the conversion (like the demo's 003): GL and IA started, IA's
//    opening booked and `inventoryClosedMonths` months closed, none of PU, SA,
//    ST, AR, AP started, and its first year's database holds `warehouses`
//    warehouses, `items` items, opening entries for most warehouse/item pairs
//    and `documentLines` document lines dated in months 1..`documentMonths`;
//    with `fractionalQuantities` the quantities carry hundredths (12.37), so
//    that sums of them are not exact in floating point.
// The same options give the same store, row for row.
#pragma once

#include <QString>
#include <QtGlobal>

namespace modora::store {

struct GeneratorOptions {
  quint32 seed = 1;
  int accountSets = 1;
  int databaseAccountSets = -1;  // -1: every account set has its databases
  int firstYear = 2005;
  int years = 1;
  int subsystems = 44;  // the suite's catalogue; at most 44 + 78
  int startedSubsystems = 0;
  int warehouses = 0;
  int items = 0;
  int documentLines = 0;
  int documentMonths = 6;
  int linesPerDocument = 10;
  int inventoryClosedMonths = 3;
  bool fractionalQuantities = false;
  QString dataVersion = QStringLiteral("8.61");
};

// Generates the store in `dir` (created when missing). Throws ado::Error, and
// leaves no file of its own behind, for options that make no sense, when the
// folder already holds a store (never overwritten), or when writing fails.
void GenerateStore(const QString& dir, const GeneratorOptions& options);

}  // namespace modora::store
