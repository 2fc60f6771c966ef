// The embedded store runs the component's T-SQL with SQL Server's results.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "support/QtPrinters.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using test::TestStore;

// Renders rows in the QueryCase rows format: fields joined by '|' and rows by "; ". An empty
// result gives the empty string.
QString Joined(const std::vector<QStringList>& rows) {
  QStringList out;
  for (const QStringList& r : rows) out << r.join(QLatin1Char('|'));
  return out.join(QStringLiteral("; "));
}

// Rows every case starts from.
void Seed(TestStore& s) {
  // Two accounts, four periods of account 001 (the second 2006 one marked deleted), three
  // subsystems with different edition lists, and three UA_Account_sub rows for year 9999. The
  // dates are written in mixed formats so that date parsing is exercised.
  s.exec(
      "insert klsystem..UA_Account(cAcc_Id,cAcc_Name,iYear,iMonth,cEntType,cIsCompanyVer) values('001','Demo',2005,1,'ENT','0')"
      " insert klsystem..UA_Account(cAcc_Id,cAcc_Name,iYear,iMonth,cEntType,cIsCompanyVer) values('ABC',null,2006,3,'GRP','1')"
      " insert into klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd,bIsDelete) values('001',2005,2,'2005-1-26','2005-02-25',0)"
      " insert into klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd,bIsDelete) values('001',2005,3,'2005-02-26','2005-3-25 00:00:00.000',0)"
      " insert into klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd,bIsDelete) values('001',2006,1,'20060101','2006/1/31',0)"
      " insert into klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd,bIsDelete) values('001',2006,2,'2006-02-01','2006-02-28',1)"
      " insert into klsystem..UA_SubSys(cSub_Id,cSub_Name,ntype,cEntType,iorder) values('GL','总账',64,'ENT,GRP',1)"
      " insert into klsystem..UA_SubSys(cSub_Id,cSub_Name,ntype,cEntType,iorder) values('GF','集团总账',64,'GRP',2)"
      " insert into klsystem..UA_SubSys(cSub_Id,cSub_Name,ntype,cEntType,iorder) values('AS','公共',64,null,0)"
      " insert into klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,dSubSysUsed,dSubOriDate,cUser_Id) values('001',9999,'GL','2005-7-01 00:00:00.000','2005-07-03','admin')"
      " insert into klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,dSubSysUsed) values('001',9999,'AR','2005-03-01')"
      " insert into klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,dSubSysUsed) values('001',9999,'AP',null)");
}

// One table-driven check: setup runs first, then the query's joined rows must equal rows exactly.
struct QueryCase {
  const char* name;
  const char* setup;  // run first on klsystem (may be empty)
  const char* query;
  const char* rows;   // fields joined by '|', rows by "; "
};

class QueryTable : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryTable, GivesSqlServersRows) {
  TestStore s({"KLDATA_001_2005"});
  Seed(s);
  const QueryCase& c = GetParam();
  try {
    // An empty setup is skipped, because the store rejects an empty statement as an error.
    if (*c.setup) s.exec(QString::fromUtf8(c.setup));
    EXPECT_EQ(Joined(s.rows(QString::fromUtf8(c.query))), QString::fromUtf8(c.rows)) << c.name;
  } catch (const ado::Error& e) {
    // An ado::Error from the setup or the query becomes a failure that names the case, rather than
    // an exception escaping the test.
    FAIL() << c.name << ": " << e.what();
  }
}

// Worked examples. A stored datetime is 23 characters long, the length of 2005-07-01 00:00:00.000,
// yet it reads back as 2005-07-01. On 2005-02-26 only period 3 matches, because both bounds are
// inclusive. iyear='9999' matches all three seeded rows. CHARINDEX('grp') matches 'ENT,GRP' and
// 'GRP' regardless of case, and the null list passes through is null, giving AS, GL, GF by iorder
// 0, 1, 2. Top 2 by dBegin desc gives 2006's iid 2 and then iid 1.
INSTANTIATE_TEST_SUITE_P(
    Statements, QueryTable,
    ::testing::Values(
        QueryCase{"date texts are stored canonical", "",
                  "select dSubSysUsed, length(dSubSysUsed), dSubOriDate from klsystem..UA_Account_sub where cSub_Id='GL'",
                  "2005-07-01|23|2005-07-03"},
        QueryCase{"period bounds compare as dates, both ends included", "",
                  "select iyear,iid  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and dbegin<='2005-02-26' and dend>='2005-02-26'",
                  "2005|3"},
        QueryCase{"last day of a period", "",
                  "select iid from klsystem..UA_period where dbegin<='2005-3-25' and dend>='2005-03-25'", "3"},
        QueryCase{"text compares without regard to case", "",
                  "select cAcc_Id from klsystem..UA_Account where cAcc_Id='abc'", "ABC"},
        QueryCase{"quoted numbers match integer and bit columns", "",
                  "select count(*) from klsystem..UA_Account_sub where iyear='9999' and bIsDelete='0'", "3"},
        QueryCase{"CHARINDEX of the edition, or no edition list", "",
                  "Select  cSub_Id,cSub_Name from klsystem..UA_SubSys where  ntype=64  and (CHARINDEX('grp',cEntType )>0 or cEntType is null) ORDER BY iorder asc",
                  "AS|公共; GL|总账; GF|集团总账"},
        QueryCase{"CHARINDEX of the empty text is 0", "",
                  "select count(*) from klsystem..UA_SubSys where CHARINDEX('',cEntType )>0", "0"},
        QueryCase{"top and order by a datetime", "",
                  "select top 2 iid from klsystem..UA_period where cAcc_Id='001' order by dBegin desc", "2; 1"},
        QueryCase{"distinct(col)", "",
                  "select distinct(iyear)  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' order by iyear", "2005; 2006"},
        QueryCase{"ISNULL and a null field", "",
                  "select ISNULL(cAcc_Name,'none'), cAcc_Name from klsystem..UA_Account where cAcc_Id='ABC'", "none|<null>"},
        QueryCase{"CASE, CAST(0 AS FLOAT), '33'AND without a blank", "",
                  "select (CASE WHEN iYear=2005 THEN 'a' ELSE 'b' END), CAST(0 AS FLOAT) from klsystem..UA_Account where '33'='33'AND cAcc_Id='001'",
                  "a|0"},
        QueryCase{"CASE ... ELSE at the top level, MONTH and YEAR of a date", "",
                  "select case when iID=3 then 'third' else 'other' end, MONTH(dBegin), YEAR(dEnd) from klsystem..UA_period where iyear=2005 order by iID",
                  "other|1|2005; third|2|2005"},
        QueryCase{"Union All", "",
                  "select cAcc_Id from klsystem..UA_Account where cAcc_Id='001' Union All select cSub_Id from klsystem..UA_SubSys where cSub_Id='GL'",
                  "001; GL"},
        QueryCase{"several statements without a separator",
                  " update klsystem..UA_Account set iMonth=2 where cAcc_Id='001' update klsystem..UA_Account set iMonth=5 where cAcc_Id='ABC'",
                  "select iMonth from klsystem..UA_Account order by cAcc_Id", "2; 5"},
        QueryCase{"DELETE without FROM, INSERT without INTO",
                  "delete klsystem..UA_Account_sub where cSub_Id='AP' INSERT klsystem..UA_Account_sub(cAcc_Id,iYear,cSub_Id,iModiPeri) VALUES('001',2005,'GL',6)",
                  "select cSub_Id,iYear from klsystem..UA_Account_sub order by cSub_Id, iYear", "AR|9999; GL|2005; GL|9999"},
        QueryCase{"SELECT INTO a tempdb table, then sysobjects",
                  "SELECT cAcc_Id, iYear INTO tempdb..T1 FROM klsystem..UA_Account",
                  "select name, type from tempdb..sysobjects", "T1|U"},
        QueryCase{"if exists ... drop table",
                  "SELECT cAcc_Id INTO tempdb..T1 FROM klsystem..UA_Account "
                  "if exists (select * from tempdb..sysobjects where name= 'T1' and type='U') drop table tempdb..[T1] "
                  "if exists (select * from tempdb..sysobjects where name= 'T1' and type='U') drop table tempdb..[T1]",
                  "select count(*) from tempdb..sysobjects", "0"},
        QueryCase{"an empty date text stores 1900-01-01, as on SQL Server",
                  "update klsystem..UA_Account_sub set dSubOriDate='' where cSub_Id='AR'",
                  "select dSubOriDate from klsystem..UA_Account_sub where cSub_Id='AR'", "1900-01-01"},
        QueryCase{"a datetime with a time of day", "update klsystem..UA_Account_sub set dSubOriDate='2005-03-01 13:45:10.5' where cSub_Id='AR'",
                  "select dSubOriDate from klsystem..UA_Account_sub where cSub_Id='AR'", "2005-03-01 13:45:10"},
        QueryCase{"account database by three-part name, flags as quoted numbers",
                  "insert into KLDATA_001_2005..gl_mend(iPeriod,bflag) values(0,1) insert KLDATA_001_2005..gl_mend(iPeriod,bflag) values(1,1) insert KLDATA_001_2005..gl_mend(iPeriod,bflag) values(2,0)",
                  "select max(iperiod)  from KLDATA_001_2005..gl_mend where bflag='1'", "1"},
        QueryCase{"use switches the database of unqualified names",
                  "use KLDATA_001_2005 insert into AccInformation(cSysID,cName,cValue) values('aa','cVersion','8.61')",
                  " select cvalue from KLDATA_001_2005..accinformation where csysid='AA'", "8.61"}));

TEST(EmbeddedStore, AFieldListEvenWithoutRows) {
  TestStore s({"KLDATA_001_2005"});
  ado::Recordset rs = s.connection().openRecordset("select * from KLDATA_001_2005..gl_mend where 1=2");
  EXPECT_EQ(rs.recordCount(), 0);
  EXPECT_TRUE(rs.eof());
  EXPECT_TRUE(rs.bof());
  // Only the first three column names, in table order, are pinned.
  EXPECT_EQ(rs.fieldNames().mid(0, 3), QStringList({"iPeriod", "bflag", "bflag_AR"}));
}

TEST(EmbeddedStore, InvalidDateIsRefusedAndNothingIsWritten) {
  TestStore s;
  Seed(s);
  try {
    s.exec("update klsystem..UA_Account_sub set dSubSysUsed='2005-02-30' where cAcc_Id='001'");
    FAIL() << "accepted a date that does not exist";
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.number(), ado::Error::kCannotConvert);
    EXPECT_TRUE(e.description().startsWith("Conversion failed")) << e.what();
  }
  // The refused update would have touched every row of account 001; the GL row still holding its
  // seeded date shows that none was written.
  EXPECT_EQ(s.scalar("select dSubSysUsed from klsystem..UA_Account_sub where cSub_Id='GL'"), "2005-07-01");
}

TEST(EmbeddedStore, UseOfAnUnknownDatabaseFailsAndCreatesNothing) {
  TestStore s({"KLDATA_001_2005"});
  // Sets a known current database so the later insert can show that the failed uses kept it.
  s.exec("use KLDATA_001_2005");
  // A missing year, a path out of the folder, a quote, and a name with the file extension must
  // each fail with native error 911 instead of opening or creating a file.
  for (const char* name : {"KLDATA_001_2004", "../klsystem", "x'y", "KLDATA_001_2005.db"}) {
    try {
      s.exec(QStringLiteral("use [%1]").arg(QString::fromUtf8(name)));
      ADD_FAILURE() << "use " << name;
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.nativeError(), 911) << e.what();
      EXPECT_TRUE(e.description().contains("does not exist")) << e.what();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(s.file("KLDATA_001_2004.db")));
  // The failed use left the current database as it was.
  s.exec("insert into GL_mend(iPeriod) values(7)");
  EXPECT_EQ(s.scalar("select count(*) from KLDATA_001_2005..GL_mend"), "1");
  // Database names match without regard to case.
  s.exec("use kldata_001_2005");
  EXPECT_EQ(s.scalar("select count(*) from kldata_001_2005..gl_MEND"), "1");
}

TEST(EmbeddedStore, AttachesOnDemandUpToTheEnginesLimit) {
  QStringList names;
  // Twelve account databases, one for each year from 2001 to 2012.
  for (int y = 2001; y <= 2012; ++y) names << QStringLiteral("KLDATA_001_%1").arg(y);
  TestStore s(names);
  // One at a time, any number of databases: each is attached when needed.
  for (int round = 0; round < 2; ++round)
    for (const QString& n : names)
      s.exec(QStringLiteral("insert into %1..GL_mend(iPeriod) values(%2)").arg(n).arg(round));
  // Two rounds insert one row per database, so every count is 2; statements touching one database
  // at a time succeed for all twelve.
  for (const QString& n : names) EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from %1..GL_mend").arg(n)), "2");
  // One statement needing more databases than SQLite can attach fails clearly.
  QStringList parts;
  // A Union All over all twelve needs them attached at once, beyond the store's limit, so it must
  // fail with an "at most" message.
  for (const QString& n : names) parts << QStringLiteral("select iPeriod from %1..GL_mend").arg(n);
  try {
    s.rows(parts.join(" Union All "));
    FAIL() << "a statement over 12 account databases was accepted";
  } catch (const ado::Error& e) {
    EXPECT_TRUE(e.description().contains("at most")) << e.what();
  }
  // So does a transaction, and it writes nothing.
  s.connection().beginTrans();
  try {
    for (const QString& n : names) s.exec(QStringLiteral("delete %1..GL_mend where iPeriod=1").arg(n));
    FAIL() << "a transaction over 12 account databases was accepted";
  } catch (const ado::Error& e) {
    EXPECT_TRUE(e.description().contains("at most")) << e.what();
  }
  // The rollback undoes the deletes done before the limit was hit, so each count is back to 2.
  s.connection().rollbackTrans();
  for (const QString& n : names) EXPECT_EQ(s.scalar(QStringLiteral("select count(*) from %1..GL_mend").arg(n)), "2");
}

TEST(EmbeddedStore, TransactionsCoverBothFilesAndTempdb) {
  TestStore s({"KLDATA_001_2005"});
  Seed(s);
  // tempdb..W is created outside the transaction with both accounts' ids, so its two rows must
  // survive the rolled-back delete and drop.
  s.exec("SELECT cAcc_Id INTO tempdb..W FROM klsystem..UA_Account");
  auto& c = s.connection();
  c.beginTrans();
  // One batch writes klsystem, the account database and tempdb, dropping W and creating V; the
  // rollback must undo all of it.
  s.exec("delete klsystem..UA_Account_sub where cSub_Id='GL' insert KLDATA_001_2005..GL_mend(iPeriod) values(0)"
         " delete tempdb..W Drop Table tempdb..W SELECT 1 AS x INTO tempdb..V");
  c.rollbackTrans();
  EXPECT_EQ(s.scalar("select count(*) from klsystem..UA_Account_sub where cSub_Id='GL'"), "1");
  EXPECT_EQ(s.scalar("select count(*) from KLDATA_001_2005..GL_mend"), "0");
  EXPECT_EQ(s.scalar("select count(*) from tempdb..W"), "2");
  EXPECT_EQ(s.scalar("select count(*) from tempdb..sysobjects where name='V'"), "0");
  // The same writes, committed this time, land in both files and leave no transaction open.
  c.beginTrans();
  s.exec("delete klsystem..UA_Account_sub where cSub_Id='GL' insert KLDATA_001_2005..GL_mend(iPeriod) values(0)");
  c.commitTrans();
  EXPECT_FALSE(c.inTransaction());
  EXPECT_EQ(s.scalar("select count(*) from klsystem..UA_Account_sub where cSub_Id='GL'"), "0");
  EXPECT_EQ(s.scalar("select count(*) from KLDATA_001_2005..GL_mend"), "1");
}

TEST(EmbeddedStore, TempdbBelongsToOneConnection) {
  TestStore s;
  s.exec("SELECT 1 AS x INTO tempdb..Mine");
  // A second connection on the same store sees none of the first one's tempdb tables, and may
  // create one with the same name without touching the first one's row.
  ado::Connection other;
  other.open(s.connectionText());
  EXPECT_EQ(other.openRecordset("select count(*) from tempdb..sysobjects where name='Mine'").field(0).toInt(), 0);
  other.execute("SELECT 2 AS x INTO tempdb..Mine");  // no clash
  EXPECT_EQ(s.scalar("select x from tempdb..Mine"), "1");
}

// @@SPID names a connection's work tables: stable for the connection, never
// shared by two live ones, and not reused by a later one either.
TEST(EmbeddedStore, EachConnectionHasItsOwnSpid) {
  TestStore s;
  // @@SPID reads as a positive integer and stays the same for this connection whatever the case of
  // the name.
  const QString mine = s.scalar("select @@SPID");
  bool ok = false;
  EXPECT_GT(mine.toLongLong(&ok), 0);
  EXPECT_TRUE(ok) << mine.toStdString();
  EXPECT_EQ(s.scalar("select @@spid"), mine);
  QStringList seen{mine};
  // Three more connections, each closed at the end of its iteration, must each get an id not seen
  // before, so ids are not reused after a close.
  for (int i = 0; i < 3; ++i) {
    ado::Connection other;
    other.open(s.connectionText());
    const QString id = ado::Null2Str(other.openRecordset("select @@SPID").field(0));
    EXPECT_FALSE(seen.contains(id)) << id.toStdString();
    seen << id;
  }
}

TEST(EmbeddedStore, StatementsOutsideTheSubsetAreErrors) {
  TestStore s;
  // Each text is outside the supported subset or names an unknown database or table; the empty
  // text and "select 1 1" are rejected too, each with a nonzero number and a description.
  for (const char* sql : {"waitfor delay '00:00:01'", "declare @x int", "select * from #t", "print 'x'",
                          "select * from nosuchdb..UA_Account", "select * from klsystem..NoSuchTable", "",
                          "select 1 1"}) {
    try {
      s.exec(QString::fromUtf8(sql));
      ADD_FAILURE() << "accepted: " << sql;
    } catch (const ado::Error& e) {
      EXPECT_NE(e.number(), 0);
      EXPECT_FALSE(e.description().isEmpty()) << sql;
    }
  }
  // A failing statement in a batch leaves the earlier ones done and the later ones undone,
  // and the connection usable.
  try {
    // The first insert runs, the second names a missing table and throws, and the third never
    // runs, so one UA_User row remains.
    s.exec("insert klsystem..UA_User(cUser_Id) values('a') insert klsystem..Nope(x) values(1) insert klsystem..UA_User(cUser_Id) values('b')");
  } catch (const ado::Error&) {
  }
  EXPECT_EQ(s.scalar("select count(*) from klsystem..UA_User"), "1");
}

TEST(EmbeddedStore, ChangeableRowSetSavesAndAddsRows) {
  TestStore s({"KLDATA_001_2005"});
  ado::Connection c;
  // Opened with KLDATA_001_2005 as the default database, so ST_TotalAccount needs no qualifier.
  c.open(s.connectionText("KLDATA_001_2005"));
  c.execute("insert into ST_TotalAccount(iMonth,cWhCode,cInvCode,cFree1,iBeginQuantity,iBeginNum) values(3,'W1','I1',null,5,0)");
  // Optimistic locking gives a changeable row set; the trailing blanks and the IS NULL test must
  // still find the single inserted row.
  ado::Recordset rs = c.openRecordset("SELECT * FROM ST_TotalAccount WHERE  iMonth  =3 AND cWhCode  = 'W1' AND (cFree1 IS NULL)  ",
                                      ado::LockType::Optimistic);
  ASSERT_EQ(rs.recordCount(), 1);
  // Field names are matched without regard to case.
  EXPECT_EQ(rs.fieldIndex("iIncomeNUm"), rs.fieldIndex("iIncomeNum"));
  // The condition compares a non-empty literal with an empty QString, so it is false and
  // iIncomeQuantity is read; the check below expects 4 after the addition.
  rs.setField("iIncomeQuantity", ado::Value::real(rs.field("In_q" == QString() ? "x" : "iIncomeQuantity").toReal() + 4));
  rs.update();
  // addNew starts a second row. Columns never set take the table defaults, while iIncomeNum, set
  // to an empty Value, is written as null.
  rs.addNew();
  rs.setField("iMonth", ado::Value::integer(3));
  rs.setField("cwhcode", ado::Value::text("W2"));
  rs.setField("iBeginQuantity", ado::Value::integer(0));
  rs.setField("iIncomeNum", ado::Value());  // set to null: written as null
  rs.update();
  rs.close();
  ado::Recordset check = c.openRecordset(
      "select cWhCode, iIncomeQuantity, iSentOutQuantity, iIncomeNum from ST_TotalAccount order "
      "by cWhCode");
  // Ordered by cWhCode, the updated W1 row comes first and the added W2 row second.
  ASSERT_EQ(check.recordCount(), 2);
  EXPECT_EQ(check.field(1).toReal(), 4.0);
  check.moveNext();
  EXPECT_EQ(check.field(0).toText(), "W2");
  EXPECT_EQ(check.field(2).toReal(), 0.0);  // never set: the column default, not null
  EXPECT_TRUE(check.field(3).isNull());
  // A read-only row set cannot be changed.
  EXPECT_THROW(check.setField("cWhCode", ado::Value::text("x")), ado::Error);
}

}  // namespace
}  // namespace modora

namespace modora {
namespace {

// Super-journals of failed commits are removed when the store is opened, but
// never one that a commit under way, or a journal to roll back, still needs.
TEST(EmbeddedStore, OpeningRemovesOnlyOrphanSuperJournals) {
  // Each case writes a super-journal next to klsystem.db, optionally naming the account database's
  // journal and backdated by ageSeconds. It then opens the store and checks whether the file was
  // removed.
  struct Case {
    const char* name;
    bool listsChild;   // names KLDATA_001_2005's journal as a child
    bool childLocked;  // another connection holds that file for writing
    int ageSeconds;    // how long ago the super-journal was written
    bool removed;
  } const cases[] = {
      {"its journals are gone", true, false, 0, true},
      {"a commit is under way", true, true, 3600, false},
      {"empty and old", false, false, 3600, true},
      {"empty and just created", false, false, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestStore store({"KLDATA_001_2005"});
    const QString account = store.file("KLDATA_001_2005.db");
    ado::Connection writer;
    writer.open(store.connectionText("KLDATA_001_2005"));
    // An open write transaction keeps the account database's journal in use, which stands for a
    // commit still under way.
    if (k.childLocked) {
      writer.beginTrans();
      writer.execute("insert AccInformation(cSysID,cName,cValue) values('GL','x','y')");
    }
    const QString mj = store.file("klsystem.db-mj1A2B3C9D4");
    QFile f(mj);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The body is a NUL-terminated child journal path; without a child the file stays empty.
    if (k.listsChild) f.write(QFile::encodeName(account + "-journal") + '\0');
    f.flush();
    // Backdating lets the age rule show: empty and an hour old is removed, empty and brand new is
    // kept.
    f.setFileTime(QDateTime::currentDateTime().addSecs(-k.ageSeconds),
                  QFileDevice::FileModificationTime);
    f.close();
    ado::Connection c;
    // Opening a new connection is what runs the cleanup.
    c.open(store.connectionText());
    EXPECT_EQ(!QFileInfo::exists(mj), k.removed);
    // The writer rolls back only after the check, so its lock lasts through the opening.
    if (k.childLocked) writer.rollbackTrans();
  }
}

}  // namespace
}  // namespace modora
