#include "app/Cli.h"

#include "app/cli/Command.h"
#include "app/cli/Commands.h"
#include "app/cli/MessageText.h"

#include <modora/entry/MessageCatalogue.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace modora::app {
namespace {

void PrintOverview(QTextStream& out, const std::vector<std::unique_ptr<Command>>& commands) {
  out << "usage: modora COMMAND [OPTIONS]\n\ncommands:\n";
  for (const auto& c : commands) out << "  " << c->name().leftJustified(12) << c->summary() << '\n';
  out << "\n`modora COMMAND --help` tells a command's options.\n";
}

// Flushes standard output and checks that all of it was written (a full disk,
// a closed pipe, /dev/full): output that was lost is a failure, said on
// stderr in `language`, never an exit 0. Returns the exit status to use.
int FinishOutput(int status, const QString& command, const QString& language) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && std::ferror(stdout) == 0) return status;
  // A write that failed earlier (in a stream's own flush) has left only the
  // error flag, not its reason.
  const int error = flushed ? 0 : errno;
  const auto catalogue = entry::MessageCatalogue::load(
      entry::ParseLanguage(language).value_or(entry::MessageCatalogue::Language::English));
  const QString text =
      error != 0 ? catalogue.format(entry::kHostKeyPrefix + QLatin1String("Output_Failed"),
                                    {QString::fromLocal8Bit(std::strerror(error))})
                 : catalogue.text(entry::kHostKeyPrefix + QLatin1String("Output_Lost"));
  QTextStream(stderr) << "modora" << (command.isEmpty() ? QString() : QStringLiteral(" ") + command)
                      << ": " << text << '\n';
  return status == kExitDone ? kExitRefused : status;
}

// Runs one command line; `command` and `language` are set as soon as known,
// for the check of the output that follows.
int RunCommand(int argc, char** argv, QString& command, QString& language) {
  std::vector<std::unique_ptr<Command>> commands = AllCommands();
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QTextStream out(stdout);
  QTextStream err(stderr);

  QString& name = command;
  name = args.value(1);
  if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
      name == QLatin1String("help")) {
    name.clear();  // no command: messages start "modora:"
    PrintOverview(out, commands);
    return kExitDone;
  }
  if (name.isEmpty() || name.startsWith(QLatin1Char('-'))) {
    name = DefaultCommandName();  // `modora` alone, or with options only
    args.insert(1, name);
  }
  Command* found = nullptr;
  for (const auto& c : commands)
    if (c->name() == name) found = c.get();
  if (found == nullptr) {
    err << "modora: unknown command '" << Shortened(name) << "'\n\n";
    PrintOverview(err, commands);
    return kExitUsage;
  }
  QCommandLineParser parser;
  parser.setApplicationDescription(found->summary());
  AddCommonOptions(parser, found->commonOptionsUsed());
  found->addOptions(parser);
  QStringList parseArgs = args;
  parseArgs.removeAt(1);
  if (!parser.parse(parseArgs)) {
    err << "modora " << name << ": " << Shortened(parser.errorText()) << '\n';
    return kExitUsage;
  }
  language = ReadLanguage(parser).value_or(QStringLiteral("en"));
  if (parser.isSet(QStringLiteral("help"))) {
    QString help = parser.helpText();
    help.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                 QStringLiteral("Usage: modora ") + name);
    out << help;
    const QString extra = found->helpText(language);
    if (!extra.isEmpty()) out << '\n' << extra << '\n';
    return kExitDone;
  }
  if (!found->takesArguments() && !parser.positionalArguments().isEmpty()) {
    err << "modora " << name << ": unexpected argument '"
        << Shortened(parser.positionalArguments().first()) << "'\n";
    return kExitUsage;
  }
  const std::optional<CommonOptions> common = ReadCommonOptions(parser);
  if (!common) return kExitUsage;
  language = common->language;
  try {
    return found->run(parser, *common);
  } catch (const std::exception& e) {
    // What escapes a command (a trace file that cannot be opened, ...) is
    // said, not left to end the program with an abort.
    err << "modora " << name << ": " << QString::fromUtf8(e.what()) << '\n';
    return kExitRefused;
  }
}

}  // namespace

int RunCli(int argc, char** argv) {
  QString command;
  QString language = QStringLiteral("en");
  const int status = RunCommand(argc, argv, command, language);
  return FinishOutput(status, command, language);
}

}  // namespace modora::app
