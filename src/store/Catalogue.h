// The suite's subsystem catalogue and the per-subsystem facts a store needs to
// look as the console leaves it: the start-date parameters each subsystem keeps
// in AccInformation, its month-end flag column in GL_mend, and the parameter
// rows every account database carries.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace modora::store {

struct SubsystemEntry {
  QString code;      // two upper-case letters
  QString name;      // display name
  QString editions;  // editions it exists in, e.g. "ENT,GRP"; empty = NULL = all
  int order = 0;     // iorder: display position
};

// The suite's catalogue (44 codes) in display order, the general ledger first.
const std::vector<SubsystemEntry>& SuiteSubsystems();

// A catalogue of `count` entries: the suite's in display order, then made-up
// codes "XA", "XB", ... "ZZ" (named "扩展子系统XA", ...). Throws ado::Error when
// `count` is negative or larger than the codes available.
std::vector<SubsystemEntry> MakeCatalogue(int count);

// Where a subsystem keeps its start: the AccInformation rows (cSysID, cName)
// written with the period date, the natural date and the first date.
struct StartParameters {
  QString sysId;
  QString periodName;
  QString natureName;
  QString firstName;
};
StartParameters StartParametersOf(const QString& code);

// The GL_mend columns besides iPeriod, in table order.
const QStringList& MendFlagColumns();
// The month-end flag column of a code: "bflag" for GL and GF, "bflag_" + code
// otherwise; empty when GL_mend has no such column.
QString MendFlagColumn(const QString& code);

// One AccInformation row.
struct Parameter {
  QString sysId;
  QString id;  // cID; empty = NULL
  QString name;
  QString value;
};

// The defaults a start of GL or GF sets (cSysID, cName, cValue), in the order
// the console writes them.
const std::vector<Parameter>& LedgerStartDefaults();

// The AccInformation rows every account database carries, values empty except
// where stated: the start-date parameters of every catalogue code (GL and GF
// share cSysID "GL"), the ledger defaults, the supply-chain start dates the
// conversion writes (dGXStartDate included), the data version ('aa', cID '99',
// 'cVersion' = `version`) and ('hm', 'bjz') = 'true'. No two rows share
// (cSysID, cName) in any letter case.
std::vector<Parameter> AccountParameterRows(const std::vector<SubsystemEntry>& catalogue, const QString& version);

}  // namespace modora::store
