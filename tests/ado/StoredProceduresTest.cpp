// The account databases' procedures and their tempdb work tables.
#include <gtest/gtest.h>

#include <modora/ado/Error.h>

#include "support/QtPrinters.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using test::TestStore;

// The store holds only the account database, and "use" makes unqualified table and procedure names
// resolve there.
class Procedures : public ::testing::Test {
 protected:
  Procedures() : s_({"KLDATA_001_2005"}) { s_.exec("use KLDATA_001_2005"); }

  // Runs the procedure call, returns the work table's verdict and drops the table.
  QString verdict(const QString& call, const QString& table) {
    // verdict reads the first column of the work table's first row and then drops the table, so a
    // later call writing the same name starts from nothing.
    s_.exec(call);
    const QString v = s_.scalar(QStringLiteral("select top 1 * from  tempdb..[%1]").arg(table));
    s_.exec(QStringLiteral("if exists (select * from tempdb..sysobjects where name= '%1' and type='U') drop table tempdb..[%1]").arg(table));
    return v;
  }
  QString hadData(const char* code) {
    return verdict(QStringLiteral("EXECUTE Exec_sp_SysStart_HadData '%1','PC_sp_SysStart_HadData'").arg(code),
                   "PC_sp_SysStart_HadData");
  }
  QString constrain(const char* code) {
    return verdict(QStringLiteral("EXECUTE Exec_sp_SysStart_Constrain '%1',3,'2005-02-26','2005-03-25','PCsp_SysStart_Constrain'").arg(code),
                   "PCsp_SysStart_Constrain");
  }

  TestStore s_;
};

// On empty tables every code reports 0. A RdRecord row makes ST, PU and SA report 1, and a
// GL_accvouch row makes GL and lowercase "gf" report 1. IA stays 0 until IA_Subsidiary is dropped,
// then reports -1. The final count shows verdict dropped every work table.
TEST_F(Procedures, HadDataLooksAtEachSubsystemsTables) {
  for (const char* code : {"ST", "PU", "SA", "IA", "GL", "AR", "QM"}) EXPECT_EQ(hadData(code), "0") << code;
  s_.exec("insert into RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate) values(1,'W1',1,'01','2005-03-02')");
  s_.exec("insert into GL_accvouch(iperiod) values(1)");
  for (const char* code : {"ST", "PU", "SA", "GL", "gf"}) EXPECT_EQ(hadData(code), "1") << code;
  EXPECT_EQ(hadData("IA"), "0");
  s_.exec("drop table IA_Subsidiary");
  EXPECT_EQ(hadData("IA"), "-1");
  EXPECT_EQ(s_.scalar("select count(*) from tempdb..sysobjects"), "0");
}

// Only a row dated before 2005-02-26 with an empty or null cAccounter makes PU, SA and ST report
// 1. A booked row and a row on the first day do not, and the unpadded '2005-2-25' still compares
// as a date. GL ignores RdRecord, and dropping the tables gives -1.
TEST_F(Procedures, ConstrainRefusesUnbookedDocumentsBeforeThePeriod) {
  EXPECT_EQ(constrain("PU"), "0");
  s_.exec("insert into RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate,cAccounter) values(1,'W1',1,'01','2005-02-25','demo')");
  EXPECT_EQ(constrain("PU"), "0");  // booked
  s_.exec("insert into RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate,cAccounter) values(2,'W1',1,'01','2005-02-26','')");
  EXPECT_EQ(constrain("ST"), "0");  // not before the period's first day
  s_.exec("insert into RdRecord(ID,cWhCode,bRdFlag,cVouchType,dDate,cAccounter) values(3,'W1',0,'32','2005-2-25',null)");
  for (const char* code : {"PU", "SA", "ST"}) EXPECT_EQ(constrain(code), "1") << code;
  EXPECT_EQ(constrain("GL"), "0");
  s_.exec("drop table RdRecords drop table RdRecord");
  EXPECT_EQ(constrain("SA"), "-1");
}

TEST_F(Procedures, ClearCurrentStock) {
  s_.exec("insert into CurrentStock(cWhCode,cInvCode,iQuantity) values('W1','I1',3)");
  s_.exec("EXECUTE SP_ClearCurrentStock_ST");
  EXPECT_EQ(s_.scalar("select count(*) from CurrentStock"), "0");
}

// Once its ModoraProcedures row is deleted, a procedure counts as missing and raises 2812, like an
// unknown name or xp_cmdshell. Calling Constrain with too few arguments raises 201.
TEST_F(Procedures, AMissingProcedureIsSqlServersError2812) {
  s_.exec("delete ModoraProcedures where cName='Exec_sp_SysStart_HadData'");
  for (const char* call : {"EXECUTE Exec_sp_SysStart_HadData 'GL','T'", "EXECUTE sp_NoSuchThing", "EXEC dbo.xp_cmdshell 'dir'"}) {
    try {
      s_.exec(QString::fromUtf8(call));
      ADD_FAILURE() << call;
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.nativeError(), 2812) << e.what();
    }
  }
  try {
    s_.exec("EXECUTE Exec_sp_SysStart_Constrain 'PU',3");
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.nativeError(), 201) << e.what();
  }
}

// The name holds ']', ';', '--' and '"'. RdRecord must still exist and be empty, and tempdb must
// hold exactly one table under that whole name.
TEST_F(Procedures, WorkTableNamesCannotBreakOut) {
  const QString hostile = "x]; drop table RdRecord; --\"";
  s_.exec(QStringLiteral("EXECUTE Exec_sp_SysStart_HadData 'ST','%1'").arg(hostile));
  EXPECT_EQ(s_.scalar("select count(*) from RdRecord"), "0");
  EXPECT_EQ(s_.scalar("select name from tempdb..sysobjects"), hostile);
}

}  // namespace
}  // namespace modora
