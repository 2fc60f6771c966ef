/*
 * Builds the SQL text for the gl_mend month-end flags, the HM bookkeeping parameter and the
 * Ua_Account_sub rows, returning each statement or pair as a string without running it. A
 * subsystem code, upper-cased, picks a MendRow from a fixed table. Any code not in that table
 * falls back to kEveryPeriod, which writes every period. The row decides whether anything is
 * written at all (empty text or an empty pair when not) and which where-tail bounds the update.
 * This keeps start, cancel and later-year cancel consistent for one code.
 */
#include "console/WorkflowSql.h"

#include <modora/text/SqlText.h>

#include <array>

namespace modora::console::wfsql {

using namespace Qt::Literals::StringLiterals;
using text::SqlEscape;
using text::SqlIdent;

namespace {

// How a subsystem's month-end flags are written: the tail of the start's two
// statements and of the cancel's reset. A code without a row writes every
// period, the opening row included.
struct MendRow {
  QLatin1StringView code;
  // When false, every builder returns empty text, so the caller gets nothing to run for that code.
  bool writes;
  // Appended after each of the start's two period conditions, so for IA and SA each statement gets
  // a second condition that excludes the opening row.
  QLatin1StringView startTail;
  // Follows the column name in the cancel's update: the assignment with its where clause, or for
  // kEveryPeriod the bare assignment with no where at all.
  QLatin1StringView resetTail;
};

// clang-format off
constexpr std::array kMendRows{
    MendRow{"IA"_L1, true,  " and  iperiod<>0 "_L1, "=0 where   iperiod<>0  "_L1},
    MendRow{"SA"_L1, true,  " and  iperiod<>0 "_L1, "=0 where   iperiod<>0  "_L1},
    MendRow{"PU"_L1, false, ""_L1,                  ""_L1},
};
// Returned for any code not in kMendRows, an empty one included; its reset tail has no where
// clause, so the cancel clears the column on every row of gl_mend.
constexpr MendRow kEveryPeriod{""_L1, true, ""_L1, "=0  "_L1};
// clang-format on

const MendRow& MendRowOf(const QString& code) {
  // Upper-casing first lets "ia" or "Ia" pick the IA row.
  const QString upper = code.toUpper();
  for (const MendRow& row : kMendRows)
    if (upper == row.code) return row;
  return kEveryPeriod;
}

QString Reset(const QString& table, const QString& column, const MendRow& row) {
  return u"update "_s + table + u" set "_s + SqlIdent(column) + row.resetTail;
}

}  // namespace

MendPair StartMendFlags(const QString& code, const QString& column, int month) {
  const MendRow& row = MendRowOf(code);
  // PU lands here, and both statements come back empty.
  if (!row.writes) return {};
  const QString head = u"update "_s + kMendTable + u" set "_s + SqlIdent(column);
  const QString m = QString::number(month);
  // For code "sa" and month 4 the pair is "update gl_mend set <col>=1 where iperiod<4 and
  // iperiod<>0 " and the same with =0 and iperiod>=4; an unlisted code drops the iperiod<>0 part,
  // so its first statement also sets the opening row to 1.
  return {head + u"=1 where iperiod<"_s + m + row.startTail,
          head + u"=0 where iperiod>="_s + m + row.startTail};
}

QString CancelMendFlags(const QString& code, const QString& column) {
  const MendRow& row = MendRowOf(code);
  return row.writes ? Reset(kMendTable, column, row) : QString();
}

QString LaterYearMendFlags(const QString& code, const QString& column, const QString& database) {
  const MendRow& row = MendRowOf(code);
  // The leading space lets the text be appended to another statement; the table is qualified as
  // database..gl_mend, with the database name passed through SqlIdent.
  return row.writes ? u' ' + Reset(SqlIdent(database) + u".."_s + kMendTable, column, row)
                    : QString();
}

QString HmReset() {
  return u"update accinformation set cvalue='false' where csysid='hm' and cname='bjz'"_s;
}

QString MendReadable() { return u"select count(*) from "_s + kMendTable; }

QString LaterYearHmReset(const QString& database) {
  return u"  update "_s + SqlIdent(database) +
         u"..accinformation set cvalue='false' where csysid='hm' and cname='bjz' "_s;
}

bool IsHm(const QString& code) { return code.toUpper() == "HM"_L1; }

QString AccountSubDelete(const QString& account, const QString& year, const QString& code) {
  return u"delete from klsystem..ua_account_sub where cAcc_Id='"_s + SqlEscape(account) +
         u"' and iYear='"_s + SqlEscape(year) + u"' and cSub_Id='"_s + SqlEscape(code) + u"'"_s;
}

QString OlderModiPeriInsert(const QString& account, const QString& year, const QString& code,
                            const QString& modiPeri) {
  return u"insert into klsystem..UA_Account_sub (cAcc_Id,iYear,cSub_Id,iModiPeri)  values ('"_s +
         SqlEscape(account) + u"','"_s + SqlEscape(year) + u"','"_s + SqlEscape(code) + u"','"_s +
         SqlEscape(modiPeri) + u"')"_s;
}

QString OlderStartInsert(const QString& account, const QString& code, const QString& period) {
  return u"insert into klsystem..UA_Account_sub (cAcc_Id,iYear,cSub_Id,dSubSysUsed)  values ('"_s +
         SqlEscape(account) + u"','9999','"_s + SqlEscape(code) + u"','"_s + SqlEscape(period) +
         u"-01 00:00:00.000')"_s;
}

}  // namespace modora::console::wfsql
