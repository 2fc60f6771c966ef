/*
 * Opens a store's console, in a desktop window when a display is available and as printed text
 * otherwise. OpenConsole, which `modora demo` also uses, first checks a named account set. It then
 * either falls back to PrintInstead or builds a QApplication, a DesktopHost and the entry class,
 * showing the account-set picker when no account is named and that account set's console
 * otherwise. PrintInstead prints the store's account sets, or runs `list` in the same process.
 * PrintCommandsToTry then prints ready-to-paste command lines that reach the same store.
 */
#include "app/cli/commands/GuiConsoleCommand.h"

#include "app/cli/AccountCheck.h"
#include "app/cli/commands/ListCommand.h"
#include "app/desktop/DesktopHost.h"
#include "app/desktop/Display.h"
#include "app/services/HostEnvironment.h"
#include "app/terminal/TerminalText.h"

#include <modora/ado/Error.h>
#include <modora/entry/ISysStart.h>
#include <modora/text/SqlText.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <stdexcept>

namespace modora::app {
namespace {

// The program as the user can call it again: relative to the working folder
// when it lies below it, else by its full path.
QString ProgramName() {
  // Where /proc/self/exe cannot be read, plain modora is used. With the program at
  // /opt/x/bin/modora and the working folder /opt/x, the result is ./bin/modora. From /tmp the
  // relative path starts with .., so the full path is used.
  const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  if (exe.isEmpty()) return QStringLiteral("modora");
  const QString relative = QDir::current().relativeFilePath(exe);
  return relative.startsWith(QLatin1String("..")) ? exe : QStringLiteral("./") + relative;
}

// The account sets of the store: code, name, year; nothing when it cannot be read.
std::optional<std::vector<QStringList>> AccountSets(HostEnvironment& env) {
  try {
    const auto c = env.openSystemConnection();
    // Lists every account set, ordered by code. A store error gives nullopt, so the caller can
    // tell a store it cannot read from an empty one.
    ado::Recordset rs = c->openRecordset(QStringLiteral(
        "select cAcc_Id,cAcc_Name,iYear from klsystem..UA_Account order by cAcc_Id"));
    std::vector<QStringList> rows;
    for (; !rs.eof(); rs.moveNext())
      rows.push_back(
          {ado::Null2Str(rs.field(0)), ado::Null2Str(rs.field(1)), ado::Null2Str(rs.field(2))});
    return rows;
  } catch (const ado::Error&) {
    return std::nullopt;
  }
}

QString LatestYear(HostEnvironment& env, const QString& account) {
  try {
    const auto c = env.openSystemConnection();
    ado::Recordset rs = c->openRecordset(
        QStringLiteral("select max(iYear) from klsystem..UA_period where cAcc_Id=") +
        text::SqlLiteral(account));
    // The result is empty when the store fails or the query gives no row.
    return rs.eof() ? QString() : ado::Null2Str(rs.field(0));
  } catch (const ado::Error&) {
    return {};
  }
}

// The commands that do the console's work on a terminal.
void PrintCommandsToTry(QTextStream& out, const CommonOptions& common, const QString& account) {
  // The location is repeated only where the defaults would not reach the same store. A given
  // --conn is repeated in single quotes, and --data is repeated when the folder differs from the
  // absolute default; otherwise nothing is added.
  QString where = common.connGiven ? QStringLiteral(" --conn '%1'").arg(common.connectionText)
                  : common.dataDir != QDir(DefaultDataDir()).absolutePath()
                      ? QStringLiteral(" --data %1").arg(common.dataDir)
                      : QString();
  const QString program = ProgramName();
  const QString acc = account.isEmpty() ? QStringLiteral("CODE") : account;
  // The demo's account set 001 has receivables unstarted and fixed assets started.
  const bool demo = acc == QLatin1String("001");
  // Any code other than 001 gets the placeholders SUB and YYYY-MM-DD for the user to fill in.
  const QString startWhat =
      demo ? QStringLiteral("AR --date 2005-03-01") : QStringLiteral("SUB --date YYYY-MM-DD");
  const QString redateWhat =
      demo ? QStringLiteral("FA --date 2005-02-01") : QStringLiteral("SUB --date YYYY-MM-DD");
  const QString cancelWhat = demo ? QStringLiteral("FA") : QStringLiteral("SUB");
  const std::vector<QStringList> lines = {
      {program + QStringLiteral(" list"), QStringLiteral("--account ") + acc + where,
       QStringLiteral("the list above")},
      {program + QStringLiteral(" start"),
       QStringLiteral("--account ") + acc + where + QStringLiteral(" --subsystem ") + startWhat,
       QStringLiteral("tick a row")},
      {program + QStringLiteral(" redate"),
       QStringLiteral("--account ") + acc + where + QStringLiteral(" --subsystem ") + redateWhat,
       QStringLiteral("double-click a ticked row")},
      {program + QStringLiteral(" cancel"),
       QStringLiteral("--account ") + acc + where + QStringLiteral(" --subsystem ") + cancelWhat,
       QStringLiteral("untick a row")},
      {program + QStringLiteral(" history"), QStringLiteral("--account ") + acc + where,
       QStringLiteral("what was changed, newest first")},
      {program + QStringLiteral(" started"), QStringLiteral("--account ") + acc + where,
       QStringLiteral("the started codes")},
  };
  out << "\nCommands to try (each asks before it writes; add --dry-run to only look):\n";
  for (const QStringList& l : lines)
    out << "  " << l[0] << ' ' << l[1] << "\n      " << l[2] << '\n';
  // Shows the window command last, with the same account and location as the terminal lines.
  out << "On a desktop, `" << program << " console --account " << acc << where
      << "` opens the window.\n";
  out.flush();
}

// No window can be shown: the list instead.
int PrintInstead(const QString& command, const QString& reason, const CommonOptions& common,
                 const QString& account, const QString& year) {
  QTextStream err(stderr);
  QTextStream out(stdout);
  // With no account named, the store's account sets are listed; with one, ListCommand prints it.
  if (account.isEmpty()) {
    err << "modora " << command << ": " << reason << ", so the window cannot open; "
        << "here are the account sets it would offer.\n";
    // stderr is flushed before the store is read, so the explanation appears ahead of the table
    // even though the two streams buffer apart.
    err.flush();
    HostEnvironment env(common);
    const auto sets = AccountSets(env);
    if (!sets) {
      err << "modora " << command << ": there is no store to read in " << common.dataDir
          << " (`modora init-demo` makes the demo store)\n";
      return kExitRefused;
    }
    std::vector<QStringList> lines{
        {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Year")}};
    lines.insert(lines.end(), sets->begin(), sets->end());
    out << FormatColumns(lines);
    // The first account set's code fills in the suggestions. With no account sets, they show CODE.
    PrintCommandsToTry(out, common, sets->empty() ? QString() : sets->front().value(0));
    return kExitDone;
  }
  err << "modora " << command << ": " << reason << ", so the window cannot open; "
      << "here is account set " << account << " as `modora list` shows it.\n";
  err.flush();
  ListCommand list;
  // The parser is built as the command line would build it for `list --account CODE [--year
  // YYYY]`, so ListCommand reads its own options. The common options still come from this run's
  // `common`, not from this parse.
  QCommandLineParser parser;
  AddCommonOptions(parser);
  list.addOptions(parser);
  QStringList args{QStringLiteral("modora"), QStringLiteral("--account"), account};
  if (!year.isEmpty()) args << QStringLiteral("--year") << year;
  parser.parse(args);
  const int status = list.run(parser, common);
  QTextStream out2(stdout);
  // Suggestions follow only a listing that succeeded, so a failed list ends with its own message
  // alone.
  if (status == kExitDone) PrintCommandsToTry(out2, common, account);
  return status;
}

}  // namespace

void GuiConsoleCommand::addOptions(QCommandLineParser& p) const {
  p.addOption(
      {QStringLiteral("account"),
       QStringLiteral("Code of the account set (without it: choose in the account-set picker)."),
       QStringLiteral("CODE")});
  p.addOption(
      {QStringLiteral("year"),
       QStringLiteral("Older build: the account year (default: the latest year with periods)."),
       QStringLiteral("YYYY")});
}

QString GuiConsoleCommand::helpText(const QString& /*language*/) const {
  return QStringLiteral(
      "Examples:\n"
      "  modora console                  choose the account set, then work in its console\n"
      "  modora console --account 001    the console of account set 001\n"
      "  modora console --account 001 --lang en\n"
      "Without a display it prints the list of the account set instead.");
}

int GuiConsoleCommand::run(const QCommandLineParser& p, const CommonOptions& common) {
  const QString account = p.value(QStringLiteral("account"));
  // A --account given with an empty value is a usage error. Leaving --account out opens the
  // picker.
  if (p.isSet(QStringLiteral("account")) && account.isEmpty()) {
    QTextStream(stderr) << "modora console: --account needs a code\n";
    return kExitUsage;
  }
  return OpenConsole(name(), common, account, p.value(QStringLiteral("year")));
}

int OpenConsole(const QString& command, const CommonOptions& common, const QString& account,
                const QString& year) {
  // Only a named account set is checked here; the picker path goes on without a check.
  if (!account.isEmpty()) {
    // An unknown code or a store that cannot be opened, said before any window.
    HostEnvironment env(common);
    if (const auto problem = AccountSetProblem(env, account)) {
      QTextStream(stderr) << "modora " << command << ": " << *problem << '\n';
      return kExitRefused;
    }
  }
  // When NoDisplayReason gives a reason, the text fallback runs instead, and the year is passed on
  // to list.
  if (const std::optional<QString> reason = NoDisplayReason())
    return PrintInstead(command, *reason, common, account, year);

  try {
    // QApplication receives a fixed argv holding only the program name, so the command's own
    // options never reach Qt. argc and argv stay on this frame for as long as app lives.
    int argc = 1;
    char name[] = "modora";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("modora"));
    // The default locale follows --lang, so text Qt formats matches the language of the messages.
    QLocale::setDefault(common.language == QLatin1String("zh_CN")
                            ? QLocale(QLocale::Chinese, QLocale::China)
                            : QLocale(QLocale::English, QLocale::UnitedStates));

    HostEnvironment env(common);
    DesktopHost desktop(env, common.language);
    // This check comes after the QApplication exists, so its refusal is shown through the
    // environment's presenter, under the catalogue's Information caption, rather than on stderr.
    if (const auto refusal = env.authorityRefusal()) {
      env.presenter().show(*refusal, 64,
                           env.catalogue().text(QStringLiteral("Ledra.AA.SysStart.Information")));
      return kExitRefused;
    }
    entry::ISysStart sysStart(
        env.factory(), desktop.platform(), desktop.windows(),
        common.older ? entry::Build::Older : entry::Build::Keyed,
        host::AppObject{desktop.platform().ComponentFolder(), QStringLiteral("Modora")});
    host::LoginRef login = env.login();
    QString acc = account;
    if (account.isEmpty()) {
      // With no account named, Show opens the account-set picker.
      sysStart.Show(login);
    } else if (common.older) {
      // The older build needs the year on the login. That is --year, or else the latest year with
      // periods, which is empty when the lookup fails.
      QString y = year.isEmpty() ? LatestYear(env, account) : year;
      env.hostLogin().setAccId(account);
      env.hostLogin().setYear(y);
      sysStart.SpeAccShow(login, acc, y);
    } else {
      sysStart.SpeAccShow(login, acc);
    }
    // Exit 0 when either the console or the picker was shown, 1 otherwise.
    return desktop.windows().consoleShown() || desktop.windows().pickerShown() ? kExitDone
                                                                               : kExitRefused;
  } catch (const std::exception& e) {
    // Any standard exception from Qt setup or the host ends in a message and exit 1, rather than
    // escaping.
    QTextStream(stderr) << "modora " << command << ": " << e.what() << '\n';
    return kExitRefused;
  }
}

}  // namespace modora::app
