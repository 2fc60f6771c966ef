/*
 * Wraps one ado::Connection behind the host's database-kit interface and renumbers its failures.
 * Each call except Close runs through guarded, which rethrows any ado::Error after Translate has
 * mapped the lock and duplicate-key codes of the embedded store or SQL Server to the kit's
 * numbers; changeable row sets get the same mapping for the rows they save.
 */
#include "app/services/HostDbKit.h"

namespace modora::app {
namespace {

// The embedded store's native codes (SQLite's extended result codes).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteConstraintPrimaryKey = 1555;
constexpr int kSqliteConstraintUnique = 2067;
// SQL Server's message numbers for the same conditions.
constexpr int kMssqlLockTimeout = 1222;
constexpr int kMssqlDeadlock = 1205;
constexpr int kMssqlDuplicateKey = 2627;
constexpr int kMssqlDuplicateIndexKey = 2601;

}  // namespace

// The observer is installed only when a trace exists, so an untraced kit reports no statements.
HostDbKit::HostDbKit(Trace* trace) : trace_(trace) {
  if (trace_ != nullptr)
    conn_.setObserver([this](const QString& sql) { trace_->sql(QStringLiteral("VeVuZar"), sql); });
}

HostDbKit::~HostDbKit() = default;

ado::Error HostDbKit::Translate(const ado::Error& e, bool embedded) {
  const int native = e.nativeError();
  bool locked = false;
  bool duplicate = false;
  if (embedded) {
    // Only the low byte is compared for busy and locked, so an extended code such as 517 (0x205)
    // masks to 5 and still counts as locked; the constraint codes are compared whole.
    locked = (native & 0xff) == kSqliteBusy || (native & 0xff) == kSqliteLocked;
    duplicate = native == kSqliteConstraintPrimaryKey || native == kSqliteConstraintUnique;
  } else {
    // A driver timeout also counts as locked, which is how running past the command timeout
    // surfaces as kErrLocked.
    locked = native == kMssqlLockTimeout || native == kMssqlDeadlock ||
             e.number() == ado::Error::kTimeout;
    duplicate = native == kMssqlDuplicateKey || native == kMssqlDuplicateIndexKey;
  }
  // Locked is tested before duplicate; the description and native number are kept, and any other
  // error is returned unchanged.
  if (locked) return ado::Error(kErrLocked, e.description(), native);
  if (duplicate) return ado::Error(kErrDuplicateKey, e.description(), native);
  return e;
}

template <class F>
auto HostDbKit::guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const ado::Error& e) {
    throw Translate(e, conn_.isEmbedded());
  }
}

void HostDbKit::Open(const QString& connectionText) {
  guarded([&] { conn_.open(connectionText); });
}

void HostDbKit::BeginTrans() {
  guarded([&] { conn_.beginTrans(); });
}

void HostDbKit::CommitTrans() {
  guarded([&] { conn_.commitTrans(); });
}

void HostDbKit::RollbackTrans() {
  guarded([&] { conn_.rollbackTrans(); });
}

void HostDbKit::Execute(const QString& sql) {
  guarded([&] { conn_.execute(sql); });
}

// The embedded flag is captured when the row set opens, so its later saves are translated for that
// store even if the kit is reopened on another.
ado::Recordset HostDbKit::OpenRecordset(const QString& sql, int option) {
  ado::Recordset rs = guarded([&] {
    return conn_.openRecordset(
        sql, option == kChangeable ? ado::LockType::Optimistic : ado::LockType::ReadOnly);
  });
  // The rows it saves report the kit's numbers too.
  if (option == kChangeable)
    rs.setErrorTranslator(
        [embedded = conn_.isEmbedded()](const ado::Error& e) { return Translate(e, embedded); });
  return rs;
}

void HostDbKit::Close() { conn_.close(); }

}  // namespace modora::app
