/*
 * Builds a text report of a store. It opens klsystem and lists each account set with its edition,
 * years and started subsystems. It then counts documents, document lines and voucher lines in each
 * year's database, found by name. A year whose database cannot be queried is reported as missing,
 * and the report goes on.
 */
#include <modora/store/StoreSummary.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/text/SqlText.h>

#include <QStringList>

namespace modora::store {
namespace {

using ado::Null2Str;
using text::SqlLiteral;

qint64 Count(ado::Connection& c, const QString& sql) {
  ado::Recordset rs = c.openRecordset(sql);
  // An empty result counts as 0.
  return rs.eof() ? 0 : rs.field(0).toInt();
}

}  // namespace

QString StoreSummary(const QString& dir) {
  ado::Connection c;
  // Opened as KLSystem; the other databases are reached by database..table names on this one
  // connection.
  c.open(ado::ConnectionText::embedded(dir, QStringLiteral("KLSystem")));
  QString out = QStringLiteral("Store %1\n").arg(dir);
  ado::Recordset sets = c.openRecordset(QStringLiteral(
      "select cAcc_Id,cAcc_Name,cEntType,cIsCompanyVer from klsystem..UA_Account order by cAcc_Id"));
  if (sets.eof()) out += QStringLiteral("  no account sets\n");
  for (; !sets.eof(); sets.moveNext()) {
    const QString acc = Null2Str(sets.field(0));
    // cIsCompanyVer '1' means group edition; anything else, NULL included, reads as enterprise
    // edition.
    const QString edition = Null2Str(sets.field(3)) == QLatin1String("1") ? QStringLiteral("group edition")
                                                                          : QStringLiteral("enterprise edition");
    QStringList years;
    // Distinct years of non-deleted periods, in ascending order; they also decide which databases
    // are counted below.
    for (ado::Recordset rs = c.openRecordset(QStringLiteral("select distinct(iyear) from klsystem..UA_period "
                                                            "where cAcc_Id=%1 and bIsDelete='0' order by iyear")
                                                 .arg(SqlLiteral(acc)));
         !rs.eof(); rs.moveNext())
      years << Null2Str(rs.field(0));
    out += QStringLiteral("%1 %2, %3 (%4), years %5\n")
               .arg(acc, Null2Str(sets.field(1)), edition, Null2Str(sets.field(2)),
                    years.isEmpty() ? QStringLiteral("none") : years.join(QStringLiteral(", ")));

    QStringList started;
    // Only rows with iYear 9999 and a start date are listed, and left(7) shortens the start date
    // text to seven characters.
    for (ado::Recordset rs = c.openRecordset(
             QStringLiteral("select cSub_Id,dSubSysUsed from klsystem..UA_Account_sub where cAcc_Id=%1 and "
                            "iYear=9999 and dSubSysUsed is not null order by cSub_Id")
                 .arg(SqlLiteral(acc)));
         !rs.eof(); rs.moveNext())
      started << Null2Str(rs.field(0)) + QLatin1Char(' ') + Null2Str(rs.field(1)).left(7);
    out += QStringLiteral("  started: %1\n")
               .arg(started.isEmpty() ? QStringLiteral("nothing") : started.join(QStringLiteral(", ")));

    for (const QString& year : years) {
      // The database name joins KLDATA_, the account code and the year, as in KLDATA_001_2005.
      const QString db = QStringLiteral("KLDATA_") + acc + QLatin1Char('_') + year;
      try {
        const qint64 documents = Count(c, QStringLiteral("select count(*) from %1..RdRecord").arg(db));
        const qint64 lines = Count(c, QStringLiteral("select count(*) from %1..RdRecords").arg(db));
        const qint64 vouchers = Count(c, QStringLiteral("select count(*) from %1..GL_accvouch").arg(db));
        out += QStringLiteral("  %1: %2 documents, %3 document lines, %4 voucher lines\n")
                   .arg(db)
                   .arg(documents)
                   .arg(lines)
                   .arg(vouchers);
      } catch (const ado::Error&) {
        // Any ado::Error from the three counts, such as one raised for an absent database, marks
        // this year missing and lets the loop continue.
        out += QStringLiteral("  %1: missing\n").arg(db);
      }
    }
  }
  return out;
}

}  // namespace modora::store
