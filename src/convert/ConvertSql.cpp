/*
 * Composes, as plain strings, the SQL statements the conversion sends: lookups in AccInformation,
 * UA_Account_sub and GL_mend, the subsystems' start rows and parameters, the ST_TotalAccount stock
 * ledger and the CurrentStock rebuild through a work table. Nothing here touches a connection; the
 * callers execute the results in order. The work-table builders share one WorkTable. Its name
 * serves the first drop, the SELECT INTO that creates the table, the insert and the read, and its
 * finalName serves the last drop, so one choice of table runs through the whole rebuild.
 */
#include "convert/ConvertSql.h"

#include <modora/ado/Value.h>
#include <modora/text/SqlText.h>

namespace modora::convert::sql {
namespace {

using text::SqlEscape;

// Integers are spliced unquoted, as numeric SQL literals.
QString N(int n) { return QString::number(n); }

}  // namespace

QString AccInfo(const QString& sysId, const QString& name) {
  // Isnull turns a null cValue into an empty string, so a row with no value reads the same as an
  // empty one.
  return QStringLiteral("Select Isnull(cValue,'') From AccInformation Where cSysID='") +
         SqlEscape(sysId) + QStringLiteral("' And cName='") + SqlEscape(name) + QStringLiteral("'");
}

QString SubSysStarted(const QString& code, const QString& year, const QString& acc) {
  // top 1 returns at most one row, even when several rows match the subsystem, year and account.
  return QStringLiteral(
             "select top 1 imodiperi,dSubSysUsed from klsystem..UA_Account_sub where cSub_Id='") +
         SqlEscape(code) + QStringLiteral("' and iyear='") + SqlEscape(year) +
         QStringLiteral("' and cAcc_Id='") + SqlEscape(acc) + QStringLiteral("'");
}

QString InitBooked(const QString& code) {
  // The code becomes part of the column name bflag_<code>; the query reads that flag on the
  // opening row, period 0.
  return QStringLiteral("SELECT bflag_") + code + QStringLiteral(" FROM GL_mend WHERE iperiod=0");
}

QString MaxClosedPeriod(const QString& code) {
  // Descending order puts the latest closed period first; for example, flags set on periods 1 to 3
  // give 3 in the first row.
  return QStringLiteral("Select iPeriod  From Gl_mend where bFlag_") + code +
         QStringLiteral("=1 Order By iPeriod desc");
}

QString DeleteStartRow(const QString& acc, const QString& code) {
  // Removes the iYear '9999' row first, so that the InsertStartRow run after it in startSubsystems
  // leaves a single such row per account and subsystem.
  return QStringLiteral("delete klsystem..ua_account_sub where iYear='9999' and cAcc_Id='") +
         SqlEscape(acc) + QStringLiteral("' and cSub_Id='") + SqlEscape(code) + QStringLiteral("'");
}

QString InsertYearRow(const QString& acc, int year, const QString& startDate, int startMonth,
                      const QString& code) {
  // year and startMonth go in unquoted; bIsDelete and bClosing are written as 0.
  return QStringLiteral(
             "INSERT klsystem..ua_account_sub(cAcc_Id,iYear,dSubSysUsed,bIsDelete,bClosing,"
             "iModiPeri,cSub_Id) VALUES('") +
         SqlEscape(acc) + QStringLiteral("',") + N(year) + QStringLiteral(",'") +
         SqlEscape(startDate) + QStringLiteral("',0,0,") + N(startMonth) + QStringLiteral(",'") +
         SqlEscape(code) + QStringLiteral("')");
}

QString InsertStartRow(const QString& acc, const QString& code, const QString& startDate) {
  // ' 00:00:00.000' is appended to the start date, so the date passed in carries no time of its
  // own, like the year-month-01 text readRunValues builds.
  return QStringLiteral(
             "insert into klsystem..UA_Account_sub (cAcc_Id,iYear,cSub_Id,dSubSysUsed)  values "
             "('") +
         SqlEscape(acc) + QStringLiteral("','9999','") + SqlEscape(code) + QStringLiteral("','") +
         SqlEscape(startDate) + QStringLiteral(" 00:00:00.000')");
}

QString SetStartParameter(const QString& startDate, const QString& code, const QString& parameter) {
  // Only updates an existing AccInformation row; if no row matches the code and the parameter
  // name, nothing changes.
  return QStringLiteral("UPDATE AccInformation SET cValue='") + SqlEscape(startDate) +
         QStringLiteral("'") + QStringLiteral(" where cSysId='") + SqlEscape(code) +
         QStringLiteral("' and cName='") + SqlEscape(parameter) + QStringLiteral("'");
}

QString TakeOverMonthEnd() {
  // There is no where clause, so every period of Gl_Mend, the opening row included, copies
  // inventory's flag into the five other subsystems.
  return QStringLiteral(
      "Update Gl_Mend Set bFlag_PU=bflag_IA,bFlag_SA=bflag_IA,bFlag_ST=bflag_IA,"
      "bFlag_AP=bflag_IA,bFlag_AR=bflag_IA ");
}

QString ResetArApOpening() {
  // Runs after TakeOverMonthEnd, so the AR and AP flags on the opening row end cleared instead of
  // copied from IA.
  return QStringLiteral("UpDate GL_Mend Set bFlag_AR=0,bFlag_AP=0 where iPeriod=0");
}

QString DeleteLedger() { return QStringLiteral("Delete From ST_TotalAccount"); }

QString OpeningLedger(int month) {
  // Opening quantity per warehouse, item and free attributes. IA_Subsidiary rows of voucher type
  // '34' add their quantity; unaccounted (empty cAccounter) RdRecord rows of type '34' with
  // bRdFlag 0 subtract theirs. The number column is the quantity divided by the item's exchange
  // rate, or 0 when the rate is null or 0; for example, quantity 10 at rate 2 gives 5.
  return QStringLiteral(
             "Insert Into ST_TotalAccount(iMonth,cWhcode,cInvCode,cFree1,cFree2,iBeginQuantity,"
             "iBeginNum) ") +
         QStringLiteral("  Select ") + N(month) +
         QStringLiteral(",cwhcode,cinvcode,cfree1,cfree2,sum(iquantity),sum(inum)") +
         QStringLiteral("  FRom(") +
         QStringLiteral(
             "       Select IA_Subsidiary.cWhCode,IA_Subsidiary.cInvCode,cFree1,cFree2,") +
         QStringLiteral(
             "              IAInQuantity as iQuantity, (Case When ISnull(iInvExchRate,0)=0 Then 0 "
             "Else IAInquantity/iInvExchRate End) as iNum") +
         QStringLiteral(
             "       From IA_Subsidiary Left Join Inventory on "
             "IA_SubSidiary.cInvCode=inventory.cInvCode Where cVouType='34'") +
         QStringLiteral("       Union All") +
         QStringLiteral("       Select cWhcode,cInvCode,cFree1,cFree2,-1*iQuantity,-1*iNum ") +
         QStringLiteral("       From RdRecord Rd left Join RdRecords RDs on Rd.[ID]=Rds.[ID]") +
         QStringLiteral(
             "      Where bRdFlag=0 And cVouchType='34' And IsNull(cAccounter,'')='') A") +
         QStringLiteral("  Group By A.cWhCode,A.cInvCode,A.cFree1,A.cFree2");
}

QString PeriodFirstDay(const QString& acc, int year, int month) {
  // Returns the period's dBegin as isDate and its dEnd as iEdate, matched on account id, year and
  // the period's iid.
  return QStringLiteral(
             "Select iid as [iMonth] ,dBegin as [isDate],dEnd as [iEdate] From "
             "klsystem..UA_period WHERE ") +
         QStringLiteral(" CACC_ID='") + SqlEscape(acc) + QStringLiteral("' and iid=") + N(month) +
         QStringLiteral(" and iYear=") + N(year);
}

QString PeriodLastDay(const QString& acc, int year, int month) {
  return QStringLiteral(
             "Select iid as [iMonth] ,dBegin as [isDate],dEnd as [iEdate]  From "
             "klsystem..UA_period WHERE ") +
         QStringLiteral(" CACC_ID='") + SqlEscape(acc) + QStringLiteral("' and iid=") + N(month) +
         QStringLiteral(" and iYear=") + N(year);
}

QString Movements(const QString& first, const QString& last) {
  // Vouchers of type 33 and 34 are left out, and both date bounds are inclusive. Because bRdFlag
  // is also grouped on, each row holds only one direction: either its IN sums or its OUT sums are
  // 0.
  return QStringLiteral(
             " SELECT R.cWhCode AS WC, Rs.cInvCode AS IC, Rs.cFree1 AS FR1, Rs.cFree2 AS FR2,") +
         QStringLiteral("Sum((Case When R.bRdFlag<>0 Then Rs.iQuantity Else 0 End)) AS IN_Q,") +
         QStringLiteral("Sum((Case When R.bRdFlag<>0 Then Rs.iNum Else 0 End)) AS IN_Num,") +
         QStringLiteral("Sum((Case When R.bRdFlag<>0 Then 0 Else Rs.iQuantity End)) AS OUT_Q, ") +
         QStringLiteral("Sum((Case When R.bRdFlag<>0 Then 0 Else Rs.iNum End)) AS OUT_Num ") +
         QStringLiteral(" FROM RdRecord AS R INNER JOIN RdRecords AS Rs ON R.ID = Rs.ID ") +
         QStringLiteral(
             " WHERE (((R.cVouchType)<>'33' And (R.cVouchType)<>'34')) AND  R.dDate >= '") +
         SqlEscape(first) + QStringLiteral("' AND R.dDate <= '") + SqlEscape(last) +
         QStringLiteral("' ") +
         QStringLiteral(" GROUP BY R.cWhCode, Rs.cInvCode, Rs.cFree1, Rs.cFree2, R.bRdFlag ");
}

QString LedgerRows(int month, const QString& wc, const QString& ic, const ado::Value& fr1,
                   const ado::Value& fr2) {
  QString criteria = QStringLiteral(" iMonth  =") + N(month) + QStringLiteral(" AND cWhCode  = '") +
                     SqlEscape(wc) + QStringLiteral("'") + QStringLiteral(" AND cInvCode  = '") +
                     SqlEscape(ic) + QStringLiteral("'");
  // A null attribute is matched with IS NULL, since = NULL matches no row; a non-null value is
  // compared as escaped text.
  criteria += fr1.isNull() ? QStringLiteral(" AND (cFree1 IS NULL)  ")
                           : QStringLiteral(" AND cFree1 = '") + SqlEscape(ado::Null2Str(fr1)) +
                                 QStringLiteral("'");
  criteria += fr2.isNull() ? QStringLiteral(" AND  (cFree2 IS NULL) ")
                           : QStringLiteral(" AND cFree2 = '") + SqlEscape(ado::Null2Str(fr2)) +
                                 QStringLiteral("'");
  return QStringLiteral("SELECT * FROM ST_TotalAccount WHERE  ") + criteria;
}

QString CarryForward(int month) {
  // A month-3 row with begin 10, income 5 and sent out 2 gives a month-4 row that begins at 13,
  // with all four movement columns at 0; cBatch is copied as it stands.
  return QStringLiteral("INSERT INTO ST_TotalAccount ") +
         QStringLiteral(
             "(cWhCode,cInvCode,cBatch,cFree1,cFree2,iMonth,iBeginQuantity,iBeginNum,"
             "iIncomeQuantity,iIncomeNum,iSentOutQuantity,iSentOutNum)") +
         QStringLiteral("SELECT ST.cWhCode , ST.cInvCode , ST.cBatch , ST.cFree1 ,") +
         QStringLiteral(" ST.cFree2  , ST.iMonth + 1 AS iMonth,") +
         QStringLiteral(
             " ST.iBeginQuantity  + ST.iIncomeQuantity - ST.iSentOutQuantity  AS iBeginQuantity "
             ",") +
         QStringLiteral(" ST.iBeginNum  + ST.iIncomeNum  - ST.iSentOutNum  AS iBeginNum,  ") +
         QStringLiteral(
             " 0 AS iIncomeQuantity,0 AS iIncomeNum,0 AS iSentOutQuantity, 0 AS iSentOutNum ") +
         QStringLiteral(" FROM ST_TotalAccount AS ST WHERE ST.iMonth= ") + N(month);
}

WorkTable SharedWorkTable() {
  return {QStringLiteral("tempdb..TempCurrentStock"), QStringLiteral("Tempdb..TempCurrentStock")};
}

WorkTable PrivateWorkTable() {
  // A # table belongs to the connection that creates it, so every statement of the rebuild has to
  // run on that one connection.
  return {QStringLiteral("#TempCurrentStock"), QStringLiteral("#TempCurrentStock")};
}

QString DeleteCurrentStock() { return QStringLiteral("Delete From CurrentStock"); }

QString DropWorkTable(const WorkTable& t) { return QStringLiteral("Drop Table ") + t.name; }

QString OpeningToWorkTable(const WorkTable& t, int month) {
  // SELECT INTO creates the work table, so the table must not exist yet; checkCurrentStock drops
  // it first. The four f columns are cast to FLOAT so the created table gets float columns. Empty
  // free attributes become NULL so they group with the document rows.
  return QStringLiteral(
             " SELECT cWhCode,cInvCode,(CASE WHEN cFree1=''THEN NULL ELSE cFree1 END) AS cFree1 "
             ",") +
         QStringLiteral(
             " (CASE WHEN cFree2=''THEN NULL ELSE cFree2 END) AS cFree2 ,iBeginQuantity AS "
             "iQuantity, iBeginNum as iNum, ") +
         QStringLiteral(
             " CAST(0 AS FLOAT) AS fOutQuantity,CAST(0 AS FLOAT) AS fOutNum,CAST(0 AS FLOAT) AS "
             "fInQuantity,CAST(0 AS FLOAT) AS fInNum") +
         QStringLiteral(" INTO ") + t.name + QStringLiteral(" From ST_TotalAccount ") +
         QStringLiteral(" Where iMonth=") + N(month);
}

QString DocumentsToWorkTable(const WorkTable& t) {
  // Receipts (bRdFlag nonzero) go in positive and issues negated, so the later sum nets them; the
  // f columns stay null in these rows.
  return QStringLiteral(" INSERT INTO ") + t.name +
         QStringLiteral("(cWhCode,cInvCode,cFree1,cFree2,iQuantity,iNum) ") +
         QStringLiteral(
             " SELECT  cWhCode, cInvCode,(CASE WHEN cFree1=''THEN NULL ELSE cFree1 END) AS "
             "cFree1 ,") +
         QStringLiteral(" (CASE WHEN cFree2=''THEN NULL ELSE cFree2 END) AS cFree2 , ") +
         QStringLiteral(
             " (CASE WHEN bRdFlag<>0 THEN iQuantity ELSE -iQuantity END) AS iQuantity,") +
         QStringLiteral(" (CASE WHEN bRdFlag<>0 THEN iNum ELSE -iNum END) AS iNum ") +
         QStringLiteral(" FROM RdRecord INNER JOIN RdRecords ON RdRecord.ID = RdRecords.ID  ") +
         QStringLiteral(" WHERE  cVouchType<>'33'AND cVouchType<>'34'  AND RdRecord.dDate>='") +
         QStringLiteral("'");
}

QString WorkTableToCurrentStock(const WorkTable& t) {
  // ISNULL turns the f columns, left null by the document rows, into 0 before summing. Grouping
  // merges the opening and document rows of the same warehouse, item and free attributes: an
  // opening of 10, a receipt of 4 and an issue of 3 give iQuantity 11.
  return QStringLiteral(
             " INSERT INTO CurrentStock(cWhCode,cInvCode,cFree1,cFree2,iQuantity,iNum,"
             "fOutQuantity,fOutNum,fInQuantity,fInNum)  ") +
         QStringLiteral(" SELECT  cWhCode, cInvCode,cFree1,cFree2 ,") +
         QStringLiteral(
             " sum(iQuantity) AS iQuantity, sum(ISNULL(iNum,0)) AS "
             "iNum,sum(ISNULL(fOutQuantity,0)) "
             "AS fOutQuantity, sum(ISNULL(fOutNum,0)) AS fOutNum , sum(ISNULL(fInQuantity,0)) AS "
             "fInQuantity, sum(ISNULL(fInNum,0)) AS fInNum ") +
         QStringLiteral(" FROM ") + t.name +
         QStringLiteral(" GROUP BY cWhCode,cInvCode,cFree1,cFree2");
}

QString DropWorkTableAtEnd(const WorkTable& t) {
  return QStringLiteral("Drop table ") + t.finalName;
}

}  // namespace modora::convert::sql
