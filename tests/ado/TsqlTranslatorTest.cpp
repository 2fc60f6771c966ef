// The T-SQL the component sends, and what the embedded store makes of it.
#include <gtest/gtest.h>

#include <modora/ado/Error.h>

#include "ado/TsqlTranslator.h"
#include "support/QtPrinters.h"

namespace modora::ado::tsql {
namespace {

// Databases map to their lower-case names; the current database is kldata_001_2005.
class FakeResolver : public SchemaResolver {
 public:
  // Lower-cases every database name it is asked about, so KLDATA_001_2005 and klsystem appear
  // lower-case as the schema part of translated names.
  QString schemaFor(const QString& db) override { return db.toLower(); }
  // Unqualified tables are resolved to this schema, which is why the corpus expects
  // "cur"."gl_mend" for a bare gl_mend.
  QString currentSchema() override { return QStringLiteral("cur"); }
};

// Runs the whole pipeline: tokenize, split into statements, classify each, and translate only
// those classified as Sql. Other kinds are shown as <kind name>, so "use KLDATA_001_2005" becomes
// "<1 KLDATA_001_2005>" and an if exists guard becomes "<3 >" with an empty name. Results are
// joined with " | ", one piece per statement. Any Error thrown on the way reaches the caller, and
// the refusal test relies on that.
QString Tr(const QString& sql) {
  FakeResolver r;
  const auto statements = SplitStatements(Tokenize(sql));
  QStringList out;
  for (const auto& s : statements) {
    const Classified c = Classify(s);
    // Translate is called here without the third argument; the rowid test passes true.
    if (c.kind == StatementKind::Sql) out << Translate(s, r).sql;
    else out << QStringLiteral("<%1 %2>").arg(static_cast<int>(c.kind)).arg(c.name);
  }
  return out.join(QStringLiteral(" | "));
}

// One corpus row: the T-SQL text fed to Tr, and the exact text Tr must return, blanks included.
struct Case {
  const char* tsql;
  const char* sqlite;
};

class TranslateTable : public ::testing::TestWithParam<Case> {};

// The comparison is exact, so doubled blanks and the case of keywords and names in the input must
// survive translation.
TEST_P(TranslateTable, GivesSqlite) {
  EXPECT_EQ(Tr(QString::fromUtf8(GetParam().tsql)), QString::fromUtf8(GetParam().sqlite));
}

// Across the corpus, TOP n is removed and LIMIT n is appended at the end of the SELECT it belongs
// to, inside the parentheses for a subquery. Both db..table and db.dbo.table become
// "schema"."table", and brackets turn into double quotes. ISNULL becomes ifnull, CAST to datetime
// becomes mssql_datetime, and N'' loses its N. A missing FROM after DELETE or INTO after INSERT is
// added, and SELECT INTO becomes CREATE TABLE AS.
INSTANTIATE_TEST_SUITE_P(
    Corpus, TranslateTable,
    ::testing::Values(
        // three-part names, top, doubled blanks kept
        Case{"select top 1 cAcc_Name,iYear,iMonth,cEntType from klsystem..UA_Account where cAcc_Id='001'",
             "select cAcc_Name,iYear,iMonth,cEntType from \"klsystem\".\"UA_Account\" where cAcc_Id='001' LIMIT 1"},
        Case{"Select  cSub_Id,cSub_Name from klsystem..UA_SubSys where  ntype=64  and (CHARINDEX('ENT',cEntType )>0 or cEntType is null) ORDER BY iorder asc",
             "Select  cSub_Id,cSub_Name from \"klsystem\".\"UA_SubSys\" where  ntype=64  and (CHARINDEX('ENT',cEntType )>0 or cEntType is null) ORDER BY iorder asc"},
        Case{"select max(iperiod)  from KLDATA_001_2005..gl_mend where bflag_PU='1'",
             "select max(iperiod)  from \"kldata_001_2005\".\"gl_mend\" where bflag_PU='1'"},
        Case{"select top 1 * from  tempdb..[WSsp_SysStart_Constrain]",
             "select * from  \"tempdb\".\"WSsp_SysStart_Constrain\" LIMIT 1"},
        Case{"select * from klsystem.dbo.UA_User", "select * from \"klsystem\".\"UA_User\""},
        // unqualified tables belong to the current database
        Case{"update gl_mend set bflag=1 where iperiod<3",
             "update \"cur\".\"gl_mend\" set bflag=1 where iperiod<3"},
        Case{"Select iPeriod  From Gl_mend where bFlag_IA=1 Order By iPeriod desc",
             "Select iPeriod  From \"cur\".\"Gl_mend\" where bFlag_IA=1 Order By iPeriod desc"},
        Case{"select a.x from t1 a, t2 b where a.id=b.id",
             "select a.x from \"cur\".\"t1\" a, \"cur\".\"t2\" b where a.id=b.id"},
        // several statements in one text, no separator
        Case{" Update Accinformation Set cValue='True' where csysid='GL' and cName='bMakShtCtl' Update Accinformation Set cValue='False' where csysid='GL' and cName='bProofVert'",
             "Update \"cur\".\"Accinformation\" Set cValue='True' where csysid='GL' and cName='bMakShtCtl' | Update \"cur\".\"Accinformation\" Set cValue='False' where csysid='GL' and cName='bProofVert'"},
        Case{"update KLDATA_001_2005..Accinformation set cvalue='2005-03-01' where cname='dSANatureDate' and cSysID='SA' update KLDATA_001_2005..Accinformation set cvalue='2005-02-26' where cname='dStartDate' and cSysID='SA'",
             "update \"kldata_001_2005\".\"Accinformation\" set cvalue='2005-03-01' where cname='dSANatureDate' and cSysID='SA' | update \"kldata_001_2005\".\"Accinformation\" set cvalue='2005-02-26' where cname='dStartDate' and cSysID='SA'"},
        // DELETE without FROM, INSERT without INTO
        Case{"delete klsystem..ua_account_sub where iYear='9999' and cAcc_Id='003' and cSub_Id='PU'",
             "delete FROM \"klsystem\".\"ua_account_sub\" where iYear='9999' and cAcc_Id='003' and cSub_Id='PU'"},
        Case{"INSERT klsystem..ua_account_sub(cAcc_Id,iYear) VALUES('003',2005)",
             "INSERT INTO \"klsystem\".\"ua_account_sub\"(cAcc_Id,iYear) VALUES('003',2005)"},
        Case{"Delete From ST_TotalAccount", "Delete From \"cur\".\"ST_TotalAccount\""},
        // ISNULL, CAST, brackets, N'' strings, '33'AND without a blank
        Case{"Select Isnull(cValue,'') From AccInformation Where cSysID='IA' And cName='dIAStartDate'",
             "Select ifnull(cValue,'') From \"cur\".\"AccInformation\" Where cSysID='IA' And cName='dIAStartDate'"},
        Case{"select CAST(0 AS FLOAT) AS f, CAST('2005-3-1' AS datetime) AS d",
             "select CAST(0 AS FLOAT) AS f, mssql_datetime('2005-3-1') AS d"},
        Case{"select * from RdRecord Rd left Join RdRecords RDs on Rd.[ID]=Rds.[ID] Where cVouchType<>'33'AND x=N'中'",
             "select * from \"cur\".\"RdRecord\" Rd left Join \"cur\".\"RdRecords\" RDs on Rd.\"ID\"=Rds.\"ID\" Where cVouchType<>'33'AND x='中'"},
        // SELECT ... INTO tempdb table
        Case{" SELECT cWhCode,iBeginQuantity AS iQuantity INTO tempdb..TempCurrentStock From ST_TotalAccount  Where iMonth=3",
             "CREATE TABLE \"tempdb\".\"TempCurrentStock\" AS SELECT cWhCode,iBeginQuantity AS iQuantity From \"cur\".\"ST_TotalAccount\"  Where iMonth=3"},
        Case{"INSERT INTO tempdb..TempCurrentStock(cWhCode,iQuantity) SELECT cWhCode, iQuantity FROM RdRecord",
             "INSERT INTO \"tempdb\".\"TempCurrentStock\"(cWhCode,iQuantity) SELECT cWhCode, iQuantity FROM \"cur\".\"RdRecord\""},
        Case{"Drop Table tempdb..TempCurrentStock", "Drop Table \"tempdb\".\"TempCurrentStock\""},
        // subqueries and unions keep their own FROM lists
        Case{"Select 3,cwhcode  FRom( Select A.x From IA_Subsidiary Left Join Inventory on IA_SubSidiary.c=inventory.c Union All Select y From RdRecord Rd) A Group By A.cWhCode",
             "Select 3,cwhcode  FRom( Select A.x From \"cur\".\"IA_Subsidiary\" Left Join \"cur\".\"Inventory\" on IA_SubSidiary.c=inventory.c Union All Select y From \"cur\".\"RdRecord\" Rd) A Group By A.cWhCode"},
        Case{"INSERT INTO ST_TotalAccount (a,b)SELECT ST.a , ST.b FROM ST_TotalAccount AS ST WHERE ST.iMonth= 3",
             "INSERT INTO \"cur\".\"ST_TotalAccount\" (a,b)SELECT ST.a , ST.b FROM \"cur\".\"ST_TotalAccount\" AS ST WHERE ST.iMonth= 3"},
        Case{"select distinct(iyear)  from klsystem..UA_period where cAcc_Id='001' and bIsdelete='0' and iyear>2005",
             "select distinct(iyear)  from \"klsystem\".\"UA_period\" where cAcc_Id='001' and bIsdelete='0' and iyear>2005"},
        Case{"select x from (select top 2 x from t order by x) s",
             "select x from (select x from \"cur\".\"t\" order by x LIMIT 2) s"},
        // statements that are not plain SQL
        Case{"use KLDATA_001_2005", "<1 KLDATA_001_2005>"},
        Case{"EXECUTE Exec_sp_SysStart_HadData 'GL','PC_sp_SysStart_HadData'", "<2 Exec_sp_SysStart_HadData>"},
        Case{"if exists (select * from tempdb..sysobjects where name= 'T' and type='U') drop table tempdb..[T]",
             "<3 > | drop table \"tempdb\".\"T\""},
        Case{"Use Klsystem; select 1", "<1 Klsystem> | select 1"},
        Case{"-- comment only\nselect 1 /* note */", "select 1"},
        // the connection's number, SQL Server's @@SPID
        Case{"select @@SPID", "select modora_spid()"},
        Case{"select @@spid as n", "select modora_spid() as n"},
        // what an administrator asks a store first
        Case{"select @@version", "select ('Modora embedded store, SQLite '||sqlite_version())"}));

// Inside brackets ]] stands for one ], and a double quote in the name is doubled in the output. So
// [a"b]]c] becomes "a""b]c", and the name cannot end the quoted identifier early.
TEST(Translate, QuotesHostileNames) {
  EXPECT_EQ(Tr("select * from tempdb..[a\"b]]c]"), "select * from \"tempdb\".\"a\"\"b]c\"");
}

// Arguments of EXECUTE are read as literal values, not SQL: an unquoted 3 comes back as an
// Integer, and the doubled quote in 'W''X' collapses to W'X.
TEST(Translate, ExecArgumentsAreLiterals) {
  // The commas and the doubled quote in the arguments must not make SplitStatements produce more
  // than one statement.
  const auto s = SplitStatements(Tokenize("EXECUTE Exec_sp_SysStart_Constrain 'PU',3,'2005-02-26','2005-03-25','W''X'"));
  ASSERT_EQ(s.size(), 1u);
  const Classified c = Classify(s[0]);
  ASSERT_EQ(c.args.size(), 5u);
  EXPECT_EQ(c.args[0].toText(), "PU");
  EXPECT_EQ(c.args[1].type(), Value::Type::Integer);
  EXPECT_EQ(c.args[1].toInt(), 3);
  EXPECT_EQ(c.args[4].toText(), "W'X");
}

// Each text must raise Error with kCommandError and a non-empty description. A text that Tr
// returns for is reported with ADD_FAILURE, and the loop goes on. The corpus accepts if exists
// followed by a statement, while this list refuses a plain if condition, exec with named @
// arguments and four-part names.
TEST(Translate, RefusesWhatItCannotRunFaithfully) {
  const char* const refused[] = {
      "select @x",                  // variables
      "select @@ERROR",             // system variables other than @@SPID
      "select * from #tmp",         // #temporary tables
      "select top 10 percent * from t",
      "while 1=1 select 1",
      "declare @a int",
      "exec p @a=1",
      "select 'unterminated",
      "select * from [unterminated",
      "select 1 /* unterminated",
      "if 1=1 select 1",
      "select * from a.b.c.d",
  };
  for (const char* sql : refused) {
    try {
      Tr(QString::fromUtf8(sql));
      ADD_FAILURE() << "accepted: " << sql;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), Error::kCommandError) << sql;
      EXPECT_FALSE(e.description().isEmpty());
    }
  }
}

// With true as the third argument, the translation puts the table's rowid, aliased __modora_rowid,
// in front of the select list. It also reports the quoted table name in targetTable.
TEST(Translate, ChangeableRowSetSelectsRowid) {
  FakeResolver r;
  const auto s = SplitStatements(Tokenize("SELECT * FROM ST_TotalAccount WHERE  iMonth  =3"));
  const Translation t = Translate(s[0], r, true);
  EXPECT_EQ(t.sql, "SELECT \"cur\".\"ST_TotalAccount\".rowid AS __modora_rowid, * FROM \"cur\".\"ST_TotalAccount\" WHERE  iMonth  =3");
  EXPECT_EQ(t.targetTable, "\"cur\".\"ST_TotalAccount\"");
}

}  // namespace
}  // namespace modora::ado::tsql
