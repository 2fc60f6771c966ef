/*
 * Runs the path shared by the terminal console commands. It reads --account and the subclass's own
 * options, then checks the store and account set, then the login's authority, and lets the
 * subclass prepare the host. Only then does it open the console through the entry class's
 * SpeAccShow, with a terminal window host. Once the console form and view exist, the host calls
 * back act(), and its result becomes the exit status. An export window is handed to a
 * TerminalExport that answers its questions per --yes.
 */
#include "app/cli/commands/ConsoleCommand.h"

#include "app/cli/AccountCheck.h"
#include "app/services/HostEnvironment.h"
#include "app/terminal/TerminalExport.h"
#include "app/terminal/TerminalWindowHost.h"

#include <modora/console/FrmSysStart.h>
#include <modora/console/MemoryConsoleView.h>
#include <modora/entry/ISysStart.h>

#include <modora/ado/Error.h>
#include <modora/text/SqlText.h>

#include <QTextStream>

namespace modora::app {
namespace {
QString LatestYear(HostEnvironment& env, const QString& account);
}

void ConsoleCommand::addOptions(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("account"), QStringLiteral("Code of the account set."),
               QStringLiteral("CODE")});
  p.addOption(
      {QStringLiteral("year"),
       QStringLiteral("Older build: the account year (default: the latest year with periods)."),
       QStringLiteral("YYYY")});
}

namespace {
QString LatestYear(HostEnvironment& env, const QString& account) {
  try {
    std::unique_ptr<ado::Connection> c = env.openSystemConnection();
    ado::Recordset rs = c->openRecordset(
        QStringLiteral("select max(iYear) from klsystem..UA_period where cAcc_Id=") +
        text::SqlLiteral(account));
    // A store error or an empty result gives an empty year rather than a failure. The caller
    // passes that empty year on as it is.
    return rs.eof() ? QString() : ado::Null2Str(rs.field(0));
  } catch (const ado::Error&) {
    return {};
  }
}
}  // namespace

void ConsoleCommand::addSubsystemOption(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("subsystem"), QStringLiteral("Code of the subsystem (GL, AR, ...)."),
               QStringLiteral("CODE")});
}

void ConsoleCommand::addDateOption(QCommandLineParser& p) const {
  p.addOption({QStringLiteral("date"), QStringLiteral("The date to pick, YYYY-MM-DD."),
               QStringLiteral("DATE")});
}

int ConsoleCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  QTextStream err(stderr);
  // account_ and yes_ are set before any check, so the subclass's readOptions, prepare and act can
  // read them.
  account_ = p.value(QStringLiteral("account"));
  yes_ = common.yes;
  if (!p.isSet(QStringLiteral("account"))) {
    err << "modora " << name() << ": --account CODE is required\n";
    return kExitUsage;
  }
  // The subclass's options are checked before the store is touched, so a usage error exits 2
  // without opening anything.
  if (!readOptions(p)) return kExitUsage;
  HostEnvironment env(common);
  // The store and the account set first: a store that cannot be opened is
  // named as such, not as a login without rights.
  if (const auto problem = AccountSetProblem(env, account_)) {
    err << "modora " << name() << ": " << *problem << '\n';
    return kExitRefused;
  }
  if (const auto refusal = env.authorityRefusal()) {
    err << "modora " << name() << ": " << *refusal << '\n';
    return kExitRefused;
  }
  prepare(env);
  // status stays kExitRefused unless the window host calls act, which then sets it.
  int status = kExitRefused;
  TerminalExport exportTool(env, common.yes);
  TerminalWindowHost windows(
      [&](console::FrmSysStart& form, console::MemoryConsoleView& view) {
        status = act(form, view, env);
      },
      {}, [&](convert::frmExport& form) { exportTool.run(form); });
  entry::ISysStart sysStart(
      env.factory(), env.platform(), windows,
      common.older ? entry::Build::Older : entry::Build::Keyed,
      host::AppObject{env.platform().ComponentFolder(), QStringLiteral("Modora")});
  host::LoginRef login = env.login();
  QString account = account_;
  if (common.older) {
    // The older build's login names the account set and year it works in.
    QString year = p.isSet(QStringLiteral("year")) ? p.value(QStringLiteral("year"))
                                                   : LatestYear(env, account_);
    // Without --year, LatestYear may return an empty year, which is still set on the login and
    // passed to SpeAccShow.
    env.hostLogin().setAccId(account_);
    env.hostLogin().setYear(year);
    sysStart.SpeAccShow(login, account, year);
  } else {
    sysStart.SpeAccShow(login, account);
  }
  // Whatever act returned, a console that was not shown makes the command exit 1.
  if (!windows.consoleShown()) status = kExitRefused;
  // The component's error traps end a routine quietly when a query fails; a
  // command whose work was not done says what the store answered.
  if (status != kExitDone && env.notes().queryFailures() > 0)
    err << "modora " << name()
        << ": the store answered a query with an error: " << env.notes().lastQueryError() << '\n';
  return status;
}

}  // namespace modora::app
