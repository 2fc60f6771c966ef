// The questions the console asks of the system and account databases: which
// period a date falls in, which dates a period spans, the account database of
// a year and whether it exists, up to which month a subsystem has closed, a
// subsystem's name, whether a column exists, the data version, the edition,
// one value of one system row, and a subsystem's start row.
//
// Each routine builds one statement from fixed fragments and quoted values,
// runs it through the session's database service (or a fresh connection on the
// login's connection text where it must select a database), and answers a
// plain value. None throws: a failure ends the routine with its failure value
// (empty text, false, -1) as its contract states.
#pragma once

#include <modora/console/ConsoleState.h>

#include <QString>
#include <optional>

namespace modora::console {

class CalendarQueries {
 public:
  explicit CalendarQueries(ConsoleState& state) : s_(state) {}

  // The result field of the first row of klsystem..table whose key field equals
  // the key value; the text of "Ledra.AA.SysStart.Code_Not_Existed" when no row
  // matches; empty for an empty key value (no statement sent) or a failed query
  // (whose error is shown).
  QString GetCodeValue(const QString& keyField, const QString& resultField, const QString& keyValue,
                       const QString& table);

  // Both texts read as dates ("YYYY-MM" = first day): -1, 0 or 1; nullopt when
  // either is no date (equals neither -1 nor 1).
  static std::optional<int> DateCompare(const QString& a, const QString& b);

  // First month not yet closed by `code` in the account database of the year of
  // m_strSysCurTime: 1..13, or -1 (no database, or the query failed).
  int GetMaxMendMonth(const QString& code);

  // "KLDATA_<acc>_<year>" for the year of m_strSysCurTime, verified against the
  // server; empty after showing why when there is no period or no database.
  QString GetCurAccDBName();

  // Whether database..table has a column named exactly `field` (case-sensitive).
  // An empty database means GetCurAccDBName().
  bool isExistFieldName(const QString& field, const QString& table, const QString& database);

  // Begin and end date of the period whose number is the month of `date` (a
  // date or period text); both empty when there is none.
  void GetMonthPeriod(const QString& date, QString& beginDate, QString& endDate);

  // "YYYY-MM" of the accounting period containing the date (for GF the first
  // period of that year); empty when no period contains it.
  QString GetPeriodMonth(const QString& date);

  // Display name of a subsystem, or the code itself.
  QString SubIDToName(const QString& code);

  // Whether the account database's data version is 8.5 or later.
  bool isValidate850DB(const QString& database);

  // Sets mCompanyVer (group edition) from UA_Account.cIsCompanyVer or the
  // account database's company table; false (mCompanyVer unchanged) on error.
  bool LoadCompanyVer(const QString& database, const QString& account);

  // The start row (iYear 9999) of a subsystem: true when it is started.
  // errorCode = 99 after a failed query (whose error text is shown).
  bool GetSubStartInfo(const QString& code, QString& startDate, QString& starter, QString& natureDate,
                       int& errorCode);

  // The month-end flag column of a subsystem: "bflag" for GL and GF (older
  // build: GL only), else "bflag_" + the trimmed code.
  QString MendFlagColumn(const QString& code) const;

 private:
  ConsoleState& s_;
};

}  // namespace modora::console
