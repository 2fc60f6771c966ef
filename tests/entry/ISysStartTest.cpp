// The entry class: each step of Show and SpeAccShow in order, every refusal
// and failure with its message and what stays bound, the release after the
// window, and the older build's connection texts.
#include <gtest/gtest.h>

#include <modora/console/FrmSysStart.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>

#include <functional>

#include "support/FakeServices.h"
#include "support/QtPrinters.h"

namespace modora {
namespace {

using entry::CurrentSession;
using entry::ISysStart;
using entry::Session;
using test::FakeServices;
namespace progid = host::progid;

// The title the public-services fake returns for the information key.
const QString kTitle = QStringLiteral("提示信息");
const QString kDb = QStringLiteral("Provider=SQLite;Data Source=/data;Initial Catalog=KLSystem");
// Stands in the expected log for whichever window the method opens, and is swapped for the real
// entry per method.
const QString kWindow = QStringLiteral("<window>");

// "Pub.MsgBox(<key>,64,提示信息)": the fake answers a key without a text with the key.
QString Box(const char* key) {
  // Builds the log entry for a public-services box with the information style and title.
  return QStringLiteral("Pub.MsgBox(Ledra.AA.SysStart.%1,64,%2)").arg(QLatin1String(key), kTitle);
}

// Which session references are set, as "login,pub,srv,ar".
QString Bound(const Session& s) {
  QStringList out;
  if (s.gLogin) out << "login";
  if (s.gPub) out << "pub";
  if (s.gSrvCommon) out << "srv";
  if (s.gArPub) out << "ar";
  return out.join(',');
}

// Sets the defaults: title text, database text, user id and the admin flag. On their own they pass
// the administrator test.
void Prepare(FakeServices& fs) {
  fs.pub->texts[QStringLiteral("Ledra.AA.SysStart.Information")] = kTitle;
  fs.login->dbName = kDb;
  fs.login->userId = QStringLiteral("jane");
  fs.login->admin = true;
}

// The expected log up to the database status check: public services, database service, Init with
// the login's database text, Status.
const QStringList kUpToStatus = {"Create(LedraPub.IPub)", "Create(LedraSrvTrans.IClsCommon)",
                                 "SrvCommon.Init(" + kDb + ")", "SrvCommon.Status()"};
const QStringList kUpToArPub = kUpToStatus + QStringList{"Create(VUDODO.clsPub_AP)"};
// A full success also creates the receivables object, gives it the login, and opens the window.
const QStringList kSuccess =
    kUpToArPub + QStringList{"ArPub.Init(login,<missing>,<missing>,AR)", kWindow};

struct KeyedCase {
  const char* name;
  // Sets up the fakes and returns the login to hand to the call, or null.
  std::function<host::LoginRef(FakeServices&)> arrange;  // returns the login to hand over
  QStringList log;               // kWindow stands for the window the method opens
  // What stays bound right after the call. Success leaves nothing bound, while refusals leave what
  // they had bound.
  const char* bound;             // what stays bound after the call returns
  bool accountSet;               // SpeAccShow reached the console's mAcc_id
  // gUserId is checked only where this is set.
  const char* userId = nullptr;  // gUserId afterwards, where the case is about it
};

host::LoginRef Admin(FakeServices& fs) { return fs.login; }
std::function<host::LoginRef(FakeServices&)> User(const char* id, bool admin) {
  // The id pointer is captured by value, and the fake login is changed just before it is returned.
  return [=](FakeServices& fs) -> host::LoginRef {
    fs.login->userId = QString::fromUtf8(id);
    fs.login->admin = admin;
    return fs.login;
  };
}

const KeyedCase kKeyedCases[] = {
    {"public services missing: nothing at all",
     [](FakeServices& fs) -> host::LoginRef {
       // With no public services, not even a box can be shown, so the log is empty and nothing is
       // bound.
       fs.missing(progid::kPub);
       return fs.login;
     },
     {},
     "",
     false},
    {"no login object",
     [](FakeServices&) -> host::LoginRef { return nullptr; },
     {"Create(LedraPub.IPub)", Box("No_Login_Object")},
     "pub",
     false},
    {"no login, and the message box throws",
     [](FakeServices& fs) -> host::LoginRef {
       // The box call throws, yet the entry is still logged, and the call itself must not throw
       // (see EXPECT_NO_THROW below).
       fs.pub->failOn("MsgBox");
       return nullptr;
     },
     {"Create(LedraPub.IPub)", Box("No_Login_Object")},
     "pub",
     false},
    {"not an administrator",
     User("jane", false),
     {"Create(LedraPub.IPub)", Box("AdminAuth")},
     "login,pub",
     false,
     "jane"},
    {"Administrator is not admin",
     User("Administrator", false),
     {"Create(LedraPub.IPub)", Box("AdminAuth")},
     "login,pub",
     false},
    {"admin admitted", User("admin", false), kSuccess, "", true, "admin"},
    {"ADMIN admitted", User("ADMIN", false), kSuccess, "", true},
    {"aDmIn admitted", User("aDmIn", false), kSuccess, "", true},
    {"isadmin admits any id", User("jane", true), kSuccess, "", true},
    {"isadmin unreadable, id admin: admitted",
     [](FakeServices& fs) -> host::LoginRef {
       // An unreadable isadmin counts as false, so only the id "admin" still admits.
       fs.login->userId = "admin";
       fs.login->failOn("isadmin");
       return fs.login;
     },
     kSuccess, "", true},
    {"isadmin unreadable, other id: refused",
     [](FakeServices& fs) -> host::LoginRef {
       fs.login->failOn("isadmin");
       return fs.login;
     },
     {"Create(LedraPub.IPub)", Box("AdminAuth")},
     "login,pub",
     false},
    {"user id unreadable: empty, admitted by isadmin",
     [](FakeServices& fs) -> host::LoginRef {
       // An unreadable id leaves gUserId empty, and the isadmin flag set by Prepare admits the
       // user.
       fs.login->failOn("cUserId");
       return fs.login;
     },
     kSuccess, "", true, ""},
    {"user id unreadable and no isadmin: refused",
     [](FakeServices& fs) -> host::LoginRef {
       fs.login->admin = false;
       fs.login->userId = "admin";
       fs.login->failOn("cUserId");
       return fs.login;
     },
     {"Create(LedraPub.IPub)", Box("AdminAuth")},
     "login,pub",
     false,
     ""},
    {"database service missing",
     [](FakeServices& fs) -> host::LoginRef {
       // Without the database service, only the public services and login stay bound.
       fs.missing(progid::kSrvCommon);
       return fs.login;
     },
     {"Create(LedraPub.IPub)", Box("Dynamic_Lib_of_ConnectDB")},
     "login,pub",
     false},
    {"Status false after Init",
     [](FakeServices& fs) -> host::LoginRef {
       fs.srvCommon->status = false;
       return fs.login;
     },
     kUpToStatus + QStringList{Box("DBConnectionFail_and_CheckDBConnect")}, "login,pub,srv", false},
    {"Status unreadable counts as failed",
     [](FakeServices& fs) -> host::LoginRef {
       fs.srvCommon->failOn("Status");
       return fs.login;
     },
     kUpToStatus + QStringList{Box("DBConnectionFail_and_CheckDBConnect")}, "login,pub,srv", false},
    {"Init throws: Status still read",
     [](FakeServices& fs) -> host::LoginRef {
       // A throwing Init is ignored, and Status alone decides whether the call goes on.
       fs.srvCommon->failOn("Init");
       return fs.login;
     },
     kSuccess, "", true},
    {"klDBName unreadable: Init skipped, Status read",
     [](FakeServices& fs) -> host::LoginRef {
       // Without the database text, Init is skipped entirely, but Status is still read.
       fs.login->failOn("klDBName");
       return fs.login;
     },
     QStringList{"Create(LedraPub.IPub)", "Create(LedraSrvTrans.IClsCommon)", "SrvCommon.Status()",
                 "Create(VUDODO.clsPub_AP)", "ArPub.Init(login,<missing>,<missing>,AR)", kWindow},
     "", true},
    {"receivables object missing: no window",
     [](FakeServices& fs) -> host::LoginRef {
       // mAcc_id is set here but not when Status fails, so SpeAccShow sets the account between
       // those two steps.
       fs.missing(progid::kArPub);
       return fs.login;
     },
     kUpToStatus + QStringList{Box("Not_Find_ARModule")}, "login,pub,srv", true},
    {"receivables Init throws: window still opens",
     [](FakeServices& fs) -> host::LoginRef {
       fs.arPub->failOn("Init");
       return fs.login;
     },
     kSuccess, "", true},
    {"window fails: services released all the same",
     [](FakeServices& fs) -> host::LoginRef {
       // Both windows throw, yet success still leaves nothing bound.
       fs.windows.failOn("ShowPicker");
       fs.windows.failOn("ShowConsole");
       return fs.login;
     },
     kSuccess, "", true},
    {"success", Admin, kSuccess, "", true, "jane"},
};

TEST(ISysStartKeyed, EveryStepRefusalAndFailure) {
  enum class Method { Show, SpeAccShow };
  for (const KeyedCase& c : kKeyedCases) {
    // Each case runs under both entry methods, with one shared expected log.
    for (const Method method : {Method::Show, Method::SpeAccShow}) {
      SCOPED_TRACE(std::string(c.name) + (method == Method::Show ? " / Show" : " / SpeAccShow"));
      // Each run starts from a fresh session, so no globals carry over between runs.
      test::FreshSession fresh;
      FakeServices fs;
      Prepare(fs);
      host::LoginRef login = c.arrange(fs);
      {
        ISysStart start(fs.factory, fs.platform, fs.windows);
        QString acc = QStringLiteral("001");
        if (method == Method::Show)
          EXPECT_NO_THROW(start.Show(login));
        else
          EXPECT_NO_THROW(start.SpeAccShow(login, acc));

        QStringList expected = c.log;
        // Show opens the account picker, while SpeAccShow opens the console for account set 001.
        expected.replaceInStrings(kWindow,
                                  method == Method::Show
                                      ? QStringLiteral("Windows.ShowPicker(FrmSelAcc_id)")
                                      : QStringLiteral("Windows.ShowConsole(FrmSysStart,001)"));
        EXPECT_EQ(fs.log.entries(), expected);

        const Session& s = CurrentSession();
        EXPECT_EQ(Bound(s), QString::fromUtf8(c.bound));
        if (c.userId != nullptr) {
          EXPECT_EQ(s.gUserId, QString::fromUtf8(c.userId));
        }
        if (method == Method::SpeAccShow) {
          // console() is read only if a console exists.
          const bool accountSet = s.hasConsole() && CurrentSession().console().mAcc_id == "001";
          EXPECT_EQ(accountSet, c.accountSet);
        }
      }
      // The object's end releases login, database service and public services.
      EXPECT_EQ(Bound(CurrentSession()), "");
    }
  }
}

TEST(ISysStartKeyed, TheWindowSeesTheWholeSessionAndEverythingIsReleasedAfter) {
  test::FreshSession fresh;
  FakeServices fs;
  Prepare(fs);
  fs.login->userName = QStringLiteral("Jane Doe");
  ISysStart start(fs.factory, fs.platform, fs.windows);
  int seen = 0;
  // Runs inside the window callbacks, so everything is checked while the window is open.
  const auto check = [&] {
    const Session& s = CurrentSession();
    EXPECT_EQ(s.gLogin, fs.login);
    EXPECT_EQ(s.gPub, fs.pub);
    EXPECT_EQ(s.gSrvCommon, fs.srvCommon);
    EXPECT_EQ(s.gArPub, fs.arPub);
    EXPECT_EQ(s.gUserId, "jane");
    EXPECT_EQ(s.gUserName, "Jane Doe");
    EXPECT_EQ(s.platform, &fs.platform);
    ++seen;
  };
  fs.windows.onPicker = [&](picker::FrmSelAcc_id&) { check(); };
  fs.windows.onConsole = [&](console::FrmSysStart&) { check(); };

  host::LoginRef login = fs.login;
  start.Show(login);
  QString acc = QStringLiteral("007");
  start.SpeAccShow(login, acc);
  EXPECT_EQ(seen, 2);
  // The receivables Init got the login object itself, not a copy of its values.
  EXPECT_EQ(fs.arPub->initLogin, fs.login);  // Init was handed the login itself
  EXPECT_EQ(fs.srvCommon->initText, kDb);
  ASSERT_EQ(fs.windows.shown.size(), 2u);
  // SpeAccShow's window received account set 007.
  EXPECT_EQ(fs.windows.shown[1].accId, "007");
  EXPECT_EQ(Bound(CurrentSession()), "");
}

TEST(ISysStartKeyed, TheObjectsEndReleasesAllButTheReceivablesObject) {
  test::FreshSession fresh;
  FakeServices fs;
  Prepare(fs);
  // Status fails, so Show returns with login, public services and database service still bound.
  fs.srvCommon->status = false;
  host::LoginRef login = fs.login;
  {
    ISysStart start(fs.factory, fs.platform, fs.windows);
    start.Show(login);
    CurrentSession().gArPub = fs.arPub;  // as a host's earlier call may have left it
    EXPECT_EQ(Bound(CurrentSession()), "login,pub,srv,ar");
  }
  // Ending the object releases the three references it bound. It leaves gArPub alone.
  EXPECT_EQ(Bound(CurrentSession()), "ar");
  // The ended object's host references are not left behind in the session.
  EXPECT_EQ(CurrentSession().platform, nullptr);
  EXPECT_EQ(CurrentSession().windows, nullptr);
  EXPECT_EQ(CurrentSession().factory, nullptr);
}

// A second call with a login whose id cannot be read must not inherit the
// previous user's id, which would pass the administrator test on its behalf.
TEST(ISysStartKeyed, AnUnreadableIdNeverInheritsThePreviousUsersId) {
  test::FreshSession fresh;
  FakeServices fs;
  Prepare(fs);
  ISysStart start(fs.factory, fs.platform, fs.windows);
  host::LoginRef admin = fs.login;
  // The first user passes by the id "admin" alone, with isadmin false.
  fs.login->userId = QStringLiteral("admin");
  fs.login->admin = false;
  start.Show(admin);
  ASSERT_EQ(fs.windows.shown.size(), 1u);

  auto other = std::make_shared<test::FakeLogin>();
  other->admin = false;
  other->failOn("cUserId");
  host::LoginRef otherRef = other;
  fs.log.clear();
  start.Show(otherRef);
  // The refusal shows that the second login's empty id took the place of the "admin" id left by
  // the first call.
  EXPECT_EQ(fs.log.entries(), (QStringList{"Create(LedraPub.IPub)", Box("AdminAuth")}));
  EXPECT_EQ(CurrentSession().gUserId, "");
  EXPECT_EQ(fs.windows.shown.size(), 1u);
}

// ---- The older build

const QString kOlderSys =
    QStringLiteral("Provider=SQLite;Data Source=/data/klsystem;Initial Catalog=KLSystem");

struct OlderCase {
  const char* name;
  std::function<void(ISysStart&, host::LoginRef&)> call;
  std::function<void(test::FakeLogin&)> arrange;
  QStringList log;
  // Empty for Show, which opens the picker instead of the console.
  const char* accId;    // the console's mAcc_id afterwards
  // The expected account text is the system text with its catalog replaced by KLDATA_<account
  // set>_<year>.
  const char* accConn;  // gAccConnStr and the console's mcCnnString
};

// Leaves the login as the loop sets it up.
void Nothing(test::FakeLogin&) {}

const OlderCase kOlderCases[] = {
    {"Show: the login's account set and year",
     [](ISysStart& s, host::LoginRef& l) { s.Show(l); },
     Nothing,
     {"Windows.ShowPicker(FrmSelAcc_id)"},
     "",
     "Provider=SQLite;Data Source=/data/klsystem;Initial Catalog=KLDATA_001_2005"},
    {"SpeAccShow with a year",
     [](ISysStart& s, host::LoginRef& l) {
       QString acc = "002", year = "2006";
       s.SpeAccShow(l, acc, year);
     },
     Nothing,
     {"Windows.ShowConsole(FrmSysStart,002)"},
     "002",
     "Provider=SQLite;Data Source=/data/klsystem;Initial Catalog=KLDATA_002_2006"},
    {"SpeAccShow without a year: the login's",
     [](ISysStart& s, host::LoginRef& l) {
       QString acc = "002";
       s.SpeAccShow(l, acc);
     },
     Nothing,
     {"Windows.ShowConsole(FrmSysStart,002)"},
     "002",
     "Provider=SQLite;Data Source=/data/klsystem;Initial Catalog=KLDATA_002_2005"},
    {"no system database object: empty texts, window still opens",
     [](ISysStart& s, host::LoginRef& l) { s.Show(l); },
     [](test::FakeLogin& l) { l.systemDbName.reset(); },
     {"Windows.ShowPicker(FrmSelAcc_id)"},
     "",
     ""},
};

TEST(ISysStartOlder, ConnectionTextsNoAdministratorTestNoServices) {
  for (const OlderCase& c : kOlderCases) {
    SCOPED_TRACE(c.name);
    test::FreshSession fresh;
    FakeServices fs;
    // isadmin is false, yet every case opens its window, because the older build has no
    // administrator test.
    fs.login->admin = false;
    fs.login->userId = QStringLiteral("jane");
    fs.login->userName = QStringLiteral("Jane Doe");
    fs.login->systemDbName = kOlderSys;
    fs.login->accId = QStringLiteral("001");
    fs.login->accYear = QStringLiteral("2005");
    c.arrange(*fs.login);
    host::LoginRef login = fs.login;
    // Records gAccConnStr from inside the window, which shows it is set before the window opens.
    QString atOpen = QStringLiteral("<not opened>");  // gAccConnStr when the window opened
    fs.windows.onPicker = [&](picker::FrmSelAcc_id&) { atOpen = CurrentSession().gAccConnStr; };
    fs.windows.onConsole = [&](console::FrmSysStart&) { atOpen = CurrentSession().gAccConnStr; };
    {
      ISysStart start(fs.factory, fs.platform, fs.windows, entry::Build::Older);
      EXPECT_NO_THROW(c.call(start, login));
      EXPECT_EQ(fs.log.entries(), c.log);  // no service created, no admin refusal
      EXPECT_EQ(fs.windows.shown.size(), 1u);

      Session& s = CurrentSession();
      EXPECT_EQ(atOpen, QString::fromUtf8(c.accConn));
      EXPECT_EQ(s.gAccConnStr, QString::fromUtf8(c.accConn));
      EXPECT_EQ(s.console().mcCnnString, QString::fromUtf8(c.accConn));
      EXPECT_EQ(s.console().mAcc_id, QString::fromUtf8(c.accId));
      // The system text is copied from the login unless the case removed it.
      EXPECT_EQ(s.gSysConnStr, fs.login->systemDbName ? kOlderSys : QString());
      EXPECT_EQ(s.gUserId, "jane");
      EXPECT_EQ(s.gUserName, "Jane Doe");
      // The older build binds only the login and keeps it until the object ends.
      EXPECT_EQ(Bound(s), "login");  // kept until the object ends
    }
    EXPECT_EQ(Bound(CurrentSession()), "");
  }
}

TEST(ISysStartOlder, NoLoginShowsThePlatformBoxAndOpensNothing) {
  test::FreshSession fresh;
  FakeServices fs;
  ISysStart start(fs.factory, fs.platform, fs.windows, entry::Build::Older);
  host::LoginRef none;
  start.Show(none);
  QString acc = "001";
  start.SpeAccShow(none, acc);
  // The older build uses the platform box, not public services, and logs one box per call.
  const QString box = QStringLiteral("Platform.MsgBox(没有传入Login对象！,64,提示信息)");
  EXPECT_EQ(fs.log.entries(), (QStringList{box, box}));
  EXPECT_TRUE(fs.windows.shown.empty());
}

TEST(ISysStartOlder, HasNoGetAllStartedSys) {
  test::FreshSession fresh;
  FakeServices fs;
  ISysStart start(fs.factory, fs.platform, fs.windows, entry::Build::Older);
  // The "as before" preset shows that the older build leaves the output untouched, sends nothing
  // and answers false.
  QString started = QStringLiteral("as before");
  EXPECT_FALSE(start.GetAllStartedSys("Provider=SQLite;Data Source=/x;Initial Catalog=KLSystem",
                                      "001", started));
  EXPECT_EQ(started, "as before");
  EXPECT_TRUE(fs.log.entries().isEmpty());
}

}  // namespace
}  // namespace modora
