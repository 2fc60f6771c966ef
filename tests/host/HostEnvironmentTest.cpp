// The environment fills the factory with real services built from the
// command line's options, and its seams replace presenter and date picker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/services/HostEnvironment.h"
#include "app/services/PresetDatePicker.h"
#include "app/services/TerminalPlatform.h"

#include <modora/ado/ConnectionText.h>
#include <modora/host/ArPub.h>
#include <modora/host/ClsCommon.h>
#include <modora/host/DatePicker.h>
#include <modora/host/DbKit.h>
#include <modora/host/FileSystem.h>
#include <modora/host/FormLayout.h>
#include <modora/host/Pub.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "host/HostFixtures.h"
#include "support/QtPrinters.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using test::TestStore;
using ::testing::HasSubstr;

// Points the environment at the test store's data directory and connection, with "demo" given as
// the user, English text and an optional trace file.
app::CommonOptions Options(const TestStore& store, const QString& traceFile = {}) {
  app::CommonOptions o;
  o.dataDir = store.dir();
  o.connectionText = store.connectionText();
  o.user = "demo";
  o.userGiven = true;
  o.language = "en";
  o.traceFile = traceFile;
  return o;
}

// Reads the trace as one JSON object per line. The empty piece after the final newline is skipped.
std::vector<QJsonObject> TraceLines(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  std::vector<QJsonObject> out;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
  return out;
}

// Each progid has to produce an object of the interface the component asks for.
TEST(HostEnvironment, RegistersEveryServiceTheComponentAsksFor) {
  TestStore store;
  app::HostEnvironment env(Options(store));
  const host::ServiceFactory& f = env.factory();
  EXPECT_NE(f.create<host::IPub>(host::progid::kPub), nullptr);
  EXPECT_NE(f.create<host::IClsCommon>(host::progid::kSrvCommon), nullptr);
  EXPECT_NE(f.create<host::IArPub>(host::progid::kArPub), nullptr);
  EXPECT_NE(f.create<host::IFormLayout>(host::progid::kFormLayout), nullptr);
  EXPECT_NE(f.create<host::IDbKit>(host::progid::kDbKit), nullptr);
  EXPECT_NE(f.create<ado::Connection>(host::progid::kAdoConnection), nullptr);
  EXPECT_NE(f.create<host::IFileSystem>(host::progid::kFileSystem), nullptr);
  EXPECT_NE(f.create<host::IDatePicker>(host::progid::kDatePicker), nullptr);
  // Each creation is a new object; names are matched without regard to case.
  EXPECT_NE(f.create<host::IPub>("ledrapub.ipub"), f.create<host::IPub>(host::progid::kPub));
  // A progid that is not registered gives nullptr.
  EXPECT_EQ(f.create<host::IPub>("LedraPub.Other"), nullptr);
}

TEST(HostEnvironment, TracesSqlOfItsConnectionsAndEveryHostCall) {
  TestStore store;
  test::TempDir dir;
  const QString tracePath = dir.file("trace");
  {
    // The environment lives in this block, so the trace is read only after it is destroyed.
    app::HostEnvironment env(Options(store, tracePath));
    env.setPresenter(std::make_unique<test::ScriptedPresenter>());
    auto conn = env.factory().create<ado::Connection>(host::progid::kAdoConnection);
    conn->open(store.connectionText());
    conn->openRecordset("select count(*) from UA_Account");
    auto srv = env.factory().create<host::IClsCommon>(host::progid::kSrvCommon);
    srv->Init(store.connectionText());
    QString sql = "select cAcc_Id from klsystem..UA_Account";
    srv->OpenX(sql);
    auto pub = env.factory().create<host::IPub>(host::progid::kPub);
    QString text = "hello";
    pub->MsgBox(text, 64, "t");
    QString date = "2005-03-01";
    env.factory().create<host::IArPub>(host::progid::kArPub)->ExecARStart(date);
  }
  const auto lines = TraceLines(tracePath);
  // Exactly four lines: the two queries and the two host calls. Opening the connection and calling
  // Init add none.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].value("call").toString(), "sql");
  EXPECT_EQ(lines[0].value("via").toString(), "connection");
  EXPECT_EQ(lines[0].value("sql").toString(), "select count(*) from UA_Account");
  EXPECT_EQ(lines[1].value("via").toString(), "OpenX");
  // MsgBox called through the pub is traced as ShowMsg.
  EXPECT_EQ(lines[2].value("call").toString(), "ShowMsg");
  EXPECT_EQ(lines[3].value("call").toString(), "ExecARStart");
  EXPECT_EQ(lines[3].value("date").toString(), "2005-03-01");
}

// What the host writes fits its SQL Server columns and keeps its text: the
// workstation is cut to nvarchar(60), and names travel as Unicode literals
// (a plain literal turns Chinese into '?' on a server with a Latin collation).
TEST(HostEnvironment, WrittenValuesFitTheirColumnsAndKeepTheirText) {
  // Names longer than 60 characters are cut to 60, and shorter ones pass unchanged.
  EXPECT_EQ(app::HostEnvironment::FitWorkstation(QString(80, 'w')), QString(60, 'w'));
  EXPECT_EQ(app::HostEnvironment::FitWorkstation("PC-01"), "PC-01");
  app::AuditEntry e;
  e.user = QString::fromUtf8("张三");
  e.workstation = QString::fromUtf8("财务一号机");
  e.account = "001";
  // The statement has to carry both Chinese values as N'...' literals.
  const QString sql = app::AuditTrail::InsertStatement(e);
  EXPECT_TRUE(sql.contains(QString::fromUtf8("N'张三'"))) << sql.toStdString();
  EXPECT_TRUE(sql.contains(QString::fromUtf8("N'财务一号机'"))) << sql.toStdString();
  TestStore store;
  // Running the statement and reading the values back shows that both values survive the round
  // trip.
  store.exec(sql);
  EXPECT_EQ(
      store.rows("select cUser_Id,cComputer from klsystem..Modora_AuditTrail"),
      (std::vector<QStringList>{{QString::fromUtf8("张三"), QString::fromUtf8("财务一号机")}}));
}

// The cases show the rule. --admin always gives an administrator. An operating-system account is
// one only on the embedded store. --user on the embedded store is not one.
TEST(HostEnvironment, LoginFollowsTheOptions) {
  TestStore store;
  store.exec("insert klsystem..UA_User(cUser_Id,cUser_Name) values('demo','Demo User')");
  const struct {
    const char* name;
    bool userGiven;
    bool admin;
    bool embedded;
    bool isadmin;
  } kCases[] = {
      {"--admin", true, true, true, true},
      {"--user on the embedded store", true, false, true, false},
      {"operating-system account on the embedded store", false, false, true, true},
      {"operating-system account on SQL Server", false, false, false, false},
      {"--admin on SQL Server", false, true, false, true},
  };
  for (const auto& c : kCases) {
    app::CommonOptions o = Options(store);
    o.userGiven = c.userGiven;
    o.admin = c.admin;
    // The server name cannot resolve, so these cases cover a SQL Server store with no live server.
    if (!c.embedded) o.connectionText = "Driver={FreeTDS};Server=nowhere.invalid;Database=KLSystem";
    EXPECT_EQ(app::HostLogin::IsAdministrator(o), c.isadmin) << c.name;
  }
  // The user's display name is read from klsystem..UA_User.
  app::HostEnvironment env(Options(store));
  const host::LoginRef login = env.login();
  EXPECT_EQ(login->cUserId(), "demo");
  EXPECT_EQ(login->cUserName(), "Demo User");
  EXPECT_EQ(login->klDBName(), store.connectionText());
  EXPECT_EQ(login->KlSystemDb()->Name(), store.connectionText());
  EXPECT_FALSE(login->isadmin());
  // Values set through hostLogin show up through the LoginRef taken earlier, so both reach the
  // same login state.
  env.hostLogin().setAccId("001");
  env.hostLogin().setYear("2005");
  EXPECT_EQ(login->cAcc_Id(), "001");
  EXPECT_EQ(login->ciYear(), "2005");

  app::CommonOptions unknown = Options(store);
  unknown.user = "nobody";
  // An unknown user id becomes its own display name.
  EXPECT_EQ(app::HostEnvironment(unknown).login()->cUserName(), "nobody");
}

TEST(HostEnvironment, PresenterAndDatePickerCanBeReplaced) {
  TestStore store;
  app::HostEnvironment env(Options(store));
  auto pub = env.factory().create<host::IPub>(host::progid::kPub);
  // The scripted presenter gives its queued answers in order. This one answers No.
  env.setPresenter(
      std::make_unique<test::ScriptedPresenter>(std::deque<int>{host::msgbox::kAnswerNo}));
  QString q = "Start?";
  EXPECT_EQ(pub->MsgBox(q, 36, "t"), host::msgbox::kAnswerNo);
  auto owned = std::make_unique<test::ScriptedPresenter>(std::deque<int>{host::msgbox::kAnswerYes});
  const test::ScriptedPresenter* second = owned.get();
  env.setPresenter(std::move(owned));  // the pub made earlier uses it too
  EXPECT_EQ(pub->MsgBox(q, 36, "t"), host::msgbox::kAnswerYes);
  // shown records each box the presenter displayed, here only the pub's second box.
  EXPECT_EQ(second->shown.size(), 1u);
  // The platform's own MsgBox also goes through the presenter set last, so shown grows to two.
  EXPECT_EQ(env.platform().MsgBox("x", 16, "t"), host::msgbox::kAnswerOk);
  EXPECT_EQ(second->shown.size(), 2u);

  // The preset "2005-3-7" is padded and given the picker's separator.
  env.setPresetDate("2005-3-7");
  auto picker = env.factory().create<host::IDatePicker>(host::progid::kDatePicker);
  picker->setSeparator("-");
  EXPECT_EQ(picker->pick(QVariant()), "2005-03-07");
  // setDatePicker takes a factory. Pickers created after it come from that factory.
  env.setDatePicker([] { return std::make_shared<app::PresetDatePicker>("2006-01-31"); });
  EXPECT_EQ(env.factory().create<host::IDatePicker>(host::progid::kDatePicker)->pick(QVariant()),
            "2006-01-31");
}

TEST(HostEnvironment, ReceivablesStartIsAuditedForTheAccountJustStartedAndDryRunWritesNothing) {
  TestStore store({"KLDATA_001_2005"});
  app::HostEnvironment env(Options(store));
  env.setPresenter(std::make_unique<test::ScriptedPresenter>());
  auto srv = env.factory().create<host::IClsCommon>(host::progid::kSrvCommon);
  auto ar = env.factory().create<host::IArPub>(host::progid::kArPub);
  host::LoginRef login = env.login();
  ar->Init(login, {}, {}, "AR");
  srv->Init(login->klDBName());
  QString record =
      "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
      "<dSubSysUsed>2005-03</dSubSysUsed><dSubOriDate>2005-03-01</dSubOriDate><cUser_Id>demo</"
      "cUser_Id>"
      "</Ua_Account_sub>";
  // AddInDiffDB takes a statement list holding one empty string, plus the target database and an
  // error output.
  QStringList statements{""};
  QString database = "KLDATA_001_2005", error;

  // In a dry run AddInDiffDB still succeeds, but neither the row nor any audit entry is written.
  env.setDryRun(true);
  ASSERT_TRUE(srv->AddInDiffDB(record, statements, database, "Ua_Account_sub", error));
  QString date = "2005-03-01";
  ar->ExecARStart(date);
  EXPECT_EQ(store.scalar("select count(*) from klsystem..UA_Account_sub"), "0");
  EXPECT_TRUE(env.history("001").empty());

  env.setDryRun(false);
  ASSERT_TRUE(srv->AddInDiffDB(record, statements, database, "Ua_Account_sub", error))
      << error.toStdString();
  ar->ExecARStart(date);
  // ExecARStart ran after AddInDiffDB, yet its "ar-start" entry is first, so the history lists the
  // newest entry first.
  const std::vector<app::AuditEntry> history = env.history("001");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].action, "ar-start");
  EXPECT_EQ(history[0].period, "2005-03-01");
  EXPECT_EQ(history[0].subsystem, "AR");
  EXPECT_EQ(history[0].user, "demo");
  // The workstation in the entry is the environment's own workstation value.
  EXPECT_EQ(history[0].workstation, env.workstation());
  EXPECT_EQ(history[1].action, "start");
}

TEST(TerminalPlatform, ComputerNameFoldersAndBoxes) {
  test::TempDir dir;
  test::ScriptedPresenter presenter;
  test::TraceCapture trace;
  app::TerminalPlatform platform(presenter, trace.trace(), dir.file("state/modora"));
  QString name = "unchanged";
  // With room for 260 characters, the machine name is written into name.
  ASSERT_TRUE(platform.GetComputerName(name, 260));
  EXPECT_FALSE(name.isEmpty());
  QString tooSmall = "unchanged";
  // A size equal to the name's byte length leaves no room for the terminating NUL, so the call
  // fails and leaves the argument unchanged.
  EXPECT_FALSE(platform.GetComputerName(
      tooSmall, static_cast<int>(name.toLocal8Bit().size())));  // no room for NUL
  EXPECT_EQ(tooSmall, "unchanged");

  // The state folder is created at exactly the path given to the constructor.
  EXPECT_TRUE(QFileInfo(platform.StateFolder()).isDir());
  EXPECT_EQ(platform.StateFolder(), dir.file("state/modora"));
  // The component folder holds the running test binary.
  EXPECT_TRUE(QFileInfo::exists(platform.ComponentFolder() + "/modora_tests_host"));
  platform.DoEvents();  // without an application object: nothing to do, no crash

  // Buttons value 16 is answered Ok. The box is traced with via "platform" and its buttons value.
  EXPECT_EQ(platform.MsgBox("stop", 16, "t"), host::msgbox::kAnswerOk);
  const auto lines = trace.calls("MsgBox");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].value("via").toString(), "platform");
  EXPECT_EQ(lines[0].value("buttons").toInt(), 16);
}

// Single-digit parts are padded, the compact form is split, and a month alone gets day 01. Empty,
// impossible or unreadable presets all give "".
TEST(PresetDatePicker, AnswersThePresetDateWithTheSeparatorSet) {
  const struct {
    const char* preset;
    const char* separator;
    const char* picked;
  } kCases[] = {
      {"2005-03-01", "-", "2005-03-01"},
      {"2005-3-1", "-", "2005-03-01"},
      {"20050301", "/", "2005/03/01"},
      {"2005-03", "-", "2005-03-01"},
      {"", "-", ""},
      {"2005-02-30", "-", ""},
      {"tomorrow", "-", ""},
  };
  for (const auto& c : kCases) {
    app::PresetDatePicker picker(c.preset);
    picker.setSeparator(c.separator);
    EXPECT_EQ(picker.pick(QVariant()), c.picked) << c.preset;
  }
  // Position setters are stored and read back, and the picker reports a positive height.
  app::PresetDatePicker picker("2005-03-01");
  picker.setLeft(1200);
  picker.setTop(3400);
  EXPECT_EQ(picker.left(), 1200);
  EXPECT_EQ(picker.top(), 3400);
  EXPECT_GT(picker.height(), 0);
}

}  // namespace
}  // namespace modora
