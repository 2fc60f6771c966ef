#include "app/cli/commands/RowCommands.h"

#include "app/services/HostEnvironment.h"

#include <modora/console/ConsoleView.h>
#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/entry/Session.h>

#include <QDate>
#include <QRegularExpression>
#include <QTextStream>

namespace modora::app {
namespace {

int FindRow(const console::MemoryListView& list, const QString& code) {
  for (int i = 0; i < list.rowCount(); ++i)
    if (list.rowText(i).compare(code, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void Say(const QString& command, const QString& text) {
  QTextStream(stderr) << "modora " << command << ": " << text << '\n';
}

// What the list shows of a row's start: mark, period and date.
QString RowState(const console::MemoryListView& list, int row) {
  return (list.checked(row) ? QStringLiteral("x|") : QStringLiteral(" |")) + list.subItem(row, 2) +
         QLatin1Char('|') + list.subItem(row, 3);
}

// True for an ISO date that exists: YYYY-MM-DD, month and day of one or two
// digits. Other forms (10/03/2005) are refused rather than guessed at.
bool IsIsoDate(const QString& text) {
  static const QRegularExpression kIso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  const QRegularExpressionMatch m = kIso.match(text);
  return m.hasMatch() && QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

}  // namespace

void RowCommand::addOptions(QCommandLineParser& p) const {
  ConsoleCommand::addOptions(p);
  addSubsystemOption(p);
  if (needsDate()) addDateOption(p);
  p.addOption({QStringLiteral("dry-run"),
               QStringLiteral("Check everything, then print the change record and the statements instead of writing.")});
}

bool RowCommand::readOptions(const QCommandLineParser& p) {
  subsystem_ = p.value(QStringLiteral("subsystem"));
  date_ = needsDate() ? p.value(QStringLiteral("date")) : QString();
  dryRun_ = p.isSet(QStringLiteral("dry-run"));
  if (!p.isSet(QStringLiteral("subsystem"))) {
    Say(name(), QStringLiteral("--subsystem CODE is required"));
    return false;
  }
  if (needsDate() && !p.isSet(QStringLiteral("date"))) {
    Say(name(), QStringLiteral("--date YYYY-MM-DD is required"));
    return false;
  }
  if (needsDate() && !IsIsoDate(date_)) {
    Say(name(), QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(date_));
    return false;
  }
  return true;
}

void RowCommand::prepare(HostEnvironment& env) {
  env.setPresetDate(date_);
  env.setDryRun(dryRun_);
}

int RowCommand::act(console::FrmSysStart& form, console::MemoryConsoleView& view, HostEnvironment& env) {
  if (form.mAcc_StartTime.isEmpty()) return kExitRefused;  // unknown account set; it was said
  const int row = FindRow(view.list(), subsystem_);
  if (row < 0) {
    Say(name(), QStringLiteral("subsystem %1 is not listed for account set %2").arg(subsystem_, account_));
    return kExitRefused;
  }
  // The older build writes on a connection of its own, not through the
  // database service: it cannot preview a write, and what it wrote shows only
  // in the list it reads back afterwards.
  const bool older = entry::CurrentSession().build == entry::Build::Older;
  if (older && dryRun_) {
    Say(name(), QStringLiteral("--dry-run is not available with --older: that build writes without the database service"));
    return kExitUsage;
  }
  const QString before = RowState(view.list(), row);
  const int committed = env.notes().committed() + env.notes().previewed();
  if (!play(view, row)) return kExitRefused;
  if (older) return RowState(view.list(), row) != before ? kExitDone : kExitRefused;
  if (env.notes().committed() + env.notes().previewed() > committed) return kExitDone;
  // Nothing written, and the list read again shows another start: someone
  // changed this subsystem after the list was read.
  if (RowState(view.list(), row) != before)
    Say(name(), QStringLiteral("%1 was changed by someone else meanwhile (now: %2); nothing was written")
                    .arg(view.list().rowText(row),
                         view.list().checked(row) ? QStringLiteral("started at ") + view.list().subItem(row, 2)
                                                  : QStringLiteral("not started")));
  return kExitRefused;
}

bool StartCommand::play(console::MemoryConsoleView& view, int row) {
  if (view.list().checked(row)) {
    Say(name(), QStringLiteral("%1 is already started (%2); use `modora redate` to move its start")
                    .arg(view.list().rowText(row), view.list().subItem(row, 2)));
    return false;
  }
  view.tick(row);
  return true;
}

bool CancelCommand::play(console::MemoryConsoleView& view, int row) {
  if (!view.list().checked(row)) {
    Say(name(), QStringLiteral("%1 is not started").arg(view.list().rowText(row)));
    return false;
  }
  view.tick(row);
  return true;
}

bool RedateCommand::play(console::MemoryConsoleView& view, int row) {
  if (!view.list().checked(row)) {
    Say(name(), QStringLiteral("%1 is not started; use `modora start`").arg(view.list().rowText(row)));
    return false;
  }
  view.doubleClick(row);
  return true;
}

}  // namespace modora::app
