// GetAllStartedSys on real stores: which subsystems of an account set are
// started, the statement it sends, and its failures (one message, false, the
// connection closed and released).
#include <gtest/gtest.h>

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/entry/ISysStart.h>
#include <modora/entry/Session.h>

#include "support/FakeServices.h"
#include "support/QtPrinters.h"
#include "support/TestStore.h"

namespace modora {
namespace {

using entry::ISysStart;
using test::FakeServices;

// Start rows: account set, year, subsystem, start period (nothing: null).
struct SubRow {
  const char* acc;
  int year;
  const char* sub;
  // nullptr stores a SQL null start period.
  const char* used;
};

void Insert(test::TestStore& store, const std::vector<SubRow>& rows) {
  for (const SubRow& r : rows) {
    // The start period is put in quotes as it stands. The account code has its quotes doubled, so
    // codes such as "0'1" can be stored.
    const QString used = r.used == nullptr ? QStringLiteral("null")
                                           : QStringLiteral("'%1'").arg(QString::fromUtf8(r.used));
    store.exec(QStringLiteral("insert into UA_Account_sub (cAcc_Id, iYear, cSub_Id, dSubSysUsed) "
                              "values ('%1', %2, '%3', %4)")
                   .arg(QString::fromUtf8(r.acc).replace("'", "''"))
                   .arg(r.year)
                   .arg(QString::fromUtf8(r.sub), used));
  }
}

// Every connection the call made is closed and released.
void ExpectReleased(const FakeServices& fs) {
  // Each recorded connection must have expired, meaning nothing still holds the object once the
  // call has returned.
  for (const auto& c : fs.connections) EXPECT_TRUE(c.expired());
}

TEST(GetAllStartedSys, StartedCodesInAscendingOrder) {
  // Only rows of year 9999 count as start rows, so the 2005 PU row and account set 002 must never
  // show up for 001.
  const std::vector<SubRow> common = {
      {"001", 9999, "GL", "2005-01-01"}, {"001", 9999, "AR", "2005-03-01"},
      {"001", 9999, "AP", "2005-02-01"}, {"001", 2005, "PU", "2005-01-01"},  // not the start row
      {"002", 9999, "ST", "2005-01-01"},                                     // another account set
      {"0'1", 9999, "WA", "2005-01-01"},
  };
  struct Case {
    const char* name;
    std::vector<SubRow> extra;
    QString acc;
    QString expected;
  } const cases[] = {
      {"started AP, AR, GL", {}, "001", "AP,AR,GL"},
      {"no start rows: empty", {}, "003", ""},
      {"a null start period is not started", {{"001", 9999, "FA", nullptr}}, "001", "AP,AR,GL"},
      {"a quote in the code is part of the code", {}, "0'1", "WA"},
      {"a code cannot widen the statement", {}, "x' or cAcc_Id<>'", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FreshSession fresh;
    test::TestStore store;
    Insert(store, common);
    Insert(store, c.extra);
    FakeServices fs;
    ISysStart start(fs.factory, fs.platform, fs.windows);
    // The "stale" preset shows that a successful call replaces the output even when it has nothing
    // to put in it.
    QString started = QStringLiteral("stale");
    EXPECT_TRUE(start.GetAllStartedSys(store.connectionText(), c.acc, started));
    EXPECT_EQ(started, c.expected);
    EXPECT_TRUE(fs.log.matching("Platform.MsgBox").isEmpty());
    ExpectReleased(fs);
  }
}

TEST(GetAllStartedSys, SendsTheSuitesStatementWithTheCodeQuoted) {
  test::FreshSession fresh;
  test::TestStore store;
  FakeServices fs;
  ISysStart start(fs.factory, fs.platform, fs.windows);
  QString started;
  // Each call sends its own "Use Klsystem" before the select, as the log below shows.
  ASSERT_TRUE(start.GetAllStartedSys(store.connectionText(), "001", started));
  ASSERT_TRUE(start.GetAllStartedSys(store.connectionText(), "0'1", started));
  EXPECT_EQ(fs.log.matching("Sql("),
            (QStringList{
                "Sql(Use Klsystem)",
                "Sql(Select  distinct cSub_Id,dSubSysUsed  from UA_Account_sub where  "
                "cAcc_Id='001' and iyear=9999 ORDER BY cSub_ID desc)",
                "Sql(Use Klsystem)",
                "Sql(Select  distinct cSub_Id,dSubSysUsed  from UA_Account_sub where  "
                "cAcc_Id='0''1' and iyear=9999 ORDER BY cSub_ID desc)",
            }));
  // Each call opens one connection of its own.
  EXPECT_EQ(fs.connections.size(), 2u);
  ExpectReleased(fs);
}

TEST(GetAllStartedSys, FailuresShowOneMessageAndAnswerFalse) {
  test::TestStore store;
  // A folder under the store's folder that is never created.
  const QString missingDir = store.dir() + QStringLiteral("/missing");
  struct Case {
    const char* name;
    std::function<QString(test::TestStore&, FakeServices&)> arrange;  // gives the connection text
    QString message;                                                  // the one box's text
    QString started;  // StartedSysID afterwards (gathered so far)
  } const cases[] = {
      {"the connection cannot be opened",
       [&](test::TestStore&, FakeServices&) {
         return ado::ConnectionText::embedded(missingDir, "KLSystem");
       },
       QString::number(ado::Error::kConnectionFailure) + "The data folder '" + missingDir +
           "' does not exist.",
       "stale"},
      {"the statement fails after the list was emptied",
       [](test::TestStore& s, FakeServices&) {
         s.exec("drop table UA_Account_sub");
         return s.connectionText();
       },
       QString(), ""},
      {"no connection object can be created",
       [](test::TestStore& s, FakeServices& fs) {
         // The factory has no connection class, so creation fails with error 429 and the output
         // stays "stale".
         fs.missing(host::progid::kAdoConnection);
         return s.connectionText();
       },
       "429ActiveX component can't create object", "stale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FreshSession fresh;
    test::TestStore own;
    FakeServices fs;
    // arrange may change this case's own store or fake services, and returns the connection text
    // to use.
    const QString text = c.arrange(own, fs);
    ISysStart start(fs.factory, fs.platform, fs.windows);
    QString started = QStringLiteral("stale");
    EXPECT_FALSE(start.GetAllStartedSys(text, "001", started));
    EXPECT_EQ(started, c.started);
    const QStringList boxes = fs.log.matching("Platform.MsgBox(");
    ASSERT_EQ(boxes.size(), 1);
    // The box text, style number and title are checked exactly where the text is known.
    if (!c.message.isEmpty()) {
      EXPECT_EQ(boxes[0], "Platform.MsgBox(" + c.message + ",64,提示信息)");
    } else {  // the driver's number, directly followed by its text
      // The driver's own wording is not fixed, so only the error-number prefix is compared.
      EXPECT_TRUE(
          boxes[0].startsWith("Platform.MsgBox(" + QString::number(ado::Error::kNoSuchTable)))
          << boxes[0].toStdString();
    }
    ExpectReleased(fs);
  }
}

TEST(GetAllStartedSys, ShowsItsFailureInThePublicServicesBoxWhenBound) {
  test::FreshSession fresh;
  FakeServices fs;
  fs.pub->texts["Ledra.AA.SysStart.Information"] = "提示信息";
  ISysStart start(fs.factory, fs.platform, fs.windows);
  // gPub is bound only after the object is built, so the method picks which box to use at call
  // time.
  entry::CurrentSession().gPub = fs.pub;
  QString started;
  // This connection text is expected to fail, as the assertion shows.
  EXPECT_FALSE(start.GetAllStartedSys("Provider=SQLite;Initial Catalog=KLSystem", "001", started));
  EXPECT_EQ(fs.log.matching("Pub.MsgBox(").size(), 1);
  EXPECT_TRUE(fs.log.matching("Platform.MsgBox(").isEmpty());
}

}  // namespace
}  // namespace modora
