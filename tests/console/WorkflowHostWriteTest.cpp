// The workflow's writes through the standalone host's own database service:
// the statements it builds run in the store as one unit, so a start leaves
// both databases changed together, and a start that fails half-way leaves
// both exactly as they were.
#include <gtest/gtest.h>

#include "app/services/DryRun.h"
#include "app/services/HostClsCommon.h"
#include "app/services/Trace.h"

#include <modora/entry/MessageCatalogue.h>

#include <sqlite3.h>
#include <QFile>

#include "WorkflowConsole.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

// A console whose database service is the host's own.
class HostWrite {
 public:
  HostWrite() {
    srv_ = std::make_shared<app::HostClsCommon>(
        entry::MessageCatalogue::load(entry::MessageCatalogue::Language::English), trace_, dryRun_,
        c.services.login, QStringLiteral("WS-1"));
    srv_->Init(c.store.connectionText());
    entry::CurrentSession().gSrvCommon = srv_;
    for (const char* param :
         {"'IA','dIAStartDate'", "'IA','dStartDate'", "'IA','dIAFirstDate'", "'AR','dARStartDate'",
          "'AR','dARNatStartDate'", "'AR','dARFirstDate'", "'GL','dGLStartDatePeriod'",
          "'GL','dGLStartDate'", "'GL','dGLFirstDate'"})
      c.exec(QStringLiteral(
                 "insert KLDATA_001_2005..AccInformation(cSysID,cName,cValue) values(%1,'')")
                 .arg(QLatin1String(param)));
    // Periods 5 and later are marked closed for every subsystem, the opening row open.
    c.exec("update KLDATA_001_2005..GL_mend set bflag=1,bflag_IA=1,bflag_AR=1 where iPeriod>=5");
  }

  // The month-end flags of one column, period 0 to 12.
  QString flags(const QString& column) {
    QString out;
    for (const QStringList& row :
         c.store.rows("select " + column + " from KLDATA_001_2005..GL_mend order by iPeriod"))
      out += row.value(0);
    return out;
  }
  QString param(const QString& sysId, const QString& name) {
    return c.store.scalar("select cValue from KLDATA_001_2005..AccInformation where cSysID='" +
                          sysId + "' and cName='" + name + "'");
  }
  QString everything() {
    QStringList out;
    for (const char* sql :
         {"select * from klsystem..UA_Account_sub order by cSub_Id,iYear",
          "select * from KLDATA_001_2005..GL_mend order by iPeriod",
          "select cSysID,cName,cValue from KLDATA_001_2005..AccInformation order by cSysID,cName"})
      for (const QStringList& row : c.store.rows(sql)) out << row.join('|');
    return out.join('\n');
  }

 private:
  app::Trace trace_;
  QFile dryOut_;
  app::DryRun dryRun_{dryOut_};
  std::shared_ptr<app::HostClsCommon> srv_;

 public:
  test::WorkflowConsole c;
};

TEST(WorkflowHostWrite, AStartChangesBothDatabasesTogether) {
  struct Case {
    QString code;
    QString column;
    QString flags;  // periods 0..12 after a start at period 3
    QStringList params;
  } const cases[] = {
      // The ledger closes every period before the start, the opening row too.
      {"GL", "bflag", "1110000000000", {"dGLStartDatePeriod", "dGLStartDate", "dGLFirstDate"}},
      // Inventory accounting leaves the opening row as it was.
      {"IA", "bflag_IA", "0110000000000", {"dIAStartDate", "dStartDate", "dIAFirstDate"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code.toStdString());
    HostWrite w;
    w.c.tick(k.code, "2005-03-01");
    EXPECT_TRUE(w.c.messages().isEmpty()) << w.c.messages().join('\n').toStdString();
    EXPECT_EQ(w.flags(k.column), k.flags);
    EXPECT_EQ(w.param(k.code, k.params[0]), "2005-03-01");
    EXPECT_EQ(w.param(k.code, k.params[1]), "2005-03-01");
    EXPECT_EQ(w.param(k.code, k.params[2]), "2005-02-26");
    EXPECT_EQ(w.c.store.scalar("select iModiPeri from klsystem..UA_Account_sub where cSub_Id='" +
                               k.code + "' and iYear=2005"),
              "2");
    // The re-read list shows the start that was written.
    EXPECT_TRUE(w.c.checked(k.code));
    EXPECT_EQ(w.c.sub(k.code, 2), "2005-03");
    EXPECT_EQ(w.c.sub(k.code, 3), "2005-03-01");
  }
}

TEST(WorkflowHostWrite, AStartThatFailsHalfWayLeavesBothDatabasesAsTheyWere) {
  HostWrite w;
  // The receivables parameters cannot be written: the third statement fails
  // after the system row and the month-end flags were already changed.
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(w.c.store.file("KLDATA_001_2005.db")).constData(), &h),
            SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(h,
                   "CREATE TRIGGER refuse_ar BEFORE UPDATE ON AccInformation WHEN NEW.cSysID='AR' "
                   "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(h);
  const QString before = w.everything();

  w.c.tick("AR", "2005-03-01");

  EXPECT_EQ(w.everything(), before);
  ASSERT_EQ(w.c.messages().size(), 1);
  EXPECT_TRUE(w.c.messages()[0].contains("refused by the test")) << w.c.messages()[0].toStdString();
  EXPECT_TRUE(w.c.services.log.matching("ArPub.ExecARStart").isEmpty());
  EXPECT_FALSE(w.c.checked("AR"));
  EXPECT_EQ(w.c.locks().last(), "Pub.IsLockFun(ua_account_sub,-2)");
}

}  // namespace
}  // namespace modora::console
