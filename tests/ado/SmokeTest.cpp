/*
 * Creates one system and one account embedded database in a temporary directory, opens them
 * through the embedded connection text and runs SQL Server dialect statements against them. The
 * checks cover cross-database names, date formatting, multi-statement batches, a procedure that
 * writes a tempdb work table, and column metadata of an empty result. The whole body sits in one
 * try so that any ado::Error fails the test with its text, rather than ending it with an uncaught
 * exception.
 */
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/EmbeddedStore.h>
#include <modora/ado/Error.h>

#include "support/QtPrinters.h"
#include "support/TempDir.h"

using namespace modora;

TEST(Smoke, Basic) {
  test::TempDir dir;
  ado::EmbeddedStore::createDatabase(dir.path(), "klsystem", ado::EmbeddedStore::Kind::System);
  ado::EmbeddedStore::createDatabase(dir.path(), "KLDATA_001_2005", ado::EmbeddedStore::Kind::Account);
  ado::Connection c;
  // The name is given as "KLSystem" though created as "klsystem", so the lookup must ignore letter
  // case.
  c.open(ado::ConnectionText::embedded(dir.path(), "KLSystem"));
  try {
    c.execute("insert klsystem..UA_period(cAcc_Id,iYear,iID,dBegin,dEnd,bIsDelete) values('001',2005,3,'2005-2-26','2005-03-25',0)");
    auto rs = c.openRecordset("select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and iID=3 and iyear=2005");
    ASSERT_EQ(rs.recordCount(), 1);
    // The date inserted as '2005-2-26' reads back padded, as "2005-02-26".
    EXPECT_EQ(ado::Null2Str(rs.field(0)), "2005-02-26");
    // "DEND" finds the dEnd column, so field lookup by name ignores case.
    EXPECT_EQ(rs.field("DEND").canonicalDateTime(), "2005-03-25 00:00:00.000");
    rs = c.openRecordset("select iyear,iid  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and dbegin<='2005-02-26' and dend>='2005-02-26'");
    EXPECT_EQ(rs.recordCount(), 1);
    c.execute("use KLDATA_001_2005");
    // Two inserts in one batch, the second without "into"; max(iperiod) of 1 shows both ran.
    c.execute("insert into gl_mend(iPeriod,bflag) values(0,1) insert gl_mend(iPeriod,bflag) values(1,1)");
    rs = c.openRecordset("select max(iperiod)  from KLDATA_001_2005..gl_mend where bflag='1'");
    EXPECT_EQ(rs.field(0).toInt(), 1);
    c.execute("EXECUTE Exec_sp_SysStart_HadData 'IA','WS_sp_SysStart_HadData'");
    rs = c.openRecordset("select top 1 * from  tempdb..[WS_sp_SysStart_HadData]");
    EXPECT_EQ(rs.field("cRetValue").toInt(), 0);
    c.execute("if exists (select * from tempdb..sysobjects where name= 'WS_sp_SysStart_HadData' and type='U') drop table tempdb..[WS_sp_SysStart_HadData]");
    rs = c.openRecordset("select * from tempdb..sysobjects");
    // After the drop, tempdb holds no objects, so the procedure left nothing else behind.
    EXPECT_EQ(rs.recordCount(), 0);
    rs = c.openRecordset("select * from KLDATA_001_2005..gl_mend where 1=2");
    EXPECT_EQ(rs.fieldNames().first(), "iPeriod");
  } catch (const ado::Error& e) {
    FAIL() << e.what();
  }
}
