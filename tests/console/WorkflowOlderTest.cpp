// The workflow of the older build: no lock and no services, its own rows of
// Ua_Account_sub written with the account database's statements in one
// transaction, the task table that refuses a cancel, and the start of the
// supply-chain group, which the conversion tool takes over once inventory
// accounting has done its opening bookkeeping.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QFile>
#include <optional>

#include "WorkflowConsole.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

using test::WorkflowConsole;
using test::WorkflowStore;
using Starts = std::vector<std::pair<QString, QString>>;
// Answers queued for the next question. In the older build, answer() sends them to the platform
// box rather than to gPub.
constexpr int kYes = host::msgbox::kAnswerYes;
constexpr int kNo = host::msgbox::kAnswerNo;

// GX is kept last so that end() - 1 leaves exactly the five group members, as
// TheGroupRowActsOnWhatItShows relies on. Every start is 2005-03-01, which in calendar months is
// period 3.
const Starts kSupplyChain = {{"PU", "2005-03-01"}, {"SA", "2005-03-01"}, {"ST", "2005-03-01"},
                             {"AR", "2005-03-01"}, {"AP", "2005-03-01"}, {"GX", "2005-03-01"}};

// Builds an older-build store in calendar months, so a pick in March lands in period 3. The tests
// then expect iModiPeri 2 on the 2005 row and "2005-03" in list column 2.
WorkflowStore Older(Starts starts = {}) {
  return {.build = entry::Build::Older, .calendarMonths = true, .starts = std::move(starts)};
}

// Call this after the console is built and before any tick. The statements go to the 2005 account
// database, and the component folder is where UpdateIA.log is later looked for.
void Prepare(WorkflowConsole& c) {
  c.form().mcCnnString = c.store.connectionText("KLDATA_001_2005");
  c.services.platform.componentFolder = "/component";
}

// Columns are joined with '|' and rows with a space, ordered by cSub_Id then iYear so that string
// comparisons are stable. A null column reads as <null>, and no rows give "", as the expected
// strings show.
QString StartRows(WorkflowConsole& c) {
  QStringList out;
  for (const QStringList& row : c.store.rows("select cSub_Id,iYear,dSubSysUsed,iModiPeri from "
                                             "klsystem..UA_Account_sub order by cSub_Id,iYear"))
    out << row.join('|');
  return out.join(' ');
}

// Keeps the platform boxes whose buttons argument is 16, matched as the text ",16,". A message
// that itself contained ",16," would also be kept.
QStringList CriticalBoxes(const WorkflowConsole& c) {
  QStringList out;
  for (const QString& e : c.services.log.matching("Platform.MsgBox("))
    if (e.contains(",16,")) out << e;
  return out;
}

// Counts the exact statement that rereads the subsystem list, including its double space. The log
// is cleared after Form_Load, so only rebuilds caused by the test are counted.
int ListRebuilds(const WorkflowConsole& c) {
  return static_cast<int>(
      c.services.log
          .matching("Sql(Select  cSub_Id,cSub_Name from klsystem..UA_SubSys ORDER BY cSub_ID asc)")
          .size());
}

TEST(OlderWorkflow, AStartWritesItsOwnRowsAndStatementsWithoutServices) {
  WorkflowConsole c(Older());
  Prepare(c);
  c.tick("FA", "2005-03-01");

  // The older build takes no lock and writes no keyed texts, so no Pub or SrvCommon call may
  // appear.
  EXPECT_TRUE(c.services.log.matching("Pub.").isEmpty());  // no lock, no keyed texts
  EXPECT_TRUE(c.services.log.matching("SrvCommon.").isEmpty());
  const QStringList& log = c.services.log.entries();
  // The 2005 row carries the period before the start, and the 9999 row carries the start date.
  EXPECT_TRUE(log.contains(
      "Sql(insert into klsystem..UA_Account_sub (cAcc_Id,iYear,cSub_Id,iModiPeri)  values "
      "('001','2005','FA','2'))"));
  EXPECT_TRUE(log.contains(
      "Sql(insert into klsystem..UA_Account_sub (cAcc_Id,iYear,cSub_Id,dSubSysUsed)  values "
      "('001','9999','FA','2005-03-01 00:00:00.000'))"));
  EXPECT_EQ(StartRows(c), "FA|2005|<null>|2 FA|9999|2005-03-01|<null>");
  // One flag per period 0..12. A start in period 3 closes periods 0, 1 and 2, giving
  // "1110000000000".
  QString flags;
  for (const QStringList& row :
       c.store.rows("select bflag_FA from KLDATA_001_2005..GL_mend order by iPeriod"))
    flags += row.value(0);
  EXPECT_EQ(flags, "1110000000000");
  EXPECT_TRUE(c.checked("FA"));
  EXPECT_EQ(c.sub("FA", 2), "2005-03");
  EXPECT_TRUE(c.messages().isEmpty());
}

TEST(OlderWorkflow, AFailingStartLeavesBothDatabasesAsTheyWere) {
  WorkflowConsole c(Older());
  Prepare(c);
  // The trigger is added through a separate handle, which is closed before the tick, so the
  // console's own connection meets it on its first update of bflag_FA.
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(c.store.file("KLDATA_001_2005.db")).constData(), &h),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(h,
                         "CREATE TRIGGER refuse_fa BEFORE UPDATE OF bflag_FA ON GL_mend "
                         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(h);

  c.tick("FA", "2005-03-01");

  // The start-row inserts came before the refused update, so an empty result shows that they were
  // rolled back with it in one transaction.
  EXPECT_EQ(StartRows(c), "");
  ASSERT_EQ(c.messages().size(), 1);
  EXPECT_TRUE(c.messages()[0].contains("refused by the test")) << c.messages()[0].toStdString();
  EXPECT_FALSE(c.checked("FA"));
}

TEST(OlderWorkflow, TheTaskTableRefusesACancel) {
  struct Case {
    const char* name;
    QString code;  // the row unticked
    QString task;  // the task table's row: account and subsystem
    bool refused;
    QString count;  // the statement that counts
  } const cases[] = {
      {"a task of the subsystem", "FA", "'001','FA'", true,
       "Select count(*) From KLsystem..Ua_task Where cSub_id='FA' and cAcc_id='001'"},
      {"a task of another account set", "FA", "'002','FA'", false,
       "Select count(*) From KLsystem..Ua_task Where cSub_id='FA' and cAcc_id='001'"},
      {"the group with a sales task", "GX", "'001','SA'", true,
       "Select count(*) From KLsystem..Ua_task Where cAcc_id='001' And (cSub_id='PU' Or "
       "cSub_id='SA' Or "
       "cSub_id='ST')  "},
      {"the group with a receivables task", "GX", "'001','AR'", false,
       "Select count(*) From KLsystem..Ua_task Where cAcc_id='001' And (cSub_id='PU' Or "
       "cSub_id='SA' Or "
       "cSub_id='ST')  "},
  };
  // Each case gets a fresh console with FA and the whole group started, so both rows begin ticked.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Starts starts = kSupplyChain;
    starts.emplace_back("FA", "2005-03-01");
    WorkflowConsole c(Older(starts));
    Prepare(c);
    c.exec("insert klsystem..UA_task(cAcc_id,cSub_id) values(" + k.task + ")");
    const QString before = StartRows(c);
    ASSERT_TRUE(c.checked(k.code));

    // Answering No means that a case which is not refused still changes nothing, and the question
    // can be counted.
    c.tick(k.code, {}, kNo);

    // For GX the count covers PU, SA and ST only, which is why an AR task does not refuse the
    // cancel.
    EXPECT_TRUE(c.services.log.entries().contains("Sql(" + k.count + ")"));
    EXPECT_TRUE(c.checked(k.code));
    EXPECT_EQ(StartRows(c), before);
    const QStringList questions =
        c.services.log.matching("Platform.MsgBox(确实要注销当前系统吗？,36,");
    // A refusal shows the critical box in place of the question. Without one, the question is
    // asked exactly once.
    if (k.refused) {
      EXPECT_EQ(CriticalBoxes(c),
                QStringList{"Platform.MsgBox( 该模块正在使用不能取消启用！,16,提示信息)"});
      EXPECT_TRUE(questions.isEmpty());
    } else {
      EXPECT_TRUE(CriticalBoxes(c).isEmpty());
      EXPECT_EQ(questions.size(), 1);
    }
  }
}

TEST(OlderWorkflow, TheStartOfTheSupplyChainGroup) {
  struct Case {
    const char* name;
    Starts starts;
    bool openingBooked;
    int answer;
    bool written;    // the group's subsystems are started
    bool converted;  // the conversion tool was opened
    QStringList critical;
    bool logged;
  } const cases[] = {
      {"inventory accounting not started", {}, false, kYes, true, false, {}, false},
      {"declined", {}, false, kNo, false, false, {}, false},
      {"inventory accounting without opening bookkeeping",
       {{"IA", "2005-01-01"}},
       false,
       kYes,
       false,
       false,
       {"Platform.MsgBox(存货没有期初记帐。,16,启用错误)"},
       true},
      {"inventory accounting with its opening booked",
       {{"IA", "2005-01-01"}},
       true,
       kYes,
       false,
       true,
       {},
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WorkflowConsole c(Older(k.starts));
    Prepare(c);
    // Period 0's bflag_IA marks inventory accounting's opening bookkeeping as done.
    if (k.openingBooked) c.exec("update KLDATA_001_2005..GL_mend set bflag_IA=1 where iPeriod=0");

    // The first case starts the group with IA unstarted. The last two start IA first, without and
    // with its opening booked.
    c.tick("GX", "2005-03-01", k.answer);

    EXPECT_EQ(ListRebuilds(c), 1);  // in every case the list is loaded again
    const QString rows = StartRows(c);
    for (const char* code : {"PU", "SA", "ST", "AR", "AP", "GX"})
      EXPECT_EQ(rows.contains(QString(code) + "|9999|2005-03-01"), k.written) << code;
    EXPECT_EQ(c.checked("GX"), k.written);
    EXPECT_EQ(c.sub("GX", 2), k.written ? "2005-03" : "");
    // When IA's opening is booked, the conversion tool is opened and the group's rows are not
    // written.
    EXPECT_EQ(c.services.log.matching("Windows.ShowExport(frmExport)").size(), k.converted ? 1 : 0);
    // Stock's start leaves the current stock alone in this build.
    EXPECT_TRUE(c.services.log.matching("SP_ClearCurrentStock_ST").isEmpty());
    EXPECT_EQ(CriticalBoxes(c), k.critical);
    // The fake file system holds UpdateIA.log only when IA was started without its opening
    // bookkeeping.
    const auto& files = c.services.fileSystem->files;
    const auto log = files.find(QStringLiteral("/component/UpdateIA.log"));
    EXPECT_EQ(log != files.end(), k.logged);
    if (log != files.end()) {
      EXPECT_TRUE(log->second.endsWith(":存货没有期初记帐，退出。\r\n"));
    }
  }
}

// The start rows name the accounting period started, whatever calendar day
// it begins on; the general ledger's natural start is the first of the month
// its period begins in.
TEST(OlderWorkflow, AStartRowNamesThePeriodStarted) {
  // Worked example: closing on the 25th, 2005-03-10 falls in period 3 (2005-02-26..2005-03-25).
  // The ledger's natural date becomes 2005-02-01, while fixed assets keeps the picked day. The
  // 9999 row is 2005-03-01 in every case.
  struct Case {
    const char* name;
    bool calendarMonths;
    QString code;
    QString picked;
    QString rows;       // Ua_Account_sub: code|year|dSubSysUsed|iModiPeri
    QString parameter;  // the natural-date parameter: name=value
  } const cases[] = {
      {"the ledger in calendar months", true, "GL", "2005-03-10",
       "GL|2005|<null>|2 GL|9999|2005-03-01|<null>", "dGLStartDate=2005-03-01"},
      {"the ledger in a period that begins on the 26th", false, "GL", "2005-03-10",
       "GL|2005|<null>|2 GL|9999|2005-03-01|<null>", "dGLStartDate=2005-02-01"},
      {"fixed assets in a period that begins on the 26th", false, "FA", "2005-03-10",
       "FA|2005|<null>|2 FA|9999|2005-03-01|<null>", "dFANatureDate=2005-03-10"},
      {"the first day of a period that begins on the 26th", false, "FA", "2005-02-26",
       "FA|2005|<null>|2 FA|9999|2005-03-01|<null>", "dFANatureDate=2005-02-26"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WorkflowStore store = Older();
    // Overrides the calendar-month default of Older() for the two cases that close on the 25th.
    store.calendarMonths = k.calendarMonths;
    WorkflowConsole c(store);
    Prepare(c);
    // The parameter name is the text before '='. An empty row for it is inserted, and the check
    // reads that row back by name.
    const QString name = k.parameter.section('=', 0, 0);
    c.exec("insert KLDATA_001_2005..AccInformation(cSysID,cName,cValue) values('" + k.code + "','" +
           name + "','')");

    c.tick(k.code, k.picked);

    EXPECT_TRUE(c.messages().isEmpty()) << c.messages().join('\n').toStdString();
    EXPECT_EQ(StartRows(c), k.rows);
    EXPECT_EQ(
        name + "=" +
            c.store.scalar("select cValue from KLDATA_001_2005..AccInformation where cName='" +
                           name + "'"),
        k.parameter);
    EXPECT_EQ(c.sub(k.code, 2), "2005-03");
  }
}

// The combined row is ticked when its five subsystems are started, with or
// without a start row of its own: its start and cancel act on what it shows.
TEST(OlderWorkflow, TheGroupRowActsOnWhatItShows) {
  const QString refusal =
      "[购销存]已经启用，其必须与[核算]集成使用，如果确实要注销购销存管理，请先注销[核算]！";
  // Without the GX row, GX is still listed as ticked once its five members are started.
  Starts membersOnly(kSupplyChain.begin(), kSupplyChain.end() - 1);  // no GX row
  Starts membersAndInventory = membersOnly;
  membersAndInventory.emplace_back("IA", "2005-01-01");
  // The group row and four members without stock, so GX opens unticked and the tick is a start.
  Starts groupWithoutStock;
  for (const auto& start : kSupplyChain)
    if (start.first != "ST") groupWithoutStock.push_back(start);
  const QString allStarted =
      "AP|2005|<null>|2 AP|9999|2005-03-01|<null> AR|2005|<null>|2 AR|9999|2005-03-01|<null> "
      "GX|2005|<null>|2 GX|9999|2005-03-01|<null> PU|2005|<null>|2 PU|9999|2005-03-01|<null> "
      "SA|2005|<null>|2 SA|9999|2005-03-01|<null> ST|2005|<null>|2 ST|9999|2005-03-01|<null>";
  struct Case {
    const char* name;
    Starts starts;
    bool listed;   // GX ticked when the console opens
    QString date;  // picked for a start
    QStringList messages;
    bool checkedAfter;
    std::optional<QString> rowsAfter;  // none: as before
  } const cases[] = {
      {"started one by one, inventory accounting started: the cancel is refused",
       membersAndInventory,
       true,
       {},
       {refusal + ",64,提示信息"},
       true,
       std::nullopt},
      {"started one by one: the cancel writes", membersOnly, true, {}, {}, false, ""},
      {"a group row without stock: the start writes all five and the group",
       groupWithoutStock,
       false,
       "2005-03-01",
       {},
       true,
       allStarted},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WorkflowConsole c(Older(k.starts));
    Prepare(c);
    ASSERT_EQ(c.checked("GX"), k.listed);
    const QString before = StartRows(c);

    // On a ticked GX row this is a cancel, and otherwise a start; either way the answer is Yes.
    c.tick("GX", k.date, kYes);

    EXPECT_EQ(c.services.log.matching("Platform.MsgBox(确实要").size(), 1);  // the question
    if (k.listed) {
      // Only a cancel consults the task table.
      EXPECT_EQ(c.services.log.matching("Sql(Select count(*) From KLsystem..Ua_task").size(), 1);
    }
    QStringList shown;
    for (const QString& e : c.services.log.matching("Platform.MsgBox("))
      if (!e.contains(",36,")) shown << e.mid(16, e.size() - 17);
    EXPECT_EQ(shown, k.messages);
    EXPECT_EQ(c.checked("GX"), k.checkedAfter);
    // nullopt means that the start rows must be unchanged.
    EXPECT_EQ(StartRows(c), k.rowsAfter.value_or(before));
  }
}

TEST(OlderWorkflow, CancellingTheGroupCancelsItsSubsystems) {
  WorkflowConsole c(Older(kSupplyChain));
  Prepare(c);
  // Sets every period's sales and receivables flags, so the cancel's effect on each can be summed.
  c.exec("update KLDATA_001_2005..GL_mend set bflag_SA=1,bflag_AR=1");
  ASSERT_TRUE(c.checked("GX"));
  c.tick("GX", {}, kYes);
  EXPECT_TRUE(c.messages().isEmpty()) << c.messages().join('\n').toStdString();
  EXPECT_EQ(StartRows(c), "");
  EXPECT_FALSE(c.checked("GX"));
  EXPECT_EQ(c.sub("GX", 2), "");
  // Sales keeps its opening row; receivables clears every period.
  EXPECT_EQ(c.store.scalar("select sum(bflag_SA) from KLDATA_001_2005..GL_mend"), "1");
  EXPECT_EQ(c.store.scalar("select sum(bflag_AR) from KLDATA_001_2005..GL_mend"), "0");
}

}  // namespace
}  // namespace modora::console
