/*
 * Builds a new store folder. Generator checks the options, picks the subsystems to start, and
 * creates klsystem plus one database per year of each account set that has databases. It then
 * fills each database in its own transaction through NativeSink. The first year of account set 001
 * also gets the inventory when items are asked for. NewStoreFiles removes every created file
 * unless all fills succeed.
 */
#include <modora/store/StoreGenerator.h>

#include "ado/SqliteDriver.h"
#include "store/AccountSet.h"
#include "store/Catalogue.h"
#include "store/InventoryData.h"
#include "store/NewStoreFiles.h"

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>

#include <QByteArray>
#include <QDate>
#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace modora::store {
namespace {

using ado::Value;

// Codes 1..999 are three-digit numbers and letter codes follow, so a store holds up to 999 + 33696
// = 34695 account sets.
constexpr int kNumericCodes = 999;
constexpr int kLetterCodes = 26 * 36 * 36;  // "A00" .. "ZZZ"

[[noreturn]] void Refuse(const QString& why) { throw ado::Error(ado::Error::kCommandError, why); }

// "001" .. "999", then a letter and two base-36 digits: "A00", "A01", ...
QString AccountCode(int i) {
  if (i <= kNumericCodes) return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
  // k counts from 0 at i = 1000: k / 1296 picks the letter, then come two base-36 digits. For
  // example, i = 1000 gives "A00", and i = 1037 gives k = 37 and the code "A11".
  const int k = i - kNumericCodes - 1;
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return QString(QLatin1Char(static_cast<char>('A' + k / 1296))) + QLatin1Char(kDigits[(k / 36) % 36]) +
         QLatin1Char(kDigits[k % 36]);
}

// Codes the start rules never let run together; the second of a pair is left out.
bool ExcludedBy(const QString& code, const std::vector<QString>& chosen) {
  static const std::pair<const char*, const char*> kExclusive[] = {{"GL", "GF"}, {"GS", "QM"}};
  for (const auto& [a, b] : kExclusive) {
    const QString first = QLatin1String(a), second = QLatin1String(b);
    // Exclusion is checked both ways, so whichever member of a pair is picked first wins. Because
    // GL is preloaded in the inventory picks, GF is never chosen there.
    if (code == second && std::find(chosen.begin(), chosen.end(), first) != chosen.end()) return true;
    if (code == first && std::find(chosen.begin(), chosen.end(), second) != chosen.end()) return true;
  }
  return false;
}

bool IsSupplyChain(const QString& code) {
  for (const char* c : {"PU", "SA", "ST", "AR", "AP"})
    if (code == QLatin1String(c)) return true;
  return false;
}

// Writes rows through one prepared INSERT per table and column list into the
// connection's own database: far cheaper than T-SQL text for millions of rows.
class NativeSink final : public RowSink {
 public:
  // Reaches through the connection to the SQLite handle; any other driver is refused with a
  // command error.
  static sqlite3* Handle(ado::Connection& c) {
    auto* driver = dynamic_cast<ado::SqliteDriver*>(c.driver());
    if (driver == nullptr) Refuse(QStringLiteral("Stores are generated in the embedded store only."));
    return driver->handle();
  }

  explicit NativeSink(ado::Connection& c) : db_(Handle(c)) {}
  ~NativeSink() override {
    // Every prepared statement is finalized with the sink, which fill() destroys before
    // committing.
    for (auto& [key, stmt] : statements_) sqlite3_finalize(stmt);
  }
  NativeSink(const NativeSink&) = delete;
  NativeSink& operator=(const NativeSink&) = delete;

  void add(const Table& table, const std::vector<Value>& row) override {
    sqlite3_stmt* stmt = statementFor(table);
    // Values bind to ?1..?n in the order of table.columns.
    for (size_t i = 0; i < row.size(); ++i) bind(stmt, static_cast<int>(i) + 1, row[i]);
    const int rc = sqlite3_step(stmt);
    // Reset before the result is checked, so the cached statement can run again on the next row
    // even after a failure.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) fail(table.name);
  }

 private:
  sqlite3_stmt* statementFor(const Table& table) {
    // The key holds the table and its column list, so RdRecords(a,b) and RdRecords(a,c) get
    // separate statements.
    const QString key = table.name + QLatin1Char('(') + table.columns.join(QLatin1Char(',')) + QLatin1Char(')');
    const auto it = statements_.find(key);
    if (it != statements_.end()) return it->second;
    // Names are quoted, and the statement targets main, the connection's own database file.
    QString sql = QStringLiteral("INSERT INTO main.") + ado::tsql::QuoteIdent(table.name) + QLatin1Char('(');
    QString marks;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
      if (i > 0) {
        sql += QLatin1Char(',');
        marks += QLatin1Char(',');
      }
      sql += ado::tsql::QuoteIdent(table.columns[i]);
      marks += QStringLiteral("?%1").arg(i + 1);
    }
    sql += QStringLiteral(") VALUES(") + marks + QLatin1Char(')');
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // Prepared once per key and then cached in statements_; a prepare failure throws before
    // anything is cached.
    if (sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK)
      fail(table.name);
    statements_.emplace(key, stmt);
    return stmt;
  }

  static void bind(sqlite3_stmt* stmt, int index, const Value& v) {
    switch (v.type()) {
      case Value::Type::Null: sqlite3_bind_null(stmt, index); return;
      case Value::Type::Integer: sqlite3_bind_int64(stmt, index, v.toInt()); return;
      case Value::Type::Real: sqlite3_bind_double(stmt, index, v.toReal()); return;
      case Value::Type::DateTime: bindText(stmt, index, v.canonicalDateTime()); return;
      case Value::Type::Text: bindText(stmt, index, v.toText()); return;
    }
  }
  static void bindText(sqlite3_stmt* stmt, int index, const QString& s) {
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is destroyed when this function
    // returns.
    sqlite3_bind_text(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
  }

  [[noreturn]] void fail(const QString& table) const {
    // The message names the table and gives SQLite's own text; the extended result code travels
    // with the error.
    throw ado::Error(ado::Error::kCommandError,
                     QStringLiteral("Cannot write %1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(db_))),
                     sqlite3_extended_errcode(db_));
  }

  sqlite3* db_ = nullptr;
  std::map<QString, sqlite3_stmt*> statements_;
};

class Generator {
 public:
  // Construction does all the checking and picking, so invalid options throw before any file is
  // touched.
  Generator(const QString& dir, const GeneratorOptions& o) : dir_(dir), o_(o) {
    validate();
    catalogue_ = MakeCatalogue(o.subsystems);
    choosePicks();
  }

  void run() {
    std::vector<std::pair<QString, ado::EmbeddedStore::Kind>> databases{
        {QStringLiteral("klsystem"), ado::EmbeddedStore::Kind::System}};
    // Only the first databaseSets_ account sets get databases, one per year.
    for (int i = 1; i <= databaseSets_; ++i)
      for (int y = 0; y < o_.years; ++y)
        databases.emplace_back(accountSet(i).databaseName(o_.firstYear + y), ado::EmbeddedStore::Kind::Account);
    // A throw anywhere between here and keep() leaves this scope with keep() uncalled, so the
    // destructor deletes the new databases.
    NewStoreFiles files(dir_, databases);

    fill(QStringLiteral("klsystem"), [&](RowSink& sink) {
      writeUsersAndCatalogue(sink);
      // System rows go to every account set, including those without databases.
      for (int i = 1; i <= o_.accountSets; ++i) accountSet(i).writeSystemRows(sink);
    });
    for (int i = 1; i <= databaseSets_; ++i) {
      const AccountSet set = accountSet(i);
      for (int y = 0; y < o_.years; ++y) {
        const int year = o_.firstYear + y;
        fill(set.databaseName(year), [&](RowSink& sink) {
          set.writeAccountRows(year, catalogue_, o_.dataVersion, sink);
          // The inventory lives only in the first year of account set 001, and only when items are
          // asked for.
          if (i == 1 && y == 0 && o_.items > 0) WriteInventory(inventoryPlan(), sink);
        });
      }
    }
    files.keep();
  }

 private:
  void validate() const {
    if (o_.accountSets < 0 || o_.accountSets > kNumericCodes + kLetterCodes)
      Refuse(QStringLiteral("A store holds 0 to %1 account sets.").arg(kNumericCodes + kLetterCodes));
    // -1 stands for all account sets; 0 gives account sets with no databases at all.
    if (o_.databaseAccountSets < -1 || o_.databaseAccountSets > o_.accountSets)
      Refuse(QStringLiteral("databaseAccountSets must lie between -1 (all) and the number of account sets."));
    if (o_.years < 1 || o_.years > 100) Refuse(QStringLiteral("An account set has 1 to 100 years."));
    if (o_.firstYear < 1900 || o_.firstYear + o_.years > 9000)
      Refuse(QStringLiteral("The years must lie between 1900 and 9000."));
    if (o_.startedSubsystems < 0) Refuse(QStringLiteral("The number of started subsystems cannot be negative."));
    if (o_.items < 0 || o_.warehouses < 0 || o_.documentLines < 0)
      Refuse(QStringLiteral("Warehouses, items and document lines cannot be negative."));
    if (o_.items == 0 && (o_.warehouses > 0 || o_.documentLines > 0))
      Refuse(QStringLiteral("Warehouses and document lines need items."));
    // Account set 001 must have databases, because the inventory is written into its first year.
    if (o_.items > 0 && (o_.warehouses == 0 || o_.accountSets == 0 || o_.databaseAccountSets == 0))
      Refuse(QStringLiteral("Items need a warehouse and an account set with databases."));
    if (o_.inventoryClosedMonths < 0 || o_.inventoryClosedMonths > 12)
      Refuse(QStringLiteral("Inventory accounting closes 0 to 12 months."));
  }

  // The codes started in every account set with databases: the first of the
  // enterprise edition's catalogue that the rules let run together; in the
  // inventory account set GL and IA besides, and none of the supply chain that
  // the conversion starts.
  void choosePicks() {
    // -1 resolves to every account set here, before picking.
    databaseSets_ = o_.databaseAccountSets < 0 ? o_.accountSets : o_.databaseAccountSets;
    // Two passes: false fills picks_ for ordinary account sets, and true fills inventoryPicks_,
    // starting from GL and IA.
    for (const bool inventory : {false, true}) {
      std::vector<QString>& picks = inventory ? inventoryPicks_ : picks_;
      if (inventory) picks = {QStringLiteral("GL"), QStringLiteral("IA")};
      int chosen = 0;
      for (const SubsystemEntry& s : catalogue_) {
        // chosen counts every accepted catalogue entry, including GL or IA already in the
        // inventory picks. Those are not added twice but still use up the requested count.
        if (chosen == o_.startedSubsystems) break;
        // Entries with an empty edition list count for every edition; all others must mention ENT.
        if (!s.editions.isEmpty() && !s.editions.contains(QLatin1String("ENT"))) continue;
        if ((inventory && IsSupplyChain(s.code)) || ExcludedBy(s.code, picks)) continue;
        ++chosen;
        if (std::find(picks.begin(), picks.end(), s.code) == picks.end()) picks.push_back(s.code);
      }
      // A short catalogue fails the inventory pass only when items are asked for, since
      // inventoryPicks_ is otherwise unused.
      if (chosen < o_.startedSubsystems && (!inventory || o_.items > 0))
        Refuse(QStringLiteral("The catalogue of %1 subsystems has fewer than %2 that can be started together.")
                   .arg(o_.subsystems)
                   .arg(o_.startedSubsystems));
    }
  }

  AccountSet accountSet(int i) const {
    const QString code = AccountCode(i);
    AccountSet set(code, QStringLiteral("账套") + code, QStringLiteral("ENT"), false, o_.firstYear, 1);
    for (int y = 0; y < o_.years; ++y) set.addYear(o_.firstYear + y);
    // Account sets without databases keep their years but start nothing.
    if (i > databaseSets_) return set;
    const bool inventory = i == 1 && o_.items > 0;
    const QDate natural(o_.firstYear, 1, 1);
    // Every pick is started on the first day of firstYear, by admin.
    for (const QString& sub : inventory ? inventoryPicks_ : picks_)
      set.start(sub, o_.firstYear, 1, natural, QStringLiteral("admin"));
    if (inventory) {
      // The inventory set also has IA's opening booked and its first inventoryClosedMonths months
      // closed, matching the plan's closedMonths.
      set.bookOpening(QStringLiteral("IA"), o_.firstYear);
      set.close(QStringLiteral("IA"), o_.firstYear, o_.inventoryClosedMonths);
    }
    return set;
  }

  InventoryPlan inventoryPlan() const {
    InventoryPlan p;
    p.seed = o_.seed;
    p.year = o_.firstYear;
    p.warehouses = o_.warehouses;
    p.items = o_.items;
    p.documentLines = o_.documentLines;
    p.months = o_.documentMonths;
    p.linesPerDocument = o_.linesPerDocument;
    p.closedMonths = o_.inventoryClosedMonths;
    // accounter keeps its default, demo, which is one of the two users writeUsersAndCatalogue
    // adds.
    p.fractional = o_.fractionalQuantities;
    return p;
  }

  void writeUsersAndCatalogue(RowSink& sink) const {
    const Table users{QStringLiteral("UA_User"), {QStringLiteral("cUser_Id"), QStringLiteral("cUser_Name")}};
    sink.add(users, {Value::text(QStringLiteral("admin")), Value::text(QStringLiteral("系统管理员"))});
    sink.add(users, {Value::text(QStringLiteral("demo")), Value::text(QStringLiteral("演示用户"))});
    const Table subsys{QStringLiteral("UA_SubSys"),
                       {QStringLiteral("cSub_Id"), QStringLiteral("cSub_Name"), QStringLiteral("ntype"),
                        QStringLiteral("cEntType"), QStringLiteral("iorder")}};
    // Each catalogue entry becomes one UA_SubSys row; an empty edition list is written as NULL.
    for (const SubsystemEntry& s : catalogue_)
      sink.add(subsys, {Value::text(s.code), Value::text(s.name), Value::integer(64),
                        s.editions.isEmpty() ? Value() : Value::text(s.editions), Value::integer(s.order)});
  }

  // One database, one transaction. A generated store that is cut short is
  // removed as a whole, so the files need not survive a crash of the machine.
  template <typename Fill>
  void fill(const QString& database, Fill&& write) {
    ado::Connection c;
    c.open(ado::ConnectionText::embedded(dir_, database));
    // Handle also refuses a connection that is not the embedded store, before anything is written.
    sqlite3_exec(NativeSink::Handle(c), "PRAGMA main.synchronous=OFF", nullptr, nullptr, nullptr);
    c.beginTrans();
    {
      // The sink is scoped so that its prepared statements are finalized before commitTrans.
      NativeSink sink(c);
      write(sink);
    }
    // If write throws, commitTrans is not reached and the exception goes up to run(), where
    // NewStoreFiles removes the files.
    c.commitTrans();
  }

  QString dir_;
  GeneratorOptions o_;
  std::vector<SubsystemEntry> catalogue_;
  int databaseSets_ = 0;
  std::vector<QString> picks_, inventoryPicks_;
};

}  // namespace

void GenerateStore(const QString& dir, const GeneratorOptions& options) { Generator(dir, options).run(); }

}  // namespace modora::store
