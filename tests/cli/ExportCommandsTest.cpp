// The machine-readable outputs of `history` and `list` through the modora
// program: --csv quotes what needs quoting and carries the same values as
// --json, and `history --since` keeps the changes from a moment on.
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/QtPrinters.h"
#include "cli/DemoStoreSuite.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace modora {
namespace {

using test::RunModora;

// A demo store whose audit trail holds three changes of account set 001 on
// known days, one made by a user whose name needs quoting in CSV.
class ExportCommands : public test::DemoStoreSuite {
 protected:
  // The base setup must run first so the store exists. The first row falls one second before
  // midnight of 2005-03-01, so the --since boundary can be tested, and the second row's user holds
  // a comma and quotes.
  static void SetUpTestSuite() {
    DemoStoreSuite::SetUpTestSuite();
    ado::Connection c;
    c.open("Provider=SQLite;Data Source=" + data() + ";Initial Catalog=KLSystem");
    c.execute(
        "insert into Modora_AuditTrail (dTime,cUser_Id,cComputer,cAcc_Id,cSub_Id,cAction,cPeriod) "
        "values "
        "('2005-02-28 23:59:59.000','admin','ws1','001','AR','start','2005-03'),"
        "('2005-03-01 00:00:00.000','Smith, \"Jo\"','ws2','001','AR','re-date','2005-04'),"
        "('2005-03-02 08:30:00.000','admin','ws1','001','AR','cancel','2005-04')");
  }
  // The common options follow the caller's arguments, so every test runs in English as admin on
  // the suite's store.
  static test::ProcessResult run(const QStringList& args) {
    return RunModora(args +
                     QStringList{"--data", data(), "--lang", "en", "--user", "admin"});
  }
};

TEST_F(ExportCommands, HistoryCsvQuotesWhatNeedsQuoting) {
  const auto r = run({"history", "--account", "001", "--csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Rows come newest first with milliseconds dropped and CRLF line ends, and the quoted user
  // doubles its inner quotes.
  EXPECT_EQ(r.out,
            "time,user,workstation,account,subsystem,action,period\r\n"
            "2005-03-02 08:30:00,admin,ws1,001,AR,cancel,2005-04\r\n"
            "2005-03-01 00:00:00,\"Smith, \"\"Jo\"\"\",ws2,001,AR,re-date,2005-04\r\n"
            "2005-02-28 23:59:59,admin,ws1,001,AR,start,2005-03\r\n");
}

TEST_F(ExportCommands, HistorySinceKeepsChangesFromThatMomentOn) {
  struct Case {
    QString since;
    QStringList actions;  // newest first
  };
  // With "2005-03-01" meaning midnight, re-date at exactly 00:00:00 is kept while "00:00:01" drops
  // it. "20050228" starts a day early and so reaches the 23:59:59 start, and unpadded "2005-3-1"
  // reads like the padded form.
  const Case cases[] = {
      {"2005-03-01", {"cancel", "re-date"}},  // a date is the start of its day
      {"2005-3-1", {"cancel", "re-date"}},          {"2005-03-01 00:00:01", {"cancel"}},
      {"20050228", {"cancel", "re-date", "start"}}, {"2005-03-03", {}},
  };
  for (const Case& c : cases) {
    const auto r = run({"history", "--account", "001", "--json", "--since", c.since});
    ASSERT_EQ(r.exitCode, 0) << c.since.toStdString() << ": " << r.err.toStdString();
    QStringList actions;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out.toUtf8()).array())
      actions << v.toObject().value("action").toString();
    EXPECT_EQ(actions, c.actions) << c.since.toStdString();
  }
  // Without --json or --csv, an empty result prints a sentence instead of nothing.
  const auto none = run({"history", "--account", "001", "--since", "2005-03-03"});
  EXPECT_EQ(none.out, "No changes recorded for account set 001 since 2005-03-03.\n");
}

TEST_F(ExportCommands, ListCsvCarriesTheValuesOfJson) {
  const auto json = run({"list", "--account", "001", "--json"});
  const auto csv = run({"list", "--account", "001", "--csv"});
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  // The expected CSV is rebuilt from the JSON by joining fields without quoting, so the comparison
  // holds only while no listed value needs quotes.
  QStringList expected{"code,name,period,date,starter,started,greyed"};
  for (const QJsonValue& v : QJsonDocument::fromJson(json.out.toUtf8()).array()) {
    const QJsonObject o = v.toObject();
    QStringList fields;
    for (const char* key : {"code", "name", "period", "date", "starter"})
      fields << o.value(key).toString();
    fields << (o.value("started").toBool() ? "true" : "false")
           << (o.value("greyed").toBool() ? "true" : "false");
    expected << fields.join(',');
  }
  // The header plus more than four rows keeps two empty outputs from passing as equal.
  ASSERT_GT(expected.size(), 5);
  EXPECT_EQ(csv.out, expected.join("\r\n") + "\r\n");
}

TEST_F(ExportCommands, UsageErrors) {
  // An impossible date, an unreadable moment and two output formats at once must all end before
  // running: exit 2, nothing on stdout, one line on stderr.
  const QStringList cases[] = {
      {"history", "--account", "001", "--since", "2005-02-30"},
      {"history", "--account", "001", "--since", "yesterday"},
      {"history", "--account", "001", "--json", "--csv"},
      {"list", "--account", "001", "--json", "--csv"},
  };
  for (const QStringList& args : cases) {
    const auto r = run(args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
  }
}

}  // namespace
}  // namespace modora
