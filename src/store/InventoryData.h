// The inventory of an account set that has run inventory accounting on its
// own and is ready for the conversion to the supply chain: warehouses, items,
// the opening entries of the inventory-accounting ledger and the receipt and
// issue documents of the first months of a year.
//
// What the data shows, because the conversion treats each case differently:
//  - items whose iInvExchRate is NULL, 0 or a real second unit (6, 10, 12, 24);
//    document lines carry iNum = quantity / rate (0 for rate 0, NULL for NULL);
//  - free attributes NULL, '' and values, and document lines whose attributes
//    differ from the opening entry's (a new ledger row, or NULL against '');
//  - batches on some items' lines;
//  - opening entries (IA_Subsidiary, cVouType '34') for most warehouse/item
//    pairs, none for some items that still have documents; a few later
//    IA_Subsidiary entries of other types;
//  - a few opening-type issue documents ('34', bRdFlag 0) not yet booked (one
//    with cAccounter NULL, the others '');
//  - whole quantities, or with `fractional` quantities with hundredths;
//  - receipts ('01' purchase, '10' product) and issues ('32' sales delivery,
//    '11' material issue) in months 1..months; those of the closed months are
//    all booked by `accounter`, later ones mostly.
// The rows depend on the plan alone: the same plan gives the same rows.
#pragma once

#include "store/RowSink.h"

#include <QString>

namespace modora::store {

struct InventoryPlan {
  quint64 seed = 1;
  int year = 2005;
  int warehouses = 5;
  int items = 200;
  int documentLines = 3000;  // RdRecords rows in all, those of the opening-type documents included
  int months = 6;            // documents are dated in months 1..months
  int linesPerDocument = 8;  // on average
  int closedMonths = 3;      // months whose documents are all booked
  bool fractional = false;   // quantities with hundredths; whole numbers otherwise
  QString accounter = QStringLiteral("demo");
};

// Throws ado::Error for a plan that makes no sense (no warehouse, months
// outside 1..12, ...).
void WriteInventory(const InventoryPlan& plan, RowSink& sink);

}  // namespace modora::store
