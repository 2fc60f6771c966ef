// The rebuild of CurrentStock: the opening of the inventory start month plus
// every receipt less every issue of a non-opening document, and its work table.
#include <gtest/gtest.h>

#include <modora/entry/Session.h>

#include "convert/ConvertFixture.h"
#include "support/QtPrinters.h"

namespace modora {
namespace {

using convert::frmExport;
using test::ConvertFixture;

TEST(CurrentStock, IsTheOpeningPlusEveryReceiptLessEveryIssue) {
  ConvertFixture f;
  f.closeThrough(2);
  f.exec(
      "insert KLDATA_003_2005..Inventory(cInvCode,cInvName,iInvExchRate) values('I3','three',1)");
  f.exec("insert KLDATA_003_2005..Inventory(cInvCode,cInvName,iInvExchRate) values('I4','four',1)");
  f.opening("W1", "I1", "<null>", "<null>", 10);
  f.opening("W1", "I2", "<null>", "<null>", 5);
  f.opening("W1", "I2", "红", "", 1);
  // Receipts and issues of any date, before and after the start month.
  f.document("W1", true, "01", "2005-01-10", {{"I1", "<null>", "<null>", 4, "2"}});
  f.document("W1", false, "32", "2005-06-15", {{"I1", "<null>", "<null>", 3, "1.5"}});
  f.document("W1", true, "01", "2004-12-31", {{"I1", "<null>", "<null>", 2, "1"}});
  // An empty free attribute counts as null, on documents and openings alike.
  f.document("W1", true, "10", "2005-02-01", {{"I2", "", "", 1}, {"I2", "红", "<null>", 2}});
  // Documents without a ledger row; receipts and issues that cancel out.
  f.document("W1", true, "01", "2005-03-01",
             {{"I3", "<null>", "<null>", 2, "2"}, {"I4", "<null>", "<null>", 5, "5"}});
  f.document("W1", false, "11", "2005-03-02", {{"I4", "<null>", "<null>", 5, "5"}});
  // Opening-type documents are part of the opening already (or not at all).
  f.document("W1", false, "34", "2005-01-01", {{"I1", "<null>", "<null>", 1, "0.5"}}, "");
  f.document("W1", true, "33", "2005-01-01", {{"I1", "<null>", "<null>", 7, "3.5"}});

  f.press();

  ASSERT_EQ(f.form.outcome(), frmExport::Outcome::Committed);
  // "wh|inv|free1|free2|quantity|number"; a null number counts as 0.
  EXPECT_EQ(f.currentStock(), (QStringList{"W1|I1|<null>|<null>|12|6", "W1|I2|<null>|<null>|6|0",
                                           "W1|I2|红|<null>|3|0", "W1|I3|<null>|<null>|2|2",
                                           "W1|I4|<null>|<null>|0|0"}));
  EXPECT_EQ(f.store.scalar("select count(*) from KLDATA_003_2005..CurrentStock "
                           "where fOutQuantity<>0 or fOutNum<>0 or fInQuantity<>0 or fInNum<>0 "
                           "or fOutQuantity is null"),
            "0");
}

TEST(CurrentStock, AWorkTableLeftByAnEarlierRunIsDroppedFirst) {
  ConvertFixture f;
  f.opening("W1", "I1", "<null>", "<null>", 10);
  // The tool's connection already holds a work table of another shape.
  f.services.dbKit->Open(f.store.connectionText(test::kAccDb));
  f.services.dbKit->Execute("SELECT 1 AS stale INTO tempdb..TempCurrentStock");
  f.press();
  ASSERT_EQ(f.form.outcome(), frmExport::Outcome::Committed) << f.boxes().join('\n').toStdString();
  EXPECT_EQ(f.currentStock(), QStringList{"W1|I1|<null>|<null>|10|5"});
  ado::Recordset rs = f.services.dbKit->OpenRecordset(
      "select count(*) from tempdb..sysobjects where name='TempCurrentStock'", 0);
  EXPECT_EQ(rs.field(0).toInt(), 0);
}

// Records what it is asked to run; every row set is empty.
class RecordingKit : public host::IDbKit {
 public:
  QStringList statements;
  void Open(const QString&) override {}
  void BeginTrans() override {}
  void CommitTrans() override {}
  void RollbackTrans() override {}
  void Execute(const QString& sql) override { statements << sql; }
  ado::Recordset OpenRecordset(const QString& sql, int) override {
    statements << sql;
    return ado::Recordset(QStringList{"x"}, {});
  }
  void Close() override {}
};

TEST(CurrentStock, OnSqlServerTheWorkTableIsTheConnectionsOwn) {
  // tempdb..TempCurrentStock is one table for every connection of a server:
  // two conversions at once would fill and drop each other's rows.
  struct Case {
    const char* name;
    QString connectionText;
    QString table;
    QString lastDrop;
  };
  const Case cases[] = {
      {"embedded store (tempdb private to the connection)",
       "Provider=SQLite;Data Source=/nowhere;Initial Catalog=KLDATA_003_2005",
       "tempdb..TempCurrentStock", "Drop table Tempdb..TempCurrentStock"},
      {"SQL Server", "Driver={ODBC Driver 18 for SQL Server};Server=db;Database=KLDATA_003_2005",
       "#TempCurrentStock", "Drop table #TempCurrentStock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FreshSession fresh;
    test::FakeServices services;
    auto kit = std::make_shared<RecordingKit>();
    test::InstallKit(services, kit);
    entry::Session& s = entry::CurrentSession();
    s.factory = &services.factory;
    s.platform = &services.platform;
    s.gAccConnStr = c.connectionText;
    frmExport form;
    EXPECT_EQ(form.checkCurrentStock(), 0);
    ASSERT_EQ(kit->statements.size(), 6);
    EXPECT_EQ(kit->statements[1], "Drop Table " + c.table);
    EXPECT_TRUE(kit->statements[2].contains(" INTO " + c.table + " From ST_TotalAccount "));
    EXPECT_TRUE(kit->statements[3].startsWith(" INSERT INTO " + c.table + "(cWhCode,"));
    EXPECT_TRUE(kit->statements[4].contains(" FROM " + c.table + " GROUP BY "));
    EXPECT_EQ(kit->statements[5], c.lastDrop);
  }
}

}  // namespace
}  // namespace modora
