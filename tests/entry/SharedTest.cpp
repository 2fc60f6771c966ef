// The shared routines: message boxes and their argument list, resource texts,
// the workstation name, the column tables, the account database's connection
// text, the connection closer, and the session's one copy per thread.
#include <gtest/gtest.h>

#include <modora/console/FrmSysStart.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>

#include <thread>

#include "support/FakeServices.h"
#include "support/QtPrinters.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using entry::CurrentSession;
using entry::Session;
using test::FakeServices;

// The title text the public services hand back for the Information key. The platform-box
// expectations below spell the same characters out literally, because those boxes do not get their
// title from a key lookup.
const QString kTitle = QStringLiteral("提示信息");

// A session bound to the fakes as the entry class binds it.
void Bind(FakeServices& fs, entry::Build build = entry::Build::Keyed, bool withPub = true) {
  // Fills the calling thread's own session, the one CurrentSession returns, so a test and the code
  // under test see the same bindings only when both run on one thread.
  Session& s = CurrentSession();
  s.factory = &fs.factory;
  s.platform = &fs.platform;
  s.windows = &fs.windows;
  s.build = build;
  // With withPub false, gPub keeps whatever the fresh session started with. The Session test shows
  // a new thread's session starts with no gPub.
  if (withPub) s.gPub = fs.pub;
  // Written even when gPub is not bound, so the key is always present in the fake. It overwrites
  // any text a case stored under this key before calling Bind.
  fs.pub->texts[QStringLiteral("Ledra.AA.SysStart.Information")] = kTitle;
}

TEST(ShowMsg, WhereTheBoxIsShown) {
  struct Case {
    const char* name;
    entry::Build build;
    bool withPub;
    // The one log entry expected, in the fake log's form: call name, message, flag 64, then title.
    QString box;
  } const cases[] = {
      {"keyed: the public services' box, titled by key", entry::Build::Keyed, true,
       "Pub.MsgBox(hello,64," + kTitle + ")"},
      {"keyed without public services: the platform box", entry::Build::Keyed, false,
       "Platform.MsgBox(hello,64,提示信息)"},
      {"older: the platform box, even with public services", entry::Build::Older, true,
       "Platform.MsgBox(hello,64,提示信息)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FreshSession fresh;
    FakeServices fs;
    // Bind runs after this and rewrites the same key with kTitle, so "ignored" never reaches a
    // box. A keyed box showing kTitle therefore proves its title is read at show time.
    fs.pub->texts[QStringLiteral("Ledra.AA.SysStart.Information")] = QStringLiteral("ignored");
    Bind(fs, c.build, c.withPub);
    entry::ShowMsg(QStringLiteral("hello"));
    // A one-entry list checks that the box is shown on one side only, never on both, and that
    // nothing else in the call logs.
    EXPECT_EQ(fs.log.entries(), QStringList{c.box});
  }
}

TEST(ShowMsg, FailingBoxesAndMissingHostAreSwallowed) {
  test::FreshSession fresh;
  // No platform, windows or public services are bound yet. ShowMsg must simply return.
  entry::ShowMsg(QStringLiteral("no host at all"));  // nothing bound: nothing shown, no crash
  FakeServices fs;
  Bind(fs);
  fs.pub->failOn("MsgBox");
  EXPECT_NO_THROW(entry::ShowMsg(QStringLiteral("x")));
  // The failing MsgBox is still logged once, and no platform box follows it: a failed public box
  // is not retried elsewhere.
  EXPECT_EQ(fs.log.entries().size(), 1);
}

// Modes 0, 3 and -1 all replace the list with (p1, p2). Mode 1 gives (p1, p2, p2, p1). Mode 2
// hands over the caller's list untouched. In every mode the list handed over is also left behind
// in gMsgArgs.
TEST(ShowFmtMsg, ModesFillTheArgumentList) {
  struct Case {
    int mode;
    QStringList before;  // gMsgArgs as the caller left it
    QStringList handed;  // the list GetResFormatString receives
  } const cases[] = {
      {0, {"old"}, {"PU", "ST"}},
      {1, {"old"}, {"PU", "ST", "ST", "PU"}},
      {2, {"A", "B", "C"}, {"A", "B", "C"}},
      {3, {"old"}, {"PU", "ST"}},
      {-1, {"old"}, {"PU", "ST"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    test::FreshSession fresh;
    FakeServices fs;
    Bind(fs);
    const QString key = QStringLiteral("Ledra.AA.SysStart.Fmt");
    fs.pub->texts[key] = QStringLiteral("{0}/{1}/{2}/{3}");
    // A value of "old" would survive only if the mode kept the caller's list, so the non-2 rows
    // prove it is discarded.
    CurrentSession().gMsgArgs = c.before;
    QString p1 = QStringLiteral("PU"), p2 = QStringLiteral("ST");
    entry::ShowFmtMsg(c.mode, key, p1, p2);

    EXPECT_EQ(CurrentSession().gMsgArgs, c.handed);
    ASSERT_EQ(fs.pub->formatRequests.size(), 1u);
    EXPECT_EQ(fs.pub->formatRequests[0].first, key);
    EXPECT_EQ(fs.pub->formatRequests[0].second, c.handed);
    // Builds the expected box text the same way. For example, mode 1 gives "PU/ST/ST/PU", while
    // mode 0 gives "PU/ST/{2}/{3}", with the unfilled placeholders left as written.
    QString text = QStringLiteral("{0}/{1}/{2}/{3}");
    for (int i = 0; i < c.handed.size(); ++i)
      text.replace(QStringLiteral("{%1}").arg(i), c.handed[i]);
    EXPECT_EQ(fs.log.entries(), QStringList{"Pub.MsgBox(" + text + ",64," + kTitle + ")"});
  }
}

TEST(ResourceTexts, TheKeyItselfWithoutPublicServices) {
  test::FreshSession fresh;
  QStringList args{"a"};
  // Without public services, both routines return the key unchanged, and the argument list is not
  // applied to it.
  EXPECT_EQ(entry::GetResString("Ledra.AA.SysStart.Save"), "Ledra.AA.SysStart.Save");
  EXPECT_EQ(entry::GetResFormatString("Ledra.AA.SysStart.X(Param1)", args),
            "Ledra.AA.SysStart.X(Param1)");
  FakeServices fs;
  Bind(fs);
  fs.pub->texts["Ledra.AA.SysStart.Save"] = "保存";
  // Once bound, the same call returns the stored text instead of the key.
  EXPECT_EQ(entry::GetResString("Ledra.AA.SysStart.Save"), "保存");
}

TEST(InitComputerName, NameOrFallback) {
  // The name used whenever a usable workstation name cannot be obtained.
  const QString fallback = QStringLiteral("kelvorzhuanyong");
  struct Case {
    const char* name;
    std::optional<QString> written;  // what the platform leaves; nothing: call fails
    QString expected;
  } const cases[] = {
      {"a plain name", QStringLiteral("WS-07"), "WS-07"},
      {"text after the NUL is not the name", QStringLiteral("WS-07") + QChar(0) + "junk", "WS-07"},
      {"39 characters fit", QString(39, QLatin1Char('n')), QString(39, QLatin1Char('n'))},
      {"40 characters leave no room for the NUL", QString(40, QLatin1Char('n')), fallback},
      {"a full buffer without any NUL", QString(260, QLatin1Char('n')), fallback},
      {"an empty name", QString(), fallback},
      {"the name cannot be read", std::nullopt, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FreshSession fresh;
    FakeServices fs;
    Bind(fs);
    // What the fake platform writes into the buffer. nullopt makes the call report failure.
    fs.platform.computerName = c.written;
    // A stale value proves every path, fallbacks included, overwrites the name.
    CurrentSession().gComputerName = QStringLiteral("stale");
    entry::InitComputerName();
    EXPECT_EQ(CurrentSession().gComputerName, c.expected);
    // Each case asks exactly once, offering a 40-character buffer. So 39 characters plus the NUL
    // fit, 40 do not, and a name with no NUL inside the 40 is rejected.
    EXPECT_EQ(fs.log.entries(), QStringList{"Platform.GetComputerName(40)"});
  }
  // With no platform bound, the fallback is stored without any call.
  test::FreshSession fresh;  // no platform bound
  entry::InitComputerName();
  EXPECT_EQ(CurrentSession().gComputerName, fallback);
}

TEST(InitColumnDefs, FieldsAndCaptionsReadAfreshEachTime) {
  test::FreshSession fresh;
  FakeServices fs;
  Bind(fs);
  fs.pub->texts["Ledra.AA.SysStart.SystemCode"] = "系统编码";
  fs.pub->texts["Ledra.AA.SysStart.Account_Code"] = "账套编码";
  entry::InitColumnDefs();
  const Session& s = CurrentSession();
  // The field names are fixed. Only the captions go through resource texts.
  EXPECT_EQ(s.gSubFields,
            (QStringList{"cSub_Id", "cSub_Name", "dSubSysUsed", "dSubOriDate", "cUser_Id"}));
  EXPECT_EQ(s.gAccFields, (QStringList{"cAcc_Id", "cAcc_Name", "iYear", "iMonth", "cEntType"}));
  // Keys with no stored text come back as the key itself, so only the first caption is translated.
  EXPECT_EQ(s.gSubCaptions,
            (QStringList{"系统编码", "Ledra.AA.SysStart.SystemName",
                         "Ledra.AA.SysStart.Start_Account_Date",
                         "Ledra.AA.SysStart.Start_Native_Date", "Ledra.AA.SysStart.Starter"}));
  EXPECT_EQ(
      s.gAccCaptions,
      (QStringList{"账套编码", "Ledra.AA.SysStart.Account_Name", "Ledra.AA.SysStart.StartYear",
                   "Ledra.AA.SysStart.StartMonth", "Ledra.AA.SysStart.Edition"}));

  fs.pub->texts["Ledra.AA.SysStart.SystemCode"] = "System code";
  // A second call rebuilds the captions rather than appending to them: the first caption changes
  // and the size stays 5.
  entry::InitColumnDefs();
  EXPECT_EQ(s.gSubCaptions.value(0), "System code");
  EXPECT_EQ(s.gSubCaptions.size(), 5);
}

TEST(GetAccConnStr, ReplacesTheCatalogueFoundAsWritten) {
  struct Case {
    const char* name;
    QString sys;
    QString expected;
  } const cases[] = {
      {"the catalogue replaced", "Provider=SQLite;Data Source=/d;Initial Catalog=KLSystem",
       "Provider=SQLite;Data Source=/d;Initial Catalog=KLDATA_001_2005"},
      {"only in another letter case: empty",
       "Provider=SQLite;Data Source=/d;Initial Catalog=klsystem", ""},
      {"no catalogue: empty", "DSN=ledra", ""},
      {"empty: empty", "", ""},
      {"text before the match kept, even another case of it",
       "Data Source=/klsystem;Initial Catalog=KLSystem;App=x",
       "Data Source=/klsystem;Initial Catalog=KLDATA_001_2005;App=x"},
      {"only the first occurrence", "Initial Catalog=KLSystem;Workstation ID=KLSystem",
       "Initial Catalog=KLDATA_001_2005;Workstation ID=KLSystem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FreshSession fresh;
    CurrentSession().gSysConnStr = c.sys;
    // Account "001" and year "2005" form KLDATA_001_2005. Only the first occurrence of KLSystem,
    // in exactly that letter case, is replaced. When none is found, the result is empty rather
    // than the input unchanged.
    EXPECT_EQ(entry::GetAccConnStr("001", "2005"), c.expected);
  }
}

TEST(CloseConn, ClosesAnOpenConnectionAndReleasesIt) {
  test::TestStore store;
  auto open = std::make_shared<ado::Connection>();
  open->open(store.connectionText());
  // The second reference keeps the object alive after CloseConn resets the caller's pointer, so
  // its closed state can still be read.
  auto keep = open;  // to see the close through the released reference
  entry::CloseConn(open);
  EXPECT_EQ(open, nullptr);
  EXPECT_EQ(keep->state(), ado::Connection::kStateClosed);

  auto closed = std::make_shared<ado::Connection>();
  // A connection that was never opened is still released, without an error.
  entry::CloseConn(closed);
  EXPECT_EQ(closed, nullptr);

  std::shared_ptr<ado::Connection> never;
  EXPECT_NO_THROW(entry::CloseConn(never));
  EXPECT_EQ(never, nullptr);
}

TEST(Session, OneCopyPerThread) {
  test::FreshSession fresh;
  Session& mine = CurrentSession();
  mine.gUserId = QStringLiteral("main");
  mine.gMsgArgs = QStringList{"a", "b"};
  mine.console().mAcc_id = QStringLiteral("001");
  const console::FrmSysStart* myConsole = &mine.console();

  const Session* theirs = nullptr;
  bool clean = false;
  const console::FrmSysStart* theirConsole = nullptr;
  // Captures by reference. The values are read only after join, so there is no concurrent access.
  std::thread other([&] {
    Session& s = CurrentSession();
    theirs = &s;
    // The other thread's session starts empty: no user, no message arguments, no console, no
    // public services and no platform, whatever the main thread set.
    clean = s.gUserId.isEmpty() && s.gMsgArgs.isEmpty() && !s.hasConsole() && !s.gPub &&
            s.platform == nullptr;
    s.gUserId = QStringLiteral("other");
    // Writing here must not touch the main thread's console or user.
    s.console().mAcc_id = QStringLiteral("999");
    theirConsole = &s.console();
  });
  other.join();

  EXPECT_NE(theirs, &mine);
  EXPECT_TRUE(clean);
  EXPECT_NE(theirConsole, myConsole);
  EXPECT_EQ(mine.gUserId, "main");
  EXPECT_EQ(mine.gMsgArgs, (QStringList{"a", "b"}));
  // console() creates its object once per session and returns that same object on later calls.
  EXPECT_EQ(&mine.console(), myConsole);  // created once, then the same one
  EXPECT_EQ(mine.console().mAcc_id, "001");
}

}  // namespace
}  // namespace modora
