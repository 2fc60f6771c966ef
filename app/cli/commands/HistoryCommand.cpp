/*
 * Prints the recorded changes of one account set for `modora history`. run checks the options
 * first and ends with a usage exit before any store is touched: --account is required, --json and
 * --csv exclude each other, and --since must parse. Only then does it build a HostEnvironment from
 * the common options, ask it whether the account set can be used, and read the entries from it.
 * Entries older than --since are dropped, and one of three printers writes the rest. An account
 * problem or a store error gives the refused exit.
 */
#include "app/cli/commands/HistoryCommand.h"

#include "app/cli/AccountCheck.h"
#include "app/cli/CsvText.h"
#include "app/cli/MessageText.h"
#include "app/services/HostEnvironment.h"

#include <modora/ado/Error.h>
#include <modora/text/DateText.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <optional>

namespace modora::app {
namespace {

// Local wall-clock time to the second, with no zone. The text and CSV outputs use it; JSON uses
// the ISO form instead.
QString TimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// One object for each entry, with the same seven fields as the CSV header, in the order the
// entries arrive. An empty list still prints an empty array.
void PrintJson(QTextStream& out, const std::vector<AuditEntry>& entries) {
  QJsonArray array;
  for (const AuditEntry& e : entries)
    array.append(QJsonObject{{"time", e.time.toString(Qt::ISODate)},
                             {"user", e.user},
                             {"workstation", e.workstation},
                             {"account", e.account},
                             {"subsystem", e.subsystem},
                             {"action", e.action},
                             {"period", e.period}});
  out << QJsonDocument(array).toJson(QJsonDocument::Indented);
}

// The header line is written even when no entry is left, so a script always gets the column names.
void PrintCsv(QTextStream& out, const std::vector<AuditEntry>& entries) {
  out << CsvLine({"time", "user", "workstation", "account", "subsystem", "action", "period"});
  for (const AuditEntry& e : entries)
    out << CsvLine(
        {TimeText(e.time), e.user, e.workstation, e.account, e.subsystem, e.action, e.period});
}

// leftJustified pads a value to its width but never cuts it, so a longer action or subsystem
// pushes the rest of that line to the right.
void PrintText(QTextStream& out, const std::vector<AuditEntry>& entries) {
  for (const AuditEntry& e : entries)
    out << TimeText(e.time) << "  " << e.action.leftJustified(10) << ' '
        << e.subsystem.leftJustified(3) << e.period.leftJustified(11) << e.user << '@'
        << e.workstation << '\n';
}

// The moment --since names: a date alone is the start of that day.
std::optional<QDateTime> SinceMoment(const QString& text) {
  // Every form the console accepts comes back as numeric fields; text that does not parse ends as
  // nullopt, which run reports as a usage error.
  const auto p = text::ParseDateTime(text);
  if (!p) return std::nullopt;
  return QDateTime(QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second, p->msec));
}

}  // namespace

// The mutual exclusion of --json and --csv is not a parser rule; run checks it.
void HistoryCommand::addOptions(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("account"), QStringLiteral("Code of the account set."),
               QStringLiteral("CODE")});
  p.addOption({QStringLiteral("since"),
               QStringLiteral("Only changes made on or after this date (or date and time)."),
               QStringLiteral("DATE")});
  p.addOption({QStringLiteral("json"), QStringLiteral("Print a JSON array instead of text.")});
  p.addOption(
      {QStringLiteral("csv"), QStringLiteral("Print comma-separated values with a header line.")});
}

// The language argument is ignored: this help exists only in English.
QString HistoryCommand::helpText(const QString& /*language*/) const {
  return QStringLiteral(
      "Each line is one committed change: its time, the action (start, re-date,\n"
      "cancel, ar-start, conversion), the subsystem, the period, and who made it\n"
      "from which workstation. --since takes a date in any form the console\n"
      "accepts (2005-03-01, 2005-3-1, 20050301, \"2005-03-01 14:30\").\n"
      "\n"
      "Examples:\n"
      "  modora history --account 001 --since 2026-01-01\n"
      "  modora history --account 001 --csv > changes.csv");
}

int HistoryCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (!p.isSet(QStringLiteral("account"))) {
    err << "modora history: --account CODE is required\n";
    return kExitUsage;
  }
  if (p.isSet(QStringLiteral("json")) && p.isSet(QStringLiteral("csv"))) {
    err << "modora history: --json and --csv exclude each other\n";
    return kExitUsage;
  }
  // Stays empty when --since is absent, and then nothing is filtered.
  std::optional<QDateTime> since;
  if (p.isSet(QStringLiteral("since"))) {
    since = SinceMoment(p.value(QStringLiteral("since")));
    if (!since) {
      err << "modora history: --since '" << Shortened(p.value(QStringLiteral("since")))
          << "' is no date\n";
      return kExitUsage;
    }
  }
  // Built only after every option has passed, so wrong usage never opens the store.
  HostEnvironment env(common);
  // A non-empty result is a ready message, printed as it is.
  if (const auto problem = AccountSetProblem(env, p.value(QStringLiteral("account")))) {
    err << "modora history: " << *problem << '\n';
    return kExitRefused;
  }
  std::vector<AuditEntry> entries;
  try {
    entries = env.history(p.value(QStringLiteral("account")));
  } catch (const ado::Error& e) {
    err << "modora history: " << ErrorText(e) << '\n';
    return kExitRefused;
  }
  // Strictly earlier entries go and equal ones stay, which gives "on or after". For example,
  // --since 2026-01-01 becomes 2026-01-01 00:00:00, and a change at exactly that second is kept.
  if (since) std::erase_if(entries, [&](const AuditEntry& e) { return e.time < *since; });
  // JSON and CSV print even an empty result, as an empty array or a bare header. Only the text
  // form prints the sentence instead.
  if (p.isSet(QStringLiteral("json"))) {
    PrintJson(out, entries);
  } else if (p.isSet(QStringLiteral("csv"))) {
    PrintCsv(out, entries);
  } else if (entries.empty()) {
    out << "No changes recorded for account set " << p.value(QStringLiteral("account"))
        << (since ? QStringLiteral(" since ") + p.value(QStringLiteral("since")) : QString())
        << ".\n";
  } else {
    PrintText(out, entries);
  }
  // No entries is still success, not a refusal.
  return kExitDone;
}

}  // namespace modora::app
