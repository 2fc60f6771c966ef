/*
 * Prints the console's subsystem list for `modora list` as aligned text, JSON or CSV. addOptions
 * adds two format flags to the ConsoleCommand options, and readOptions stores them and refuses
 * both together. act then works from the in-memory view it is handed: each row's code, its
 * sub-items 1 to 4, its tick and whether its first column is grey. A failed query during reading
 * still prints the list but gives the refused exit.
 */
#include "app/cli/commands/ListCommand.h"

#include "app/cli/CsvText.h"
#include "app/services/HostEnvironment.h"
#include "app/terminal/TerminalText.h"

#include <modora/console/ConsoleView.h>
#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace modora::app {

void ListCommand::addOptions(QCommandLineParser& p) const {
  ConsoleCommand::addOptions(p);
  p.addOption({QStringLiteral("json"), QStringLiteral("Print a JSON array instead of text.")});
  p.addOption({QStringLiteral("csv"), QStringLiteral("Print comma-separated values with a header line.")});
}

bool ListCommand::readOptions(const QCommandLineParser& p) {
  json_ = p.isSet(QStringLiteral("json"));
  csv_ = p.isSet(QStringLiteral("csv"));
  if (json_ && csv_) {
    QTextStream(stderr) << "modora list: --json and --csv exclude each other\n";
    return false;
  }
  return true;
}

int ListCommand::act(console::FrmSysStart& form, console::MemoryConsoleView& view, HostEnvironment& env) {
  if (form.mAcc_StartTime.isEmpty()) return kExitRefused;  // the account set is unknown or unreadable
  // A query that failed while the list was read leaves rows out or blank: the
  // list is printed, but a script must not take it for the whole truth.
  const int status = env.notes().queryFailures() > 0 ? kExitRefused : kExitDone;
  const console::MemoryListView& list = view.list();
  QTextStream out(stdout);
  if (json_) {
    QJsonArray rows;
    // Column 0 of a row is its text, the code, so sub-items start at 1: name, period, date and
    // starter. A row counts as greyed when its first column's foreground colour is the console's
    // grey.
    for (const auto& r : list.rows())
      rows.append(QJsonObject{{"code", r.text}, {"name", r.sub[1]}, {"period", r.sub[2]}, {"date", r.sub[3]},
                              {"starter", r.sub[4]}, {"started", r.checked},
                              {"greyed", r.color[0] == console::kColorGrey}});
    out << QJsonDocument(rows).toJson(QJsonDocument::Indented);
    return status;
  }
  if (csv_) {
    // The columns and values of --json, in a header line and one line a row.
    out << CsvLine({"code", "name", "period", "date", "starter", "started", "greyed"});
    for (const auto& r : list.rows())
      out << CsvLine({r.text, r.sub[1], r.sub[2], r.sub[3], r.sub[4], r.checked ? "true" : "false",
                      r.color[0] == console::kColorGrey ? "true" : "false"});
    return status;
  }
  // The label's caption comes first, above the table.
  out << view.label().caption() << '\n';
  // The empty first caption heads the tick-mark column; the list's own column captions follow it.
  QStringList header{QString()};
  for (const auto& c : list.columns()) header << c.caption;
  std::vector<QStringList> lines{header};
  for (const auto& r : list.rows()) {
    // Each row has seven cells: the mark, the code, four sub-items, and "*" for a grey row.
    lines.push_back({r.checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"), r.text, r.sub[1], r.sub[2], r.sub[3],
                     r.sub[4], r.color[0] == console::kColorGrey ? QStringLiteral("*") : QString()});
  }
  out << FormatColumns(lines);
  // The footnote explaining "*" is printed only when at least one row was marked.
  bool anyGrey = false;
  for (const auto& r : list.rows()) anyGrey = anyGrey || r.color[0] == console::kColorGrey;
  if (anyGrey) out << "* holds business data: can be neither cancelled nor re-dated\n";
  return status;
}

}  // namespace modora::app
