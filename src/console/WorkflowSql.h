// Internal: the statements the start, cancel and re-date write hand to the
// databases, built from fixed fragments. Codes are compared in upper case;
// names are spliced through text::SqlIdent, values through text::SqlEscape, so
// an ordinary code, date or name comes out as written.
#pragma once

#include <QString>

namespace modora::console::wfsql {

// The table and the column the month-end flags live in.
inline const QString kMendTable = QStringLiteral("gl_mend");

// Statements 0 and 1 of a start at month `month`: the months before it closed
// for the subsystem, the start month and after open. IA and SA leave the
// opening row (period 0) alone; PU writes none (both empty).
struct MendPair {
  QString before;
  QString from;
};
MendPair StartMendFlags(const QString& code, const QString& column, int month);

// Statement 0 of a cancel when gl_mend has the column: every flag of the
// subsystem cleared (IA and SA: all but the opening row; PU: none).
QString CancelMendFlags(const QString& code, const QString& column);
// The same for a later account year, with the year's database named.
QString LaterYearMendFlags(const QString& code, const QString& column, const QString& database);

// What a cancel of HM does when gl_mend has no column for it: the
// bookkeeping parameter hm/bjz goes back to 'false'.
QString HmReset();
QString LaterYearHmReset(const QString& database);
bool IsHm(const QString& code);

// A read of the current database's gl_mend: proves the database can be read
// now (another process may hold it) before a later year joins a cancel.
QString MendReadable();

// One row of Ua_Account_sub (the start-year row a cancel deletes; the older
// build also deletes the "9999" row this way).
QString AccountSubDelete(const QString& account, const QString& year, const QString& code);

// Older build: its own rows of a start, the start-year row with the last month
// before the start, and the "9999" row naming the accounting period started
// (`period`, "YYYY-MM", written as its "-01" day like the conversion tool's
// rows), whatever calendar day the period begins on.
QString OlderModiPeriInsert(const QString& account, const QString& year, const QString& code,
                            const QString& modiPeri);
QString OlderStartInsert(const QString& account, const QString& code, const QString& period);

}  // namespace modora::console::wfsql
