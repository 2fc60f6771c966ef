// Who may change the starts: the store's own authority behind the command
// line's administrator claim, as decision tables and, on the embedded store,
// against a real folder owned by another uid.
#include <gtest/gtest.h>

#include "app/services/HostLogin.h"
#include "app/services/StoreAuthority.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include "support/QtPrinters.h"
#include "support/TdsEndpoint.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using app::StoreAuthority;
using Verdict = StoreAuthority::Verdict;

// The server counts as granting when the login is sysadmin or db_owner. Otherwise only the user
// admin, in any letter case, is granted, and only when the third answer (its UA_User row) is true.
TEST(StoreAuthority, ServerDecision) {
  struct Case {
    const char* name;
    StoreAuthority::ServerAnswer answer;
    QString user;
    Verdict want;
  } const cases[] = {
      {"sysadmin", {true, false, false}, "demo", Verdict::Granted},
      {"db_owner of the system database", {false, true, false}, "demo", Verdict::Granted},
      {"neither", {false, false, true}, "demo", Verdict::NotServerAdministrator},
      {"the suite's administrator with its row", {false, false, true}, "ADMIN", Verdict::Granted},
      {"the suite's administrator without a row",
       {false, false, false},
       "admin",
       Verdict::NotServerAdministrator},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoreAuthority::DecideServer(c.answer, c.user), c.want) << c.name;
  // The user name is put into an N'' literal with its quote doubled. The fourth column names the
  // login the store sees.
  EXPECT_EQ(StoreAuthority::ServerQuery("o'neil"),
            "select IS_SRVROLEMEMBER('sysadmin'), IS_MEMBER('db_owner'), "
            "(select count(*) from klsystem..UA_User where cUser_Id=N'o''neil'), SUSER_SNAME()");
}

// Granted when the second uid equals the first or is 0. A folder owned by root grants no one else.
TEST(StoreAuthority, EmbeddedDecision) {
  EXPECT_EQ(StoreAuthority::DecideEmbedded(1000, 1000), Verdict::Granted);
  EXPECT_EQ(StoreAuthority::DecideEmbedded(1000, 0), Verdict::Granted);  // root
  EXPECT_EQ(StoreAuthority::DecideEmbedded(1000, 1001), Verdict::NotStoreOwner);
  EXPECT_EQ(StoreAuthority::DecideEmbedded(0, 1001), Verdict::NotStoreOwner);
}

// The store's folder belongs to "nobody": root and nobody may change it,
// another uid may not, whatever it claims.
TEST(StoreAuthority, EmbeddedStoreFolderOwner) {
  // The folder's owner becomes this uid, which stands for nobody.
  constexpr unsigned kNobody = 65534;
  test::TestStore store;
  // Changing the owner needs root, so without it the test is skipped instead of failing.
  if (::chown(QFile::encodeName(store.dir()).constData(), kNobody, kNobody) != 0)
    GTEST_SKIP() << "cannot chown the store's folder (not root)";
  const QString text = store.connectionText();
  // Root and the owner are granted whatever user name they claim.
  EXPECT_EQ(StoreAuthority::Check(text, "demo", 0).verdict, Verdict::Granted);
  EXPECT_EQ(StoreAuthority::Check(text, "demo", kNobody).verdict, Verdict::Granted);
  const auto other = StoreAuthority::Check(text, "admin", 1000);
  EXPECT_EQ(other.verdict, Verdict::NotStoreOwner);
  // On the embedded store the reported login ends with the store folder's name.
  EXPECT_TRUE(other.login.endsWith(QDir(store.dir()).dirName())) << other.login.toStdString();

  // A uid of 1000 is not the owner. Every administrator claim (`--admin`, no user given, or the
  // user Admin) is refused and yields no administrator. With no claim the change is granted, but
  // still without administrator rights.
  struct Case {
    const char* name;
    bool admin;
    bool userGiven;
    QString user;
    bool isadmin;
    Verdict verdict;
  } const cases[] = {
      {"--admin", true, true, "demo", false, Verdict::NotStoreOwner},
      {"the operating-system default", false, false, "demo", false, Verdict::NotStoreOwner},
      {"the user admin", false, true, "Admin", false, Verdict::NotStoreOwner},
      {"no claim", false, true, "demo", false, Verdict::Granted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::CommonOptions o;
    o.dataDir = store.dir();
    o.connectionText = text;
    o.user = c.user;
    o.userGiven = c.userGiven;
    o.admin = c.admin;
    const auto login = app::HostLogin::fromOptions(o, 1000);
    EXPECT_EQ(login->isadmin(), c.isadmin);
    EXPECT_EQ(login->authority().verdict, c.verdict);
    // For the owner, administrator rights follow the claim: `--admin`, or no user given. The user
    // Admin alone does not make one.
    EXPECT_EQ(app::HostLogin::fromOptions(o, kNobody)->isadmin(), c.admin || !c.userGiven);
  }
}

// A store that cannot be asked backs no claim.
TEST(StoreAuthority, AStoreThatCannotBeAskedGrantsNothing) {
  // Both an unknown driver and connection text that cannot be parsed give `Unreachable`, never
  // `Granted`.
  EXPECT_EQ(StoreAuthority::Check("Driver={No Such Driver};Server=127.0.0.1", "admin", 0).verdict,
            Verdict::Unreachable);
  EXPECT_EQ(StoreAuthority::Check("garbage;;=='", "admin", 0).verdict, Verdict::Unreachable);
  app::CommonOptions o;
  o.connectionText = "Driver={No Such Driver};Server=127.0.0.1";
  o.user = "demo";
  o.admin = true;
  // `--admin` backed by a store that cannot be asked still yields no administrator.
  EXPECT_FALSE(app::HostLogin::fromOptions(o, 0)->isadmin());
}

// The question goes to SQL Server through the real driver, and its answer
// decides: the roles of the login, else the administrator row of UA_User.
TEST(StoreAuthority, AsksSqlServerThroughTheDriver) {
  // Runs only where a TDS endpoint can be started, and the skip gives the reason.
  QString why;
  if (!test::TdsEndpoint::available(&why)) GTEST_SKIP() << why.toStdString();
  struct Case {
    int sysadmin, dbOwner, userRows;
    const char* user;
    Verdict verdict;
  };
  const Case cases[] = {
      {1, 0, 0, "demo", Verdict::Granted},
      {0, 1, 0, "demo", Verdict::Granted},
      {0, 0, 1, "admin", Verdict::Granted},
      {0, 0, 0, "admin", Verdict::NotServerAdministrator},
      {0, 0, 1, "demo", Verdict::NotServerAdministrator},
  };
  for (const Case& c : cases) {
    // The endpoint answers any query containing IS_SRVROLEMEMBER with one four-column row. The
    // first three columns are taken from the case and the fourth is a fixed login name.
    const test::TdsEndpoint endpoint(
        QStringLiteral(R"json([{"match": "IS_SRVROLEMEMBER", "respond": [{"rows": {"columns": [
          {"name": "a", "type": "int"}, {"name": "b", "type": "int"}, {"name": "c", "type": "int"},
          {"name": "d", "type": "nvarchar"}], "data": [[%1, %2, %3, "modora_login"]]}}]}])json")
            .arg(c.sysadmin)
            .arg(c.dbOwner)
            .arg(c.userRows)
            .toUtf8());
    ASSERT_TRUE(endpoint.started()) << endpoint.error().toStdString();
    const StoreAuthority::Result r = StoreAuthority::Check(endpoint.connectionText(), c.user, 1000);
    // The last case has a UA_User row but is not the user admin, so it is refused.
    EXPECT_EQ(r.verdict, c.verdict) << c.sysadmin << c.dbOwner << c.userRows << c.user;
    // The login is reported from the answer's fourth column.
    EXPECT_EQ(r.login, "modora_login");
  }
}

}  // namespace
}  // namespace modora
