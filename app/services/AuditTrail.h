// The host's audit trail: one row of klsystem..Modora_AuditTrail for every
// committed change the host makes on an administrator's behalf — a subsystem
// start, re-date (a start over an existing start) or cancel written by
// AddInDiffDB, a receivables start date recorded by ExecARStart, and a
// conversion. Each row tells when, who, from which workstation, the account
// set, the subsystem, the action and the period.
//
// Rows are written on the caller's connection, so that they belong to the
// caller's transaction: an audit row exists exactly when its change was
// committed. The trail only ever inserts into its own table; the suite's tables
// are not touched.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace modora::ado {
class Connection;
}

namespace modora::app {

struct AuditEntry {
  QDateTime time;
  QString user;
  QString workstation;
  QString account;
  QString subsystem;
  QString action;  // AuditTrail::kStart, ...
  QString period;  // "YYYY-MM" for starts and cancels, "YYYY-MM-DD" for ar-start
  friend bool operator==(const AuditEntry&, const AuditEntry&) = default;
};

class AuditTrail {
 public:
  static inline const QString kStart = QStringLiteral("start");
  static inline const QString kReDate = QStringLiteral("re-date");
  static inline const QString kCancel = QStringLiteral("cancel");
  static inline const QString kArStart = QStringLiteral("ar-start");
  static inline const QString kConversion = QStringLiteral("conversion");
  static inline const QString kChange =
      QStringLiteral("change");  // a record that names no start period

  // The connection must outlive the object.
  explicit AuditTrail(ado::Connection& connection) : c_(connection) {}

  // Inserts one row; throws ado::Error.
  void write(const AuditEntry& entry);
  // The statement write() runs, for a caller that must run it on a connection
  // of its own inside its own transaction (the database kit of a conversion).
  static QString InsertStatement(const AuditEntry& entry);
  // The entries of an account set, newest first; throws ado::Error.
  std::vector<AuditEntry> list(const QString& account);

  // The action of a change to a start row: `before` is the start period the
  // row held (empty when not started), `after` the one the change writes
  // (nullopt when the change does not name it, empty for a cancel).
  static QString ActionFor(const QString& before, const std::optional<QString>& after);

 private:
  ado::Connection& c_;
};

}  // namespace modora::app
