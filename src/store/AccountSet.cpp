/*
 * Builds the rows that describe one account set: its UA_Account row, its periods in UA_period, its
 * subsystem starts in UA_Account_sub, and per year the AccInformation parameters and GL_mend
 * month-end flags. A year must be added with addYear first, because start, close, bookOpening and
 * writeAccountRows look it up through periodsOf, which throws ado::Error for an unknown year.
 * start, close and bookOpening only record state in starts_ and flags_. The two write routines
 * then turn that state into rows for a RowSink, table by table in a fixed order.
 */
#include "store/AccountSet.h"

#include <modora/ado/Error.h>

#include <utility>

namespace modora::store {
namespace {

using ado::Value;

// Each Table pairs a table name with its column list; the values passed to sink.add below must
// follow this column order exactly.
const Table kUAAccount{QStringLiteral("UA_Account"),
                       {QStringLiteral("cAcc_Id"), QStringLiteral("cAcc_Name"), QStringLiteral("iYear"),
                        QStringLiteral("iMonth"), QStringLiteral("cEntType"), QStringLiteral("cIsCompanyVer")}};
const Table kUAPeriod{QStringLiteral("UA_period"),
                      {QStringLiteral("cAcc_Id"), QStringLiteral("iYear"), QStringLiteral("iID"),
                       QStringLiteral("dBegin"), QStringLiteral("dEnd"), QStringLiteral("bIsDelete")}};
const Table kUAAccountSub{QStringLiteral("UA_Account_sub"),
                          {QStringLiteral("cAcc_Id"), QStringLiteral("iYear"), QStringLiteral("cSub_Id"),
                           QStringLiteral("dSubSysUsed"), QStringLiteral("dSubOriDate"), QStringLiteral("cUser_Id"),
                           QStringLiteral("iModiPeri")}};
const Table kAccInformation{QStringLiteral("AccInformation"),
                            {QStringLiteral("cSysID"), QStringLiteral("cID"), QStringLiteral("cName"),
                             QStringLiteral("cValue")}};

// Flag vectors are padded to this size, so index 0 is the opening period and 12 the last month;
// writeAccountRows emits one GL_mend row per index.
constexpr int kPeriods = 13;  // GL_mend rows: 0 (opening) and 1..12

// A null QString becomes SQL NULL while an empty non-null one stays ''; Parameter ids default to a
// null QString, so cID is NULL unless an id was given.
Value TextOrNull(const QString& s) { return s.isNull() ? Value() : Value::text(s); }

// Upper-casing both parts makes the key ignore letter case, in the same format
// AccountParameterRows uses to drop duplicates. So set() in writeAccountRows updates an existing
// row instead of adding a second one that differs only in case.
QString Key(const QString& sysId, const QString& name) { return sysId.toUpper() + QLatin1Char('/') + name.toUpper(); }

[[noreturn]] void Refuse(const QString& what) { throw ado::Error(ado::Error::kCommandError, what); }

}  // namespace

// Always a midnight timestamp with milliseconds: 2005-01-25 becomes '2005-01-25 00:00:00.000'.
Value DateValue(const QDate& d) { return Value::dateTime(d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000")); }

// Period m runs from the first to the last day of month m; for 2024, month 2 ends at 1 February
// plus one month minus one day, which is 29 February.
std::vector<Period> CalendarMonths(int year) {
  std::vector<Period> v;
  for (int m = 1; m <= 12; ++m) {
    const QDate first(year, m, 1);
    v.push_back({m, first, first.addMonths(1).addDays(-1)});
  }
  return v;
}

AccountSet::AccountSet(QString code, QString name, QString entType, bool groupEdition, int year, int month)
    : code_(std::move(code)), name_(std::move(name)), entType_(std::move(entType)), group_(groupEdition),
      year_(year), month_(month) {}

// For code '001' and year 2005 this gives 'KLDATA_001_2005'.
QString AccountSet::databaseName(int year) const {
  return QStringLiteral("KLDATA_") + code_ + QLatin1Char('_') + QString::number(year);
}

// calendar_ is a std::map, so the years come out in ascending order whatever order addYear was
// called in.
std::vector<int> AccountSet::years() const {
  std::vector<int> v;
  for (const auto& [year, periods] : calendar_) v.push_back(year);
  return v;
}

// An empty vector means calendar months, and any count other than 12 throws. Calling it again for
// a year replaces the periods but keeps the flags already set.
void AccountSet::addYear(int year, std::vector<Period> periods) {
  if (periods.empty()) periods = CalendarMonths(year);
  if (periods.size() != 12) Refuse(QStringLiteral("A year of account set %1 needs 12 periods.").arg(code_));
  calendar_[year] = std::move(periods);
  // Creates an empty flag map only when the year has none, so flags_.at(year) in writeAccountRows
  // finds an entry even when nothing was started or closed.
  flags_[year];
}

const std::vector<Period>& AccountSet::periodsOf(int year) const {
  const auto it = calendar_.find(year);
  if (it == calendar_.end()) Refuse(QStringLiteral("Account set %1 has no year %2.").arg(code_).arg(year));
  return it->second;
}

// Creates the column's vector on first use and pads it to 13 false values; callers keep period
// within 0..12, since it indexes the vector directly.
void AccountSet::setFlag(int year, const QString& column, int period) {
  std::vector<bool>& f = flags_[year][column];
  f.resize(kPeriods, false);
  f[static_cast<size_t>(period)] = true;
}

// The periodsOf call is made only for its check that the year exists.
void AccountSet::start(const QString& code, int year, int month, const QDate& natural, const QString& user) {
  periodsOf(year);
  if (month < 1 || month > 12) Refuse(QStringLiteral("There is no period %1.").arg(month));
  // The start is recorded before the flag step, so PU and codes without a GL_mend column still get
  // their UA_Account_sub and AccInformation rows.
  starts_.push_back({code, year, month, natural, user});
  const QString column = MendFlagColumn(code);
  if (column.isEmpty() || code == QLatin1String("PU")) return;
  // For a start in month 4, periods 0..3 are marked closed, or only 1..3 for IA and SA, whose
  // opening period stays open.
  const bool keepsOpening = code == QLatin1String("IA") || code == QLatin1String("SA");
  for (int p = keepsOpening ? 1 : 0; p < month; ++p) setFlag(year, column, p);
}

// A throughPeriod above 12 is clipped to 12, and zero or less marks nothing. Unlike start, a code
// without a GL_mend column is refused here.
void AccountSet::close(const QString& code, int year, int throughPeriod) {
  periodsOf(year);
  const QString column = MendFlagColumn(code);
  if (column.isEmpty()) Refuse(QStringLiteral("GL_mend keeps no month-end state for %1.").arg(code));
  for (int p = 1; p <= throughPeriod && p <= 12; ++p) setFlag(year, column, p);
}

void AccountSet::bookOpening(const QString& code, int year) {
  periodsOf(year);
  const QString column = MendFlagColumn(code);
  if (column.isEmpty()) Refuse(QStringLiteral("GL_mend keeps no month-end state for %1.").arg(code));
  setFlag(year, column, 0);
}

// Writes the UA_Account row first, then every year's twelve periods in ascending year order, then
// the two passes over starts_.
void AccountSet::writeSystemRows(RowSink& sink) const {
  sink.add(kUAAccount, {Value::text(code_), Value::text(name_), Value::integer(year_), Value::integer(month_),
                        Value::text(entType_), Value::text(group_ ? QStringLiteral("1") : QStringLiteral("0"))});
  for (const auto& [year, periods] : calendar_)
    for (const Period& p : periods)
      sink.add(kUAPeriod, {Value::text(code_), Value::integer(year), Value::integer(p.id), DateValue(p.begin),
                           DateValue(p.end), Value::integer(0)});
  // One row per start with iYear 9999. It carries the first calendar day of the start month (not
  // the period's own begin), the natural date and the user, and leaves iModiPeri NULL.
  for (const Start& s : starts_)
    sink.add(kUAAccountSub, {Value::text(code_), Value::integer(9999), Value::text(s.code),
                             DateValue(QDate(s.year, s.month, 1)), DateValue(s.natural), Value::text(s.user), Value()});
  // One start-year row per start, with iModiPeri = month - 1; a start in month 1 gives 0.
  for (const Start& s : starts_) {
    if (s.code == QLatin1String("PU")) continue;
    sink.add(kUAAccountSub, {Value::text(code_), Value::integer(s.year), Value::text(s.code), Value(), Value(),
                             Value(), Value::integer(s.month - 1)});
  }
}

// Begins with the catalogue's default parameter rows, fills in the start dates and ledger
// defaults, then writes AccInformation and GL_mend for the one year.
void AccountSet::writeAccountRows(int year, const std::vector<SubsystemEntry>& catalogue, const QString& version,
                                  RowSink& sink) const {
  periodsOf(year);
  std::vector<Parameter> rows = AccountParameterRows(catalogue, version);
  std::map<QString, size_t> index;
  for (size_t i = 0; i < rows.size(); ++i) index[Key(rows[i].sysId, rows[i].name)] = i;
  // Replaces the value of a row whose key matches in any letter case, or appends a new row with a
  // null cID and records its index.
  auto set = [&](const QString& sysId, const QString& name, const QString& value) {
    const auto it = index.find(Key(sysId, name));
    if (it != index.end()) {
      rows[it->second].value = value;
    } else {
      index[Key(sysId, name)] = rows.size();
      rows.push_back({sysId, {}, name, value});
    }
  };
  const QString kDate = QStringLiteral("yyyy-MM-dd");
  for (const Start& s : starts_) {
    // Only starts of later years are skipped, so a database of a later year still carries the
    // dates of a start made in an earlier one.
    if (s.year > year) continue;
    const StartParameters p = StartParametersOf(s.code);
    // The first date is the begin of the start period in the start year's own calendar. With a
    // calendar whose period 3 begins on 26 February, a start in month 3 writes period date
    // 2005-03-01 but first date 2005-02-26.
    const QDate first = periodsOf(s.year)[static_cast<size_t>(s.month - 1)].begin;
    set(p.sysId, p.periodName, QDate(s.year, s.month, 1).toString(kDate));
    set(p.sysId, p.natureName, s.natural.toString(kDate));
    set(p.sysId, p.firstName, first.toString(kDate));
    // The defaults are applied after the start dates; a start of both GL and GF sets the same
    // values twice.
    if (s.code == QLatin1String("GL") || s.code == QLatin1String("GF"))
      for (const Parameter& d : LedgerStartDefaults()) set(d.sysId, d.name, d.value);
  }
  for (const Parameter& r : rows)
    sink.add(kAccInformation, {Value::text(r.sysId), TextOrNull(r.id), Value::text(r.name), Value::text(r.value)});

  // Columns are chosen per year: iPeriod, then only the flag columns that some start, close or
  // bookOpening touched, in MendFlagColumns order rather than the order they were set.
  Table mend{QStringLiteral("GL_mend"), {QStringLiteral("iPeriod")}};
  std::vector<const std::vector<bool>*> columns;
  const auto& yearFlags = flags_.at(year);
  for (const QString& c : MendFlagColumns()) {
    const auto it = yearFlags.find(c);
    if (it == yearFlags.end()) continue;
    mend.columns << c;
    columns.push_back(&it->second);
  }
  // Always 13 rows, one for each of periods 0..12. Every touched column has 13 entries thanks to
  // setFlag's resize, so indexing by p stays in range.
  for (int p = 0; p < kPeriods; ++p) {
    std::vector<Value> row{Value::integer(p)};
    for (const std::vector<bool>* f : columns) row.push_back(Value::integer((*f)[static_cast<size_t>(p)] ? 1 : 0));
    sink.add(mend, row);
  }
}

}  // namespace modora::store
