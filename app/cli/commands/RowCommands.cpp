#include "app/cli/commands/RowCommands.h"

#include "app/cli/MessageText.h"
#include "app/services/HostEnvironment.h"
#include "app/services/TerminalPresenter.h"

#include <modora/console/ConsoleView.h>
#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/entry/MessageCatalogue.h>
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

bool IsGrey(const console::MemoryListView& list, int row) {
  return list.foreColor(row, 0) == console::kColorGrey;
}

// True for an ISO date that exists: YYYY-MM-DD, month and day of one or two
// digits. Other forms (10/03/2005) are refused rather than guessed at.
bool IsIsoDate(const QString& text) {
  static const QRegularExpression kIso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  const QRegularExpressionMatch m = kIso.match(text);
  return m.hasMatch() &&
         QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

}  // namespace

void RowCommand::addOptions(QCommandLineParser& p) const {
  ConsoleCommand::addOptions(p);
  addSubsystemOption(p);
  if (needsDate()) addDateOption(p);
  p.addOption(
      {QStringLiteral("dry-run"), QStringLiteral("Check everything, then print the change record "
                                                 "and the statements instead of writing.")});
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
    Say(name(), QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(Shortened(date_)));
    return false;
  }
  return true;
}

void RowCommand::prepare(HostEnvironment& env) {
  env.setPresetDate(date_);
  env.setDryRun(dryRun_);
  catalogue_ = &env.catalogue();
  auto presenter = std::make_unique<TerminalPresenter>(yes_);
  presenter_ = presenter.get();
  env.setPresenter(std::move(presenter));
}

QString RowCommand::text(const char* key, const QStringList& args) const {
  return catalogue_->format(QString(entry::kHostKeyPrefix) + QLatin1String(key), args);
}

void RowCommand::sayDone(const console::MemoryListView& list, int row,
                         const QString& before) const {
  const QString code = list.rowText(row), subsystem = list.subItem(row, 1);
  const QString wasPeriod = before.section(QLatin1Char('|'), 1, 1);
  QString done;
  if (!list.checked(row))
    done = text("Row_Cancelled", {code, subsystem, wasPeriod});
  else if (before.startsWith(QLatin1Char('x')))
    done =
        text("Row_Moved", {code, subsystem, wasPeriod, list.subItem(row, 2), list.subItem(row, 3)});
  else
    done = text("Row_Started", {code, subsystem, list.subItem(row, 2), list.subItem(row, 3)});
  QTextStream(stdout) << done << '\n';
}

// Why nothing was written, when the console itself said nothing about it:
// a question declined, or one that could not be asked.
void RowCommand::sayNotConfirmed() const {
  switch (presenter_->lastQuestion()) {
    case TerminalPresenter::Answer::kNotAsked:
      Say(name(), text("Not_Confirmed_No_Terminal", {}));
      break;
    case TerminalPresenter::Answer::kNo:
      Say(name(), text("Not_Confirmed_Declined", {}));
      break;
    default:
      break;
  }
}

int RowCommand::act(console::FrmSysStart& form, console::MemoryConsoleView& view,
                    HostEnvironment& env) {
  if (form.mAcc_StartTime.isEmpty()) return kExitRefused;  // unknown account set; it was said
  const int row = FindRow(view.list(), subsystem_);
  if (row < 0) {
    Say(name(), QStringLiteral("subsystem %1 is not listed for account set %2")
                    .arg(Shortened(subsystem_), Shortened(account_)));
    return kExitRefused;
  }
  // The older build writes on a connection of its own, not through the
  // database service: it cannot preview a write, and what it wrote shows only
  // in the list it reads back afterwards.
  const bool older = entry::CurrentSession().build == entry::Build::Older;
  if (older && dryRun_) {
    Say(name(), QStringLiteral("--dry-run is not available with --older: that build writes without "
                               "the database service"));
    return kExitUsage;
  }
  const QString before = RowState(view.list(), row);
  const int committed = env.notes().committed();
  const int previewed = env.notes().previewed();
  // The question names the row it is about, as the list shows it when asked.
  presenter_->setQuestionSubject([this, &view, row] {
    const console::MemoryListView& list = view.list();
    return text("Question_Subject", {list.rowText(row), list.subItem(row, 1), list.subItem(row, 2),
                                     list.subItem(row, 3)});
  });
  const bool played = play(view, row);
  presenter_->setQuestionSubject({});  // it reads `view`, which ends with the console
  if (!played) return kExitRefused;
  if (older) {
    if (RowState(view.list(), row) == before) {
      sayNotConfirmed();
      return kExitRefused;
    }
    sayDone(view.list(), row, before);
    return kExitDone;
  }
  if (env.notes().previewed() > previewed) return kExitDone;
  if (env.notes().committed() > committed) {
    sayDone(view.list(), row, before);
    return kExitDone;
  }
  sayNotConfirmed();
  // Nothing written, and the list read again shows another start: someone
  // changed this subsystem after the list was read.
  if (RowState(view.list(), row) != before)
    Say(name(),
        QStringLiteral("%1 was changed by someone else meanwhile (now: %2); nothing was written")
            .arg(view.list().rowText(row),
                 view.list().checked(row)
                     ? QStringLiteral("started at ") + view.list().subItem(row, 2)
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
  if (IsGrey(view.list(), row)) {
    Say(name(), text("Row_Holds_Data", {view.list().rowText(row), view.list().subItem(row, 1)}));
    return false;
  }
  view.tick(row);
  return true;
}

bool RedateCommand::play(console::MemoryConsoleView& view, int row) {
  if (!view.list().checked(row)) {
    Say(name(),
        QStringLiteral("%1 is not started; use `modora start`").arg(view.list().rowText(row)));
    return false;
  }
  if (IsGrey(view.list(), row)) {
    Say(name(), text("Row_Holds_Data", {view.list().rowText(row), view.list().subItem(row, 1)}));
    return false;
  }
  view.doubleClick(row);
  return true;
}

}  // namespace modora::app
