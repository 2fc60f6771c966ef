// A short, human-readable account of what an embedded store holds: its account
// sets (code, name, edition, years), the subsystems each has started with their
// start periods, and the documents, document lines and voucher lines of each
// account database. For people looking at a store (the standalone host prints
// it), not for programs: the wording may change.
#pragma once

#include <QString>

namespace modora::store {

// Throws ado::Error when `dir` holds no readable klsystem. An account database
// that is missing is reported as missing, not thrown.
QString StoreSummary(const QString& dir);

}  // namespace modora::store
