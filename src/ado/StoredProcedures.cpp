/*
 * Runs the embedded store's stored procedures in C++. CallStoredProcedure looks up the name in
 * kProcedures without regard to case, then checks that the current schema's ModoraProcedures table
 * lists it, and only then passes the driver, that schema and the arguments to the handler. Each
 * handler first checks its argument count. It then reads through tableExists and rowsNative, and
 * most handlers report through WriteVerdict, a one-row table in tempdb that the caller reads back.
 */
#include "ado/StoredProcedures.h"

#include "ado/SqliteDriver.h"

#include <modora/ado/Error.h>

namespace modora::ado {
namespace {

using tsql::QuoteIdent;

[[noreturn]] void WrongArguments(const QString& name, int expected) {
  throw Error(Error::kCommandError,
              QStringLiteral("Procedure or function '%1' expects %2 parameter(s).").arg(name).arg(expected), 201);
}

// The table is dropped and created again, so a second call with the same work table still leaves
// exactly one row, never the rows of an earlier run. The verdict is bound as ?1, not spliced into
// the text.
void WriteVerdict(SqliteDriver& d, const QString& workTable, int verdict) {
  const QString t = QStringLiteral("tempdb.") + QuoteIdent(workTable);
  d.runNative(QStringLiteral("DROP TABLE IF EXISTS ") + t);
  d.runNative(QStringLiteral("CREATE TABLE ") + t + QStringLiteral("(cRetValue int)"));
  d.runNative(QStringLiteral("INSERT INTO ") + t + QStringLiteral("(cRetValue) VALUES(?1)"),
              {Value::integer(verdict)});
}

// LIMIT 1 stops at the first row, so a large table costs no more than a small one.
bool HasRows(SqliteDriver& d, const QString& schema, const QString& table) {
  return !d.rowsNative(QStringLiteral("SELECT 1 FROM %1.%2 LIMIT 1").arg(QuoteIdent(schema), QuoteIdent(table)))
              .empty();
}

void HadData(SqliteDriver& d, const QString& schema, const std::vector<Value>& args) {
  if (args.size() != 2) WrongArguments(QStringLiteral("Exec_sp_SysStart_HadData"), 2);
  // Trimmed and upper-cased, so " gl" finds the "GL" entry. A code missing from the map leaves the
  // verdict at 0.
  const QString code = args[0].toText().trimmed().toUpper();
  int verdict = 0;
  for (const HadDataTables& entry : HadDataTableMap()) {
    if (code != QLatin1String(entry.code)) continue;
    // Tables are checked in map order and the first decisive one wins: a missing table gives -1, a
    // table with rows gives 1. The break leaves only this inner loop.
    for (const char* table : entry.tables) {
      const QString name = QString::fromLatin1(table);
      if (!d.tableExists(schema, name)) {
        verdict = -1;
        break;
      }
      if (HasRows(d, schema, name)) {
        verdict = 1;
        break;
      }
    }
  }
  WriteVerdict(d, args[1].toText(), verdict);
}

void Constrain(SqliteDriver& d, const QString& schema, const std::vector<Value>& args) {
  if (args.size() != 5) WrongArguments(QStringLiteral("Exec_sp_SysStart_Constrain"), 5);
  const QString code = args[0].toText().trimmed().toUpper();
  int verdict = 0;
  // Only PU, SA and ST are checked. Any other code reports 0.
  if (code == QLatin1String("PU") || code == QLatin1String("SA") || code == QLatin1String("ST")) {
    if (!d.tableExists(schema, QStringLiteral("RdRecord"))) {
      verdict = -1;
    } else {
      // ifnull makes a NULL cAccounter count as empty, so both mean not yet booked. args[2] is
      // bound as ?1 for the date comparison.
      const auto rows = d.rowsNative(
          QStringLiteral("SELECT 1 FROM %1.RdRecord WHERE dDate < ?1 AND ifnull(cAccounter,'')='' LIMIT 1")
              .arg(QuoteIdent(schema)),
          {args[2]});
      verdict = rows.empty() ? 0 : 1;
    }
  }
  WriteVerdict(d, args[4].toText(), verdict);
}

void ClearCurrentStock(SqliteDriver& d, const QString& schema, const std::vector<Value>& args) {
  if (!args.empty()) WrongArguments(QStringLiteral("SP_ClearCurrentStock_ST"), 0);
  d.runNative(QStringLiteral("DELETE FROM %1.CurrentStock").arg(QuoteIdent(schema)));
}

// One row of the dispatch table: the procedure's name and its handler, which takes the driver, the
// schema to work in and the raw arguments.
struct Procedure {
  const char* name;
  void (*run)(SqliteDriver&, const QString&, const std::vector<Value>&);
};

constexpr Procedure kProcedures[] = {
    {"Exec_sp_SysStart_HadData", HadData},
    {"Exec_sp_SysStart_Constrain", Constrain},
    {"SP_ClearCurrentStock_ST", ClearCurrentStock},
};

}  // namespace

const std::vector<HadDataTables>& HadDataTableMap() {
  static const std::vector<HadDataTables> kMap = {
      {"GL", {"GL_accvouch"}},   {"GF", {"GL_accvouch"}},  {"AR", {"Ar_Detail"}},
      {"AP", {"Ap_Detail"}},     {"FA", {"fa_Cards"}},      {"WA", {"WA_GZData"}},
      {"PU", {"RdRecord"}},      {"SA", {"RdRecord"}},      {"ST", {"RdRecord"}},
      {"IA", {"IA_Subsidiary"}},
  };
  return kMap;
}

void CallStoredProcedure(SqliteDriver& driver, const QString& name, const std::vector<Value>& args) {
  // The schema is read once here, and the same one is passed to the handler, so the
  // ModoraProcedures check and the procedure's own work use the same database.
  const QString schema = driver.currentSchema();
  const Procedure* found = nullptr;
  for (const Procedure& p : kProcedures)
    if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) found = &p;
  // The && order matters. tableExists and the lookup run only when a handler exists, and a missing
  // ModoraProcedures table gives the same 2812 as an unlisted name.
  const bool listed =
      found != nullptr && driver.tableExists(schema, QStringLiteral("ModoraProcedures")) &&
      !driver.rowsNative(QStringLiteral("SELECT 1 FROM %1.ModoraProcedures WHERE cName=?1 COLLATE NOCASE")
                             .arg(QuoteIdent(schema)),
                         {Value::text(name)})
           .empty();
  if (!listed)
    throw Error(Error::kCommandError, QStringLiteral("Could not find stored procedure '%1'.").arg(name), 2812);
  // found is non-null here, because listed can only be true when found is set.
  found->run(driver, schema, args);
}

}  // namespace modora::ado
