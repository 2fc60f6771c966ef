#include <modora/store/DemoStore.h>

#include "store/AccountSet.h"
#include "store/Catalogue.h"
#include "store/InventoryData.h"
#include "store/NewStoreFiles.h"
#include "store/StatementSink.h"

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>

#include <QDate>

namespace modora::store {
namespace {

using ado::Value;

const QString kSystem = QStringLiteral("klsystem");

struct Batch {
  QString database;
  std::vector<QString> statements;  // without the "use"
};

// 001's 2005 calendar closes on the 25th: period 1 runs from 1 January to
// 25 January, period m (2..11) from the 26th of month m-1 to the 25th of
// month m, period 12 from 26 November to 31 December.
std::vector<Period> ClosingOnThe25th(int year) {
  std::vector<Period> v;
  for (int m = 1; m <= 12; ++m) {
    const QDate begin = m == 1 ? QDate(year, 1, 1) : QDate(year, m - 1, 26);
    const QDate end = m == 12 ? QDate(year, 12, 31) : QDate(year, m, 25);
    v.push_back({m, begin, end});
  }
  return v;
}

std::vector<AccountSet> DemoAccountSets() {
  const QString admin = QStringLiteral("admin");
  std::vector<AccountSet> sets;

  // An enterprise whose ledger holds vouchers and has closed January; fixed
  // assets started without data. Nothing else is started, so receivables can
  // be started in March.
  AccountSet enterprise(QStringLiteral("001"), QStringLiteral("演示企业"), QStringLiteral("ENT"), false, 2005, 1);
  enterprise.addYear(2005, ClosingOnThe25th(2005));
  enterprise.addYear(2006);
  enterprise.start(QStringLiteral("GL"), 2005, 1, QDate(2005, 1, 1), admin);
  enterprise.close(QStringLiteral("GL"), 2005, 1);
  enterprise.start(QStringLiteral("FA"), 2005, 1, QDate(2005, 1, 1), admin);
  sets.push_back(std::move(enterprise));

  // A group-edition account set with the group ledger started, no data.
  AccountSet group(QStringLiteral("002"), QStringLiteral("集团公司"), QStringLiteral("GRP"), true, 2005, 1);
  group.addYear(2005);
  group.start(QStringLiteral("GF"), 2005, 1, QDate(2005, 1, 1), admin);
  sets.push_back(std::move(group));

  // Inventory accounting alone, opening booked and closed through March: what
  // the conversion to the supply chain starts from.
  AccountSet inventory(QStringLiteral("003"), QStringLiteral("存货单位"), QStringLiteral("ENT"), false, 2005, 1);
  inventory.addYear(2005);
  inventory.start(QStringLiteral("GL"), 2005, 1, QDate(2005, 1, 1), admin);
  inventory.start(QStringLiteral("IA"), 2005, 1, QDate(2005, 1, 1), admin);
  inventory.bookOpening(QStringLiteral("IA"), 2005);
  inventory.close(QStringLiteral("IA"), 2005, 3);
  sets.push_back(std::move(inventory));
  return sets;
}

void WriteUsersAndCatalogue(RowSink& sink) {
  const Table users{QStringLiteral("UA_User"), {QStringLiteral("cUser_Id"), QStringLiteral("cUser_Name")}};
  sink.add(users, {Value::text(QStringLiteral("admin")), Value::text(QStringLiteral("系统管理员"))});
  sink.add(users, {Value::text(QStringLiteral("demo")), Value::text(QStringLiteral("演示用户"))});
  const Table subsys{QStringLiteral("UA_SubSys"),
                     {QStringLiteral("cSub_Id"), QStringLiteral("cSub_Name"), QStringLiteral("ntype"),
                      QStringLiteral("cEntType"), QStringLiteral("iorder")}};
  for (const SubsystemEntry& s : SuiteSubsystems())
    sink.add(subsys, {Value::text(s.code), Value::text(s.name), Value::integer(64),
                      s.editions.isEmpty() ? Value() : Value::text(s.editions), Value::integer(s.order)});
}

// 001's vouchers of January and February 2005: what makes the ledger "hold data".
void WriteVouchers(RowSink& sink) {
  const Table vouch{QStringLiteral("GL_accvouch"),
                    {QStringLiteral("iperiod"), QStringLiteral("ino_id"), QStringLiteral("cdigest"),
                     QStringLiteral("md"), QStringLiteral("mc")}};
  struct Voucher {
    int period, number;
    const char* digest;
    double amount;
  };
  const Voucher vouchers[] = {
      {1, 1, "提取备用金", 5000},   {1, 2, "采购原材料", 23400}, {1, 3, "销售产品", 35100},
      {2, 1, "支付一月工资", 18000}, {2, 2, "收到货款", 35100},
  };
  for (const Voucher& v : vouchers) {
    const Value digest = Value::text(QString::fromUtf8(v.digest));
    sink.add(vouch, {Value::integer(v.period), Value::integer(v.number), digest, Value::real(v.amount), Value::real(0)});
    sink.add(vouch, {Value::integer(v.period), Value::integer(v.number), digest, Value::real(0), Value::real(v.amount)});
  }
}

std::vector<Batch> DemoBatches() {
  const std::vector<AccountSet> sets = DemoAccountSets();
  std::vector<Batch> batches;

  StatementSink system;
  WriteUsersAndCatalogue(system);
  for (const AccountSet& a : sets) a.writeSystemRows(system);
  batches.push_back({kSystem, system.take()});

  for (const AccountSet& a : sets) {
    for (const int year : a.years()) {
      StatementSink account;
      a.writeAccountRows(year, SuiteSubsystems(), QStringLiteral("8.61"), account);
      if (a.code() == QLatin1String("001") && year == 2005) WriteVouchers(account);
      if (a.code() == QLatin1String("002"))
        account.add(Table{QStringLiteral("company"), {QStringLiteral("ccomcode"), QStringLiteral("ccomname")}},
                    {Value::text(QStringLiteral("01")), Value::text(QStringLiteral("集团公司本部"))});
      if (a.code() == QLatin1String("003")) {
        InventoryPlan plan;
        plan.seed = 20050101;
        plan.year = year;
        plan.warehouses = 5;
        plan.items = 200;
        plan.documentLines = 3000;
        plan.months = 6;
        plan.linesPerDocument = 8;
        plan.closedMonths = 3;
        WriteInventory(plan, account);
      }
      batches.push_back({a.databaseName(year), account.take()});
    }
  }
  return batches;
}

}  // namespace

std::vector<QString> DemoDatabases() {
  std::vector<QString> names{kSystem};
  for (const AccountSet& a : DemoAccountSets())
    for (const int year : a.years()) names.push_back(a.databaseName(year));
  return names;
}

std::vector<QString> DemoStatements() {
  std::vector<QString> all;
  for (Batch& b : DemoBatches()) {
    all.push_back(QStringLiteral("use ") + b.database);
    for (QString& s : b.statements) all.push_back(std::move(s));
  }
  return all;
}

QString DemoScriptForSqlServer() {
  QString out = QStringLiteral(
      "-- The demo store for SQL Server.\n"
      "-- Generated by modora::store::DemoScriptForSqlServer() from the same statements\n"
      "-- that fill the embedded demo store; do not edit by hand (docs/store.md tells\n"
      "-- how to regenerate it). Run it with sqlcmd -f 65001 after system.sql has been\n"
      "-- run in klsystem and account.sql in each account database.\n"
      "SET NOCOUNT ON\n"
      "SET DATEFORMAT ymd\n"
      "SET XACT_ABORT ON\n"
      "GO\n");
  for (const Batch& b : DemoBatches()) {
    out += QStringLiteral("use ") + b.database + QStringLiteral("\nGO\nBEGIN TRANSACTION\n");
    for (const QString& s : b.statements) out += s + QLatin1Char('\n');
    out += QStringLiteral("COMMIT TRANSACTION\nGO\n");
  }
  return out;
}

void CreateDemoStore(const QString& dir) {
  const std::vector<Batch> batches = DemoBatches();
  std::vector<std::pair<QString, ado::EmbeddedStore::Kind>> databases;
  for (const Batch& b : batches)
    databases.emplace_back(b.database, b.database == kSystem ? ado::EmbeddedStore::Kind::System
                                                             : ado::EmbeddedStore::Kind::Account);
  NewStoreFiles files(dir, databases);
  for (const Batch& b : batches) {
    ado::Connection c;
    c.open(ado::ConnectionText::embedded(dir, b.database));
    c.execute(QStringLiteral("use ") + b.database);
    c.beginTrans();
    for (const QString& s : b.statements) c.execute(s);
    c.commitTrans();
  }
  files.keep();
}

}  // namespace modora::store
