// The console's list on small stores: which subsystems are listed and in what
// order, each row's start state and colour, where and why the listing stops,
// the header line, the columns, the clear command, and the older build's
// combined supply-chain row.
#include <gtest/gtest.h>

#include <modora/ado/Error.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/console/SubsystemList.h>
#include <modora/entry/Session.h>

#include "support/ConsoleFixture.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

using test::ConsoleFixture;

// One row as "key|text|sub1|sub2|sub3|sub4|ticked or -|black, grey or mixed".
QStringList Dump(const MemoryListView& list) {
  QStringList out;
  for (const MemoryListView::Row& r : list.rows()) {
    // A row counts as one colour only when columns 1 to 4 all share column 0's colour; otherwise
    // it dumps as "mixed", so a single cell painted differently shows up in the diff.
    bool same = true;
    for (int c = 1; c <= 4; ++c) same = same && r.color[c] == r.color[0];
    // Grey and black get names; any other uniform colour is printed in hex, so an unexpected
    // colour still fails with a readable value.
    const QString color = !same                       ? QStringLiteral("mixed")
                          : r.color[0] == kColorGrey  ? QStringLiteral("grey")
                          : r.color[0] == kColorBlack ? QStringLiteral("black")
                                                      : QString::number(r.color[0], 16);
    // The text field holds the code and sub[1] the name, then sub[2] to sub[4] hold the start
    // period, the start date and the starter; the key is the code followed by "k".
    out << QStringList{r.key,
                       r.text,
                       r.sub[1],
                       r.sub[2],
                       r.sub[3],
                       r.sub[4],
                       r.checked ? "ticked" : "-",
                       color}
               .join('|');
  }
  return out;
}

// The full message key of the header line; HeaderLineOfTheAccountSet installs a template under it
// so the formatted caption can be compared.
const QString kHeaderKey = "Ledra.AA.SysStart.Starting_Account_YearMonth(Param3)";

// Each test starts from account set 001 (演示), which starts in month 1 of 2005 with edition ENT and
// has one calendar year whose database is seeded. It also has user admin, whose name is what the
// starter column shows.
class ListTest : public ::testing::Test {
 protected:
  ListTest() {
    f_.addAccount("001", "演示", 2005, 1, "ENT");
    f_.addCalendarYear("001", 2005);
    f_.seedAccountDatabase("KLDATA_001_2005");
    f_.exec("insert klsystem..UA_User(cUser_Id,cUser_Name) values('admin','系统管理员')");
    // The list query filters subsystems by this edition text, so it must match the account row's
    // ENT.
    f_.form().mAcc_Version = "ENT";
  }
  SubsystemList& list() { return f_.form().list(); }
  void refresh() { list().DataRefresh(lvw_); }

  ConsoleFixture f_;
  MemoryListView lvw_;
};

TEST_F(ListTest, ListsTheSubsystemsOfTheEditionInCatalogueOrder) {
  f_.addSubsystem("PU", "采购管理", {}, 4);
  f_.addSubsystem("GL", "总账", {}, 1);
  f_.addSubsystem("AR", "应收", "GRP,ENT", 2);
  f_.addSubsystem("FA", "固定资产", "GRP", 3);
  f_.addSubsystem("WA", "工资", "XENTX", 5);  // a plain substring test
  // Inserted by hand with ntype 0: the query keeps only ntype=64, so ZZ never appears.
  f_.exec("insert klsystem..UA_SubSys(cSub_Id,cSub_Name,ntype,iorder) values('ZZ','其他',0,0)");
  f_.services.log.clear();
  refresh();
  EXPECT_EQ(
      f_.services.log.matching("SrvCommon.OpenX(Select").value(0),
      "SrvCommon.OpenX(Select  cSub_Id,cSub_Name from klsystem..UA_SubSys where  ntype=64  and "
      "(CHARINDEX('ENT',cEntType )>0 or cEntType is null) ORDER BY iorder asc)");
  // Worked result: FA is dropped because CHARINDEX('ENT','GRP') is 0, WA stays because 'XENTX'
  // contains 'ENT', and the rest follow iorder 1, 2, 4, 5.
  EXPECT_EQ(Dump(lvw_), (QStringList{"GLk|GL|总账||||-|black", "ARk|AR|应收||||-|black",
                                     "PUk|PU|采购管理||||-|black", "WAk|WA|工资||||-|black"}));

  // An empty edition type: CHARINDEX of the empty text is 0, so only the
  // subsystems without an edition list remain.
  f_.form().mAcc_Version = "";
  refresh();
  EXPECT_EQ(Dump(lvw_), (QStringList{"GLk|GL|总账||||-|black", "PUk|PU|采购管理||||-|black"}));
}

TEST_F(ListTest, EachRowShowsItsStartRowAndColour) {
  f_.addSubsystem("GL", "总账", {}, 1);
  f_.addSubsystem("AR", "应收", {}, 2);
  f_.addSubsystem("AP", "应付", {}, 3);
  f_.addSubsystem("FA", "固定资产", {}, 4);
  f_.addSubsystem("WA", "工资", {}, 5);
  // The arguments are code, start date, registration date and user; the row shows the start date
  // cut to year-month and the second date whole.
  f_.start("001", "GL", "2005-01-01", "2005-01-03", "admin");
  f_.start("001", "AR", "", "2005-02-03", "admin");            // a start row without a start period
  f_.start("001", "FA", "2005-03-01", "2005-03-15", "ghost");  // a starter without a user row
  f_.start("001", "WA", "2005-02-01", "2005-02-01", "admin");
  f_.exec(
      "insert KLDATA_001_2005..WA_GZData(cPsn_Num,iMonth) values('001',2)");  // payroll holds data
  refresh();
  // AR's row without a start period lists as not started. FA's starter has no UA_User row, so the
  // starter column shows the Code_Not_Existed key instead of a name. WA is grey because its
  // payroll table holds a row; the other rows are black.
  EXPECT_EQ(
      Dump(lvw_),
      (QStringList{
          "GLk|GL|总账|2005-01|2005-01-03|系统管理员|ticked|black",
          "ARk|AR|应收||||-|black",
          "APk|AP|应付||||-|black",
          "FAk|FA|固定资产|2005-03|2005-03-15|Ledra.AA.SysStart.Code_Not_Existed|ticked|black",
          "WAk|WA|工资|2005-02|2005-02-01|系统管理员|ticked|grey",
      }));
  // The unknown starter is shown in its cell only and raises no message.
  EXPECT_TRUE(f_.shownMessages().isEmpty());

  // Refreshing again gives the same rows, not twice as many.
  refresh();
  EXPECT_EQ(lvw_.rowCount(), 5);
  const QStringList once = Dump(lvw_);
  refresh();
  EXPECT_EQ(Dump(lvw_), once);
}

TEST_F(ListTest, AnUndeterminedHadDataStopsTheListing) {
  f_.addSubsystem("GL", "总账", {}, 1);
  f_.addSubsystem("AR", "应收", {}, 2);
  f_.addSubsystem("AP", "应付", {}, 3);
  f_.start("001", "GL", "2005-01-01");
  f_.start("001", "AR", "2005-01-01");
  f_.exec("drop table KLDATA_001_2005..Ar_Detail");  // the procedure answers -1
  refresh();
  // GL and AR are filled, but AP is never added: the listing stops after the subsystem whose data
  // check gave -1, and then reports Judge_Inputed_Data.
  EXPECT_EQ(Dump(lvw_), (QStringList{"GLk|GL|总账|2005-01||系统管理员|ticked|black",
                                     "ARk|AR|应收|2005-01||系统管理员|ticked|black"}));
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.Judge_Inputed_Data"});
}

TEST_F(ListTest, AHadDataCheckWithoutTheRightSaysWhichRight) {
  f_.addSubsystem("GL", "总账", {}, 1);
  f_.start("001", "GL", "2005-01-01");
  // Every other statement runs normally; only the HadData EXECUTE fails, with native error 262.
  f_.services.sqlFault = [](const QString& sql) {
    if (sql.startsWith("EXECUTE Exec_sp_SysStart_HadData"))
      throw ado::Error(ado::Error::kCommandError,
                       "CREATE TABLE permission denied in database 'tempdb'.", 262);
  };
  refresh();
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.No_Tempdb_Right(Param0)"});
  // The right's message carries one value, the same "demo" the start-rule tests expect.
  EXPECT_EQ(f_.services.pub->formatRequests.back().second, QStringList{"demo"});
}

// The database service, failing the start-row query of one subsystem.
class FailingStartRow : public host::IClsCommon {
 public:
  // The marker matches only the start-row query of the one subsystem named by code.
  FailingStartRow(std::shared_ptr<host::IClsCommon> inner, QString code)
      : inner_(std::move(inner)), marker_("UA_Account_sub where cSub_Id='" + code + "'") {}
  void Init(const QString& text) override { inner_->Init(text); }
  bool Status() override { return inner_->Status(); }
  std::optional<ado::Recordset> OpenX(QString& sql) override {
    // The one-argument form fails by returning no recordset.
    if (sql.contains(marker_)) return std::nullopt;
    return inner_->OpenX(sql);
  }
  std::optional<ado::Recordset> OpenX(QString& sql, bool& ok, QString& error) override {
    if (sql.contains(marker_)) {
      // The reporting form fails with a timeout text, which the list shows as it stands.
      ok = false;
      error = "Timeout expired";
      return std::nullopt;
    }
    return inner_->OpenX(sql, ok, error);
  }
  // Every call other than the two OpenX forms passes straight to the wrapped service.
  bool AddInDiffDB(QString& record, QStringList& statements, QString& database,
                   const QString& table, QString& error) override {
    return inner_->AddInDiffDB(record, statements, database, table, error);
  }

 private:
  std::shared_ptr<host::IClsCommon> inner_;
  QString marker_;
};

TEST_F(ListTest, AFailingStartRowQueryStopsTheListingAtThatSubsystem) {
  f_.addSubsystem("GL", "总账", {}, 1);
  f_.addSubsystem("AR", "应收", {}, 2);
  f_.addSubsystem("AP", "应付", {}, 3);
  f_.addSubsystem("FA", "固定资产", {}, 4);
  f_.start("001", "AP", "2005-01-01");
  // Swapping the session's service routes every list query through the wrapper.
  entry::CurrentSession().gSrvCommon =
      std::make_shared<FailingStartRow>(f_.services.srvCommon, "AP");
  refresh();
  // The third row keeps only its code and name; FA is not listed.
  EXPECT_EQ(Dump(lvw_), (QStringList{"GLk|GL|总账||||-|black", "ARk|AR|应收||||-|black",
                                     "APk|AP|应付||||-|black"}));
  EXPECT_EQ(f_.shownMessages(), QStringList{"Timeout expired"});
}

TEST_F(ListTest, RefreshListStateRereadsTheRowsInPlace) {
  f_.addSubsystem("GL", "总账", {}, 1);
  f_.addSubsystem("AR", "应收", {}, 2);
  f_.start("001", "GL", "2005-01-01", "2005-01-01");
  refresh();
  // AR started and GL cancelled behind the list's back.
  f_.exec("delete klsystem..UA_Account_sub where cSub_Id='GL'");
  f_.start("001", "AR", "2005-02-01", "2005-02-05");
  // A row in the receivables detail makes AR hold data, so its row must turn grey.
  f_.exec("insert KLDATA_001_2005..Ar_Detail(cVouchID) values('R1')");
  lvw_.setSubItem(0, 1, "kept");  // not rebuilt: a column it does not touch stays
  f_.services.log.clear();
  list().RefreshListState(lvw_);
  // GL loses its tick and its period, date and starter, while its name cell keeps "kept". This
  // shows the rows are rewritten in place, not rebuilt.
  EXPECT_EQ(Dump(lvw_), (QStringList{"GLk|GL|kept||||-|black",
                                     "ARk|AR|应收|2005-02|2005-02-05|系统管理员|ticked|grey"}));
  // The subsystem catalogue is not queried again.
  EXPECT_TRUE(f_.services.log.matching("SrvCommon.OpenX(Select  cSub_Id").isEmpty());
}

// A list whose fourth sub-item of row `failingRow` fails with a lost connection.
class LosingList : public MemoryListView {
 public:
  explicit LosingList(int failingRow) : failingRow_(failingRow) {}
  void setSubItem(int row, int column, const QString& text) override {
    // Only the starter column of one row fails, so the rows before it and that row itself are
    // already added.
    if (row == failingRow_ && column == 4)
      throw ado::Error(ado::Error::kConnectionFailure, "[DBNETLIB] lost");
    MemoryListView::setSubItem(row, column, text);
  }

 private:
  int failingRow_;
};

TEST_F(ListTest, ALostConnectionWhileListingIsReported) {
  f_.addSubsystem("GL", "总账", {}, 1);
  f_.addSubsystem("AR", "应收", {}, 2);
  f_.addSubsystem("AP", "应付", {}, 3);
  LosingList losing(1);
  list().DataRefresh(losing);
  // Row 0 is GL and row 1 is AR; AP never gets a row because the lost connection ends the listing.
  EXPECT_EQ(losing.rowCount(), 2);
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.NetError_ConnectionFail"});

  // Any other fault ends the listing silently.
  class Failing : public MemoryListView {
    // setChecked runs for every row, ticked or not, so the very first row fails here.
    void setChecked(int, bool) override { throw ado::Error(ado::Error::kCommandError, "bad"); }
  } failing;
  f_.services.log.clear();
  list().DataRefresh(failing);
  EXPECT_EQ(failing.rowCount(), 1);
  EXPECT_TRUE(f_.shownMessages().isEmpty());
}

TEST_F(ListTest, ClearEmptiesTheColumnsOfARowWithoutData) {
  f_.addSubsystem("GL", "总账", {}, 1);
  f_.addSubsystem("AR", "应收", {}, 2);
  f_.start("001", "GL", "2005-01-01", "2005-01-01");
  f_.start("001", "AR", "2005-01-01", "2005-01-01");
  // A voucher in the ledger makes GL hold data, so its row is grey.
  f_.exec("insert KLDATA_001_2005..GL_accvouch(iperiod) values(1)");
  refresh();
  const QStringList before = Dump(lvw_);

  list().ClearSelected(lvw_);  // nothing selected
  EXPECT_EQ(Dump(lvw_), before);

  // A grey row is refused with a message and left as it was.
  lvw_.setSelectedRow(0);  // grey: holds data
  list().ClearSelected(lvw_);
  EXPECT_EQ(Dump(lvw_), before);
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.System_Started_and_Cannot_Clear"});

  lvw_.setSelectedRow(1);  // black
  list().ClearSelected(lvw_);
  // Clearing a black row empties its period, date and starter but keeps its tick and name. The
  // start row in the database stays, and no second message is shown.
  EXPECT_EQ(Dump(lvw_).value(1), "ARk|AR|应收||||ticked|black");
  EXPECT_EQ(f_.shownMessages().size(), 1);
  EXPECT_EQ(f_.store.scalar("select count(*) from UA_Account_sub where cSub_Id='AR'"),
            "1");  // not touched
}

TEST_F(ListTest, InitListHeadAddsFiveColumnsOnceAndNarrowsTheLast) {
  list().InitListHead(lvw_);
  ASSERT_EQ(lvw_.columnCount(), 5);
  for (int i = 0; i < 5; ++i) {
    // Column keys run Key0 to Key4, and each caption comes from the session's caption list at the
    // same index.
    EXPECT_EQ(lvw_.columns()[i].key, "Key" + QString::number(i));
    EXPECT_EQ(lvw_.columns()[i].caption, entry::CurrentSession().gSubCaptions.value(i));
  }
  EXPECT_EQ(lvw_.columnWidth(0), 1440);
  EXPECT_EQ(lvw_.columnWidth(4), 1290);
  // A second call adds no columns but takes 150 off the last width: 1290 becomes 1140.
  list().InitListHead(lvw_);
  EXPECT_EQ(lvw_.columnCount(), 5);
  EXPECT_EQ(lvw_.columnWidth(4), 1140);
  for (const auto& [width, want] :
       std::vector<std::pair<int, int>>{{351, 201}, {350, 200}, {100, 200}}) {
    lvw_.setColumnWidth(4, width);
    list().InitListHead(lvw_);
    EXPECT_EQ(lvw_.columnWidth(4), want) << width;
  }
  EXPECT_EQ(entry::CurrentSession().gSubCaptions.value(4), "Ledra.AA.SysStart.Starter");
}

TEST_F(ListTest, HeaderLineOfTheAccountSet) {
  f_.services.pub->texts[kHeaderKey] = "[{0}]{1} 账套启用会计期间 {2} 年{3} 月";
  struct Case {
    int windowWidth;
    int left;
  } const cases[] = {
      {9600, 9600 - 26 * 120 - 400}, {3520, 0}, {3400, 120}};  // 26 characters, 120 twips each
  for (const Case& c : cases) {
    MemoryConsoleView view(f_.form(), c.windowWidth);
    f_.services.log.clear();
    f_.services.pub->formatRequests.clear();
    EXPECT_TRUE(list().iniAcc_id(view));
    EXPECT_EQ(f_.services.log.matching("SrvCommon.OpenX").value(0),
              "SrvCommon.OpenX(select top 1 cAcc_Name,iYear,iMonth,cEntType from "
              "klsystem..UA_Account where "
              "cAcc_Id='001')");
    // The start time keeps the month unpadded: year 2005, month 1 gives "2005-1".
    EXPECT_EQ(f_.form().mAcc_StartTime, "2005-1");
    EXPECT_EQ(f_.form().mAcc_Version, "ENT");
    ASSERT_EQ(f_.services.pub->formatRequests.size(), 1u);
    EXPECT_EQ(f_.services.pub->formatRequests[0].second, (QStringList{"001", "演示", "2005", "1"}));
    // The same four values are also kept in the session for later messages.
    EXPECT_EQ(entry::CurrentSession().gMsgArgs, (QStringList{"001", "演示", "2005", "1"}));
    EXPECT_EQ(view.label().caption(), "[001]演示 账套启用会计期间 2005 年1 月");
    EXPECT_EQ(view.label().toolTip(), view.label().caption());
    EXPECT_EQ(view.label().left(), c.left) << c.windowWidth;
  }
}

TEST_F(ListTest, UnknownAccountSet) {
  f_.form().mAcc_id = "404";
  f_.form().mAcc_Version = "kept";
  MemoryConsoleView view(f_.form());
  EXPECT_FALSE(list().iniAcc_id(view));
  EXPECT_EQ(f_.shownMessages(), QStringList{"Ledra.AA.SysStart.Not_Get_Account_Start_Info"});
  // On failure the edition and the label caption stay untouched.
  EXPECT_EQ(f_.form().mAcc_Version, "kept");
  EXPECT_EQ(view.label().caption(), "");

  // A code with a quote stays inside its literal.
  f_.form().mAcc_id = "0' or '1'='1";
  EXPECT_FALSE(list().iniAcc_id(view));
  // The quoted code matches no account and fails like an unknown one, adding a second message.
  EXPECT_EQ(f_.shownMessages().size(), 2);
}

// ---- The older build

class OlderListTest : public ::testing::Test {
 protected:
  // The older build, with KLDATA_001_2005 as its account database.
  OlderListTest() : f_({"KLDATA_001_2005"}, entry::Build::Older) {
    f_.addAccount("001", "演示", 2005, 1, "ENT");
    f_.addCalendarYear("001", 2005);
    f_.seedAccountDatabase("KLDATA_001_2005");
    f_.exec("insert klsystem..UA_User(cUser_Id,cUser_Name) values('admin','系统管理员')");
    // Iorder counts down from 9 while the codes are listed out of alphabetical order, so a code
    // order in the result cannot come from iorder. Each row carries edition GRP, unlike the
    // account's ENT.
    int order = 10;
    for (const char* code : {"ZZ", "WA", "PU", "SA", "ST", "AR", "AP", "IA", "GL", "FA"})
      f_.addSubsystem(code, QString::fromLatin1(code) + "名", "GRP", --order);
  }
  ConsoleFixture f_;
  MemoryListView lvw_;
};

TEST_F(OlderListTest, SupplyChainSubsystemsShareOneRow) {
  f_.start("001", "GL", "2005-01-01", "2005-01-01");
  for (const char* code : {"PU", "SA", "AR", "AP"})
    f_.start("001", code, "2005-01-01", "2005-01-01");
  f_.start("001", "ST", "2005-02-01", "2005-02-01");
  f_.services.log.clear();
  f_.form().DataRefresh(lvw_);
  // The older query has no type or edition filter and sorts by code.
  EXPECT_TRUE(f_.services.log.entries().contains(
      "Sql(Select  cSub_Id,cSub_Name from klsystem..UA_SubSys ORDER BY cSub_ID asc)"));
  // PU, SA, ST, AR and AP fold into one GX row placed last. It shows ST's later start period
  // 2005-02 and leaves the date and starter empty.
  EXPECT_EQ(Dump(lvw_), (QStringList{"FAk|FA|FA名||||-|black",
                                     "GLk|GL|GL名|2005-01|2005-01-01|系统管理员|ticked|black",
                                     "IAk|IA|IA名||||-|black", "WAk|WA|WA名||||-|black",
                                     "GXk|GX|购销存管理|2005-02|||ticked|black"}));

  // Without payables the group is not started; RefreshListState agrees.
  f_.exec("delete klsystem..UA_Account_sub where cSub_Id='AP'");
  f_.form().list().RefreshListState(lvw_);
  EXPECT_EQ(Dump(lvw_).value(4), "GXk|GX|购销存管理||||-|black");
  f_.form().DataRefresh(lvw_);
  EXPECT_EQ(Dump(lvw_).value(4), "GXk|GX|购销存管理||||-|black");
}

TEST_F(OlderListTest, HeaderIsBuiltFromItsPieces) {
  MemoryConsoleView view(f_.form());
  EXPECT_TRUE(f_.form().list().iniAcc_id(view));
  // No template is installed here, yet the caption matches the newer build's formatted text.
  EXPECT_EQ(view.label().caption(), "[001]演示 账套启用会计期间 2005 年1 月");
}

}  // namespace
}  // namespace modora::console
