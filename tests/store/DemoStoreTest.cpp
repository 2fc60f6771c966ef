/*
 * Checks the demo store that store::CreateDemoStore writes. A fixture builds one store for the
 * whole suite, and each of its tests queries that store through its own ado::Connection opened on
 * KLSystem. Each test compares the text returned by test::Answer with a fixed expected string. The
 * other tests build stores in their own temporary folders. They check that the statement list
 * alone rebuilds the same digest and that building twice gives equal stores. They also check that
 * missing folders are made, that folders holding a demo database are refused, that StoreSummary
 * reports the content, and that the committed SQL Server script equals the generator's output.
 */
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/EmbeddedStore.h>
#include <modora/ado/Error.h>
#include <modora/store/DemoStore.h>
#include <modora/store/StoreSummary.h>

#include "store/StoreDigest.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

using namespace modora;
using modora::test::Answer;

namespace {

// Every test of this fixture sees the same store, so anything one test writes into it is still
// there for the tests after it.
class DemoStoreContent : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The store lives in a temporary folder held by
  // the static dir_.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<test::TempDir>();
    store::CreateDemoStore(dir_->path());
  }
  // Destroys the folder object after the last test of the suite has run.
  static void TearDownTestSuite() { dir_.reset(); }

  // Each test gets a new fixture and so a new connection, started in KLSystem. A "use" issued by
  // one test therefore does not carry into the next.
  void SetUp() override { c_.open(ado::ConnectionText::embedded(dir_->path(), QStringLiteral("KLSystem"))); }

  // Static, so SetUpTestSuite and every test instance reach the same folder.
  static std::unique_ptr<test::TempDir> dir_;
  ado::Connection c_;
};
std::unique_ptr<test::TempDir> DemoStoreContent::dir_;

// One expected answer. what labels a failure, and sql is run exactly as written. expected is
// compared as text in the form the table below uses, with columns joined by '|' and rows by ','.
struct Fact {
  const char* what;
  const char* sql;
  const char* expected;
};

// What the console, the conversion and the other parts' tests rely on.
const Fact kFacts[] = {
    {"users", "select cUser_Id,cUser_Name from klsystem..UA_User order by cUser_Id", "admin|系统管理员,demo|演示用户"},
    {"every rule code is in the catalogue, of kind 64",
     "select count(*) from klsystem..UA_SubSys where ntype=64 and cSub_Id in ('PP','PU','SA','AR','AP','IA','ST',"
     "'NB','PM','CA','WA','FA','GS','GL','GF','SG','CR','GR','QM','PS','DA','CM','RT','WM','TM','MC','HT','PF','DM',"
     "'TR','OM','MO','MP','MQ','EC','FC','CP','HM','EX','BO','HB','AS','FD','WH')",
     "44"},
    {"nothing else in the catalogue", "select count(*) from klsystem..UA_SubSys", "44"},
    {"the general ledger comes first", "select top 1 cSub_Id from klsystem..UA_SubSys order by iorder", "GL"},
    {"display names",
     "select cSub_Id,cSub_Name from klsystem..UA_SubSys where cSub_Id in ('GL','GF','AR','AP','FA','WA','NB','PU',"
     "'SA','ST','IA') order by iorder",
     "GL|总账,GF|集团总账,AR|应收,AP|应付,FA|固定资产,WA|工资管理,NB|网上银行,PU|采购管理,SA|销售管理,ST|库存管理,"
     "IA|存货核算"},
    {"group-only subsystems", "select cSub_Id from klsystem..UA_SubSys where cEntType='GRP' order by cSub_Id", "CR,GF"},
    {"enterprise-only subsystems", "select cSub_Id from klsystem..UA_SubSys where cEntType='ENT'", "GR"},
    {"subsystems of every edition", "select cSub_Id from klsystem..UA_SubSys where cEntType is null order by cSub_Id",
     "AS,WH"},
    {"the enterprise edition's list",
     "select count(*) from klsystem..UA_SubSys where  ntype=64  and (CHARINDEX('ENT',cEntType )>0 or cEntType is null)",
     "42"},
    {"the group edition's list",
     "select count(*) from klsystem..UA_SubSys where  ntype=64  and (CHARINDEX('GRP',cEntType )>0 or cEntType is null)",
     "43"},
    {"account sets",
     "select cAcc_Id,cAcc_Name,iYear,iMonth,cEntType,cIsCompanyVer from klsystem..UA_Account order by cAcc_Id",
     "001|演示企业|2005|1|ENT|0,002|集团公司|2005|1|GRP|1,003|存货单位|2005|1|ENT|0"},
    {"periods per account set",
     "select cAcc_Id,iYear,count(*) from klsystem..UA_period where bIsDelete='0' group by cAcc_Id,iYear "
     "order by cAcc_Id,iYear",
     "001|2005|12,001|2006|12,002|2005|12,003|2005|12"},
    {"no deleted periods", "select count(*) from klsystem..UA_period where bIsDelete<>0", "0"},
    {"001's period 1 of 2005 ends on the 25th",
     "select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and iID=1 and iyear=2005",
     "2005-01-01|2005-01-25"},
    {"001's period 3 of 2005 begins on 26 February",
     "select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and iID=3 and iyear=2005",
     "2005-02-26|2005-03-25"},
    {"001's period 12 of 2005 ends with the year",
     "select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and iID=12 and iyear=2005",
     "2005-11-26|2005-12-31"},
    {"1 March 2005 lies in 001's period 3",
     "select iyear,iid  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and dbegin<='2005-03-01' and "
     "dend>='2005-03-01'",
     "2005|3"},
    {"001's 2006 has calendar months",
     "select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and iID=2 and iyear=2006",
     "2006-02-01|2006-02-28"},
    {"002 has calendar months",
     "select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='002' and bIsdelete='0' and iID=3 and iyear=2005",
     "2005-03-01|2005-03-31"},
    {"start rows",
     "select cAcc_Id,cSub_Id,dSubSysUsed,dSubOriDate,cUser_Id from klsystem..UA_Account_sub where iYear=9999 "
     "order by cAcc_Id,cSub_Id",
     "001|FA|2005-01-01|2005-01-01|admin,001|GL|2005-01-01|2005-01-01|admin,002|GF|2005-01-01|2005-01-01|admin,"
     "003|GL|2005-01-01|2005-01-01|admin,003|IA|2005-01-01|2005-01-01|admin"},
    {"start-year rows", "select cAcc_Id,cSub_Id,iModiPeri from klsystem..UA_Account_sub where iYear=2005 "
                        "order by cAcc_Id,cSub_Id",
     "001|FA|0,001|GL|0,002|GF|0,003|GL|0,003|IA|0"},
    {"no running tasks", "select count(*) from klsystem..UA_task", "0"},

    {"001's ledger holds vouchers", "select count(*) from KLDATA_001_2005..GL_accvouch", "10"},
    {"001's ledger closed through period 1", "select max(iperiod)  from KLDATA_001_2005..gl_mend where bflag='1'", "1"},
    {"001's fixed assets marked closed before their start",
     "select iPeriod from KLDATA_001_2005..gl_mend where bflag_FA=1", "0"},
    {"001 has nothing else closed",
     "select count(*) from KLDATA_001_2005..gl_mend where bflag_AR=1 or bflag_AP=1 or bflag_SA=1 or bflag_PU=1 or "
     "bflag_ST=1 or bflag_IA=1",
     "0"},
    {"001's 2006 is open", "select count(*),sum(bflag) from KLDATA_001_2006..gl_mend", "13|0"},
    {"001's fixed assets hold no data", "select count(*) from KLDATA_001_2005..fa_Cards", "0"},
    {"data version", " select cvalue from KLDATA_001_2006..accinformation where csysid='aa' and cid='99'", "8.61"},
    {"the ledger's start dates",
     "select cName,cValue from KLDATA_001_2005..Accinformation where cSysID='GL' and cName like 'dGL%' order by cName",
     "dGLFirstDate|2005-01-01,dGLStartDate|2005-01-01,dGLStartDatePeriod|2005-01-01"},
    {"the ledger's start defaults",
     "select cName,cValue from KLDATA_001_2005..Accinformation where (csysid='GL' and cName in ('bMakShtCtl',"
     "'bProofVert')) or (csysid='AA' and cName='iCtlStlCust') order by cName",
     "bMakShtCtl|True,bProofVert|False,iCtlStlCust|True"},
    {"the year-end carry-over kept the starts in 2006",
     "select cValue from KLDATA_001_2006..Accinformation where cSysID='FA' and cName='dFAPeriodDate'", "2005-01-01"},
    {"receivables not started", "select cValue from KLDATA_001_2005..Accinformation where cSysID='AR' and "
                                "cName='dARStartDate'",
     ""},
    {"the hm/bjz parameter", "select cValue from KLDATA_001_2005..accinformation where csysid='hm' and cname='bjz'",
     "true"},

    {"002 lists a company", "select count(*) from KLDATA_002_2005..company", "1"},
    {"002's group ledger writes the ledger's parameters",
     "select cValue from KLDATA_002_2005..Accinformation where cSysID='GL' and cName='dGLStartDatePeriod'",
     "2005-01-01"},
    {"002's group ledger marked period 0", "select iPeriod from KLDATA_002_2005..gl_mend where bflag=1", "0"},
    {"002's group ledger holds no data", "select count(*) from KLDATA_002_2005..GL_accvouch", "0"},

    {"003's opening bookkeeping done", "SELECT bflag_IA FROM KLDATA_003_2005..GL_mend WHERE iperiod=0", "1"},
    {"003 closed through period 3",
     "Select iPeriod  From KLDATA_003_2005..Gl_mend where bFlag_IA=1 Order By iPeriod desc", "3,2,1,0"},
    {"003's inventory start date",
     "Select Isnull(cValue,'') From KLDATA_003_2005..AccInformation Where cSysID='IA' And cName='dIAStartDate'",
     "2005-01-01"},
    {"003's inventory accounting in use this year",
     "select top 1 imodiperi,dSubSysUsed from klsystem..UA_Account_sub where cSub_Id='IA' and iyear='2005' and "
     "cAcc_Id='003'",
     "0|"},
    {"003 has no supply chain started",
     "select count(*) from klsystem..UA_Account_sub where cAcc_Id='003' and cSub_Id in ('GX','PU','SA','ST','AR',"
     "'AP','RP')",
     "0"},
    {"003 keeps the parameters the conversion writes",
     "select count(*) from KLDATA_003_2005..AccInformation where cValue='' and ((cSysID='PU' and "
     "cName='dPUStartDate') or (cSysID='SA' and cName='dSaleStartDate') or (cSysID='ST' and cName='dSTStartDate') or "
     "(cSysID='AP' and cName='dAPStartDate') or (cSysID='AR' and cName='dARStartDate') or (cSysID='GX' and "
     "cName='dGXStartDate'))",
     "6"},
    {"003's warehouses", "select count(*) from KLDATA_003_2005..Warehouse", "5"},
    {"003's items", "select count(*) from KLDATA_003_2005..Inventory", "200"},
    {"003's rates: none, zero and real second units",
     "select count(distinct isnull(iInvExchRate,-1)) from KLDATA_003_2005..Inventory where isnull(iInvExchRate,-1) "
     "in (-1,0,12)",
     "3"},
    {"003's document lines", "select count(*) from KLDATA_003_2005..RdRecords", "3000"},
    {"every line has its header",
     "select count(*) from KLDATA_003_2005..RdRecords where ID not in (select ID from KLDATA_003_2005..RdRecord)", "0"},
    {"document kinds",
     "select distinct cVouchType,bRdFlag from KLDATA_003_2005..RdRecord order by cVouchType",
     "01|1,10|1,11|0,32|0,34|0"},
    {"opening-type issues not yet booked",
     "select count(*) from KLDATA_003_2005..RdRecord where cVouchType='34' and bRdFlag=0 and isnull(cAccounter,'')=''",
     "3"},
    {"the closed months are booked",
     "select count(*) from KLDATA_003_2005..RdRecord where cVouchType<>'34' and dDate<'2005-04-01' and "
     "isnull(cAccounter,'')=''",
     "0"},
    {"later months are not all booked",
     "select (case when count(*)>0 then 'yes' else 'no' end) from KLDATA_003_2005..RdRecord where "
     "isnull(cAccounter,'')='' and dDate>='2005-04-01'",
     "yes"},
    {"documents lie in January to June",
     "select count(*) from KLDATA_003_2005..RdRecord where dDate<'2005-01-01' or dDate>='2005-07-01'", "0"},
    {"documents up to June",
     "select (case when count(*)>0 then 'yes' else 'no' end) from KLDATA_003_2005..RdRecord where dDate>='2005-06-01'",
     "yes"},
    {"free attributes NULL, empty and valued on lines",
     "select count(distinct case when cFree1 is null then 'n' when cFree1='' then 'e' else 'v' end) from "
     "KLDATA_003_2005..RdRecords",
     "3"},
    {"free attributes NULL, empty and valued in the openings",
     "select count(distinct case when cFree2 is null then 'n' when cFree2='' then 'e' else 'v' end) from "
     "KLDATA_003_2005..IA_Subsidiary where cVouType='34'",
     "3"},
    {"some lines carry batches",
     "select (case when count(*)>0 then 'yes' else 'no' end) from KLDATA_003_2005..RdRecords where cBatch is not null",
     "yes"},
    {"opening entries in every warehouse",
     "select count(distinct cWhCode) from KLDATA_003_2005..IA_Subsidiary where cVouType='34'", "5"},
    {"some items have documents but no opening",
     "select (case when count(*)>0 then 'yes' else 'no' end) from KLDATA_003_2005..RdRecords where cInvCode not in "
     "(select cInvCode from KLDATA_003_2005..IA_Subsidiary where cVouType='34')",
     "yes"},
};

// Goes through every fact inside one test, and the trace names the fact in any failure message.
TEST_F(DemoStoreContent, HoldsTheFixedContent) {
  for (const Fact& f : kFacts) {
    SCOPED_TRACE(f.what);
    // A query that throws ado::Error is recorded as a failure of that fact, and the loop moves on
    // to the next fact instead of ending the test.
    try {
      EXPECT_EQ(Answer(c_, QString::fromUtf8(f.sql)), QString::fromUtf8(f.expected));
    } catch (const ado::Error& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Every account database carries the start parameters of every catalogue code,
// so that the console's updates always find their row.
TEST_F(DemoStoreContent, EveryAccountDatabaseHasTheStartParameterRows) {
  // code is the catalogue code and sysId the cSysID its parameters are stored under (GF's rows sit
  // under GL). names holds the three cName values, already quoted for the IN list.
  struct Case {
    const char* code;
    const char* sysId;
    const char* names;
  };
  const Case cases[] = {
      {"SA", "SA", "'dSaleStartDate','dSANatureDate','dStartDate'"},
      {"IA", "IA", "'dIAStartDate','dStartDate','dIAFirstDate'"},
      {"CA", "CA", "'dStartDate','dCAStartDate','dCAFirstDate'"},
      {"GF", "GL", "'dGLStartDatePeriod','dGLStartDate','dGLFirstDate'"},
      {"NB", "NB", "'dNBStartDatePeriod','dNBStartDate','dNBFirstDate'"},
      {"QM", "QM", "'dQMPeriodDate','dQMNatureDate','dQMFirstDate'"},
      {"AS", "AS", "'dASPeriodDate','dASNatureDate','dASFirstDate'"},
  };
  // Covers every demo database except the system database, klsystem.
  for (const QString& db : store::DemoDatabases()) {
    if (db == QLatin1String("klsystem")) continue;
    for (const Case& k : cases) {
      SCOPED_TRACE((db + QLatin1Char(' ') + QLatin1String(k.code)).toStdString());
      // The %3 placeholder takes the whole quoted list, so each case asks for all three names at
      // once and expects a count of 3.
      EXPECT_EQ(Answer(c_, QStringLiteral("select count(*) from %1..AccInformation where cSysID='%2' and cName in (%3)")
                                .arg(db, QLatin1String(k.sysId), QLatin1String(k.names))),
                "3");
    }
  }
}

TEST_F(DemoStoreContent, StoredProceduresAnswerForTheDemoStarts) {
  // database is where the call runs, and call is the procedure with its arguments. verdict is the
  // value expected in the first row the procedure leaves in its tempdb table.
  struct Case {
    const char* database;
    const char* call;
    const char* verdict;
  };
  const Case cases[] = {
      {"KLDATA_001_2005", "Exec_sp_SysStart_HadData 'GL','WS_HadData'", "1"},
      {"KLDATA_001_2005", "Exec_sp_SysStart_HadData 'FA','WS_HadData'", "0"},
      {"KLDATA_001_2006", "Exec_sp_SysStart_HadData 'GL','WS_HadData'", "0"},
      {"KLDATA_002_2005", "Exec_sp_SysStart_HadData 'GF','WS_HadData'", "0"},
      {"KLDATA_003_2005", "Exec_sp_SysStart_HadData 'IA','WS_HadData'", "1"},
      {"KLDATA_001_2005", "Exec_sp_SysStart_Constrain 'AR',3,'2005-02-26','2005-03-25','WS_Constrain'", "0"},
      // 003's unbooked opening-type issues of 1 January hold stock back.
      {"KLDATA_003_2005", "Exec_sp_SysStart_Constrain 'ST',4,'2005-04-01','2005-04-30','WS_Constrain'", "1"},
      {"KLDATA_003_2005", "Exec_sp_SysStart_Constrain 'ST',1,'2005-01-01','2005-01-31','WS_Constrain'", "0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.call);
    // The last quoted argument names the tempdb table that receives the answer. Splitting
    // "Exec_sp_SysStart_HadData 'GL','WS_HadData'" at quotes gives "Exec_sp_SysStart_HadData ",
    // "GL", ",", "WS_HadData" and an empty last piece, so the piece second from the end is
    // WS_HadData.
    const QString table = QString::fromLatin1(k.call).section(QLatin1Char('\''), -2, -2);
    // Switches the connection's current database before the call, so the procedure runs against
    // that account set and year. The next case switches again.
    c_.execute(QStringLiteral("use ") + QLatin1String(k.database));
    c_.execute(QStringLiteral("EXECUTE ") + QLatin1String(k.call));
    // The table name is bracketed, and only the first row is read.
    EXPECT_EQ(Answer(c_, QStringLiteral("select top 1 * from  tempdb..[%1]").arg(table)), k.verdict);
  }
}

// The statements run one after another on a single connection build the same
// store: each group's "use" sends its rows to the right database.
TEST(DemoStatements, BuildTheDemoStoreOnOneConnection) {
  // created is built by CreateDemoStore. replayed starts from empty databases and receives only
  // DemoStatements, so equal digests show that the statement list alone reproduces the store.
  test::TempDir created, replayed;
  store::CreateDemoStore(created.path());
  // Creates each demo database empty before any statement runs: klsystem as the System kind, every
  // other one as Account.
  for (const QString& db : store::DemoDatabases())
    ado::EmbeddedStore::createDatabase(replayed.path(), db,
                                       db == QLatin1String("klsystem") ? ado::EmbeddedStore::Kind::System
                                                                       : ado::EmbeddedStore::Kind::Account);
  ado::Connection c;
  // One connection runs all the statements. It starts in KLSystem and changes database only
  // through the statements' own use lines.
  c.open(ado::ConnectionText::embedded(replayed.path(), QStringLiteral("KLSystem")));
  for (const QString& s : store::DemoStatements()) c.execute(s);
  // The connection is closed before the two folders are digested.
  c.close();
  EXPECT_EQ(test::StoreDigest(created.path()), test::StoreDigest(replayed.path()));
}

// Two builds in separate folders must give equal digests, so the stored content does not depend on
// where or when it was built.
TEST(DemoStore, IsTheSameEveryTime) {
  test::TempDir a, b;
  store::CreateDemoStore(a.path());
  store::CreateDemoStore(b.path());
  EXPECT_EQ(test::StoreDigest(a.path()), test::StoreDigest(b.path()));
}

TEST(DemoStore, CreatesAMissingFolder) {
  test::TempDir dir;
  // The nested folder does not exist yet, so CreateDemoStore has to make both levels.
  const QString nested = dir.file(QStringLiteral("stores/demo"));
  store::CreateDemoStore(nested);
  // Each database is expected as a file named after it with ".db" appended.
  for (const QString& db : store::DemoDatabases())
    EXPECT_TRUE(QFileInfo::exists(nested + QLatin1Char('/') + db + QStringLiteral(".db"))) << db.toStdString();
}

TEST(DemoStore, NeverOverwritesAStore) {
  test::TempDir dir;
  store::CreateDemoStore(dir.path());
  {
    ado::Connection c;
    c.open(ado::ConnectionText::embedded(dir.path(), QStringLiteral("KLSystem")));
    // Adds a third user to the demo's two (admin and demo), so the count of 3 below shows that the
    // first store survived.
    c.execute(QStringLiteral("insert klsystem..UA_User(cUser_Id,cUser_Name) values('kept','still here')"));
  }
  // The second call must throw. Reaching FAIL means it returned normally.
  try {
    store::CreateDemoStore(dir.path());
    FAIL() << "a second demo store was written over the first";
  } catch (const ado::Error& e) {
    // The error's description has to name klsystem.db, the file that already exists.
    EXPECT_TRUE(e.description().contains(QLatin1String("klsystem.db"))) << e.what();
  }
  ado::Connection c;
  c.open(ado::ConnectionText::embedded(dir.path(), QStringLiteral("KLSystem")));
  EXPECT_EQ(Answer(c, QStringLiteral("select count(*) from klsystem..UA_User")), "3");
}

// A folder that holds any database of the demo is refused before anything is
// created, and what was there stays untouched.
TEST(DemoStore, RefusesAFolderWithADemoDatabaseAndCreatesNothing) {
  test::TempDir dir;
  {
    // This name differs from the demo's KLDATA_002_2005 only in case, so the refusal below shows
    // that the existing-file check ignores case. The block closes the file before creation is
    // tried.
    QFile other(dir.file(QStringLiteral("kldata_002_2005.db")));  // another case than the demo's name
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not ours");
  }
  EXPECT_THROW(store::CreateDemoStore(dir.path()), ado::Error);
  // The folder must still hold only this one file, with its bytes unchanged, so nothing was
  // created before the refusal.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kldata_002_2005.db")});
  QFile other(dir.file(QStringLiteral("kldata_002_2005.db")));
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  EXPECT_EQ(other.readAll(), QByteArray("not ours"));
}

TEST(DemoStore, SummaryNamesAccountSetsStartsAndDocuments) {
  test::TempDir dir;
  store::CreateDemoStore(dir.path());
  // Removing 001's 2006 database makes the summary report it as missing while still listing
  // everything else.
  ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("KLDATA_001_2006.db"))));
  const QString summary = store::StoreSummary(dir.path());
  // Each part may appear anywhere in the summary. On failure the whole summary is printed with the
  // missing part.
  for (const char* part : {"001 演示企业, enterprise edition (ENT), years 2005, 2006", "started: FA 2005-01, GL 2005-01",
                           "002 集团公司, group edition (GRP), years 2005", "started: GF 2005-01",
                           "started: GL 2005-01, IA 2005-01", "KLDATA_001_2005: 0 documents, 0 document lines, 10 voucher lines",
                           "KLDATA_001_2006: missing", "3000 document lines"})
    EXPECT_TRUE(summary.contains(QString::fromUtf8(part))) << part << "\n" << summary.toStdString();
}

TEST(DemoStore, SummaryOfAFolderWithoutAStoreThrows) {
  test::TempDir dir;
  // An empty folder holds no store, so summarising it must throw.
  EXPECT_THROW(store::StoreSummary(dir.path()), ado::Error);
}

// schema/mssql/demo.sql is generated; it must not drift from the generator.
// MODORA_REGENERATE=1 rewrites it instead (see docs/store.md).
TEST(DemoScript, CommittedScriptMatchesTheGenerator) {
  // The environment variable takes precedence. The compile-time MODORA_STORE_TEST_SOURCE_DIR is
  // used only when the variable is unset or empty.
  QByteArray source = qgetenv("MODORA_SOURCE_DIR");
  if (source.isEmpty()) source = MODORA_STORE_TEST_SOURCE_DIR;
  const QString path = QString::fromLocal8Bit(source) + QStringLiteral("/schema/mssql/demo.sql");
  // The generator's text is compared as UTF-8 bytes, so any change in encoding or line endings
  // also counts as a difference.
  const QByteArray generated = store::DemoScriptForSqlServer().toUtf8();
  // With MODORA_REGENERATE=1 the file is overwritten with the generated bytes and the comparison
  // is skipped. The write must report every byte written.
  if (qgetenv("MODORA_REGENERATE") == "1") {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(out.write(generated), generated.size());
    return;
  }
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
  // The comparison covers the whole byte arrays in one check, so a mismatch prints only the
  // regenerate hint, not the lines that differ.
  EXPECT_TRUE(in.readAll() == generated)
      << "schema/mssql/demo.sql differs from DemoScriptForSqlServer(); regenerate it with "
         "MODORA_REGENERATE=1 ctest --test-dir build -R DemoScript";
}

}  // namespace
