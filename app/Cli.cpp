#include "app/Cli.h"

#include "app/cli/Command.h"
#include "app/cli/Commands.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>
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

}  // namespace

int RunCli(int argc, char** argv) {
  std::vector<std::unique_ptr<Command>> commands = AllCommands();
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QTextStream out(stdout);
  QTextStream err(stderr);

  QString name = args.value(1);
  if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
    PrintOverview(out, commands);
    return kExitDone;
  }
  if (name.isEmpty() || name.startsWith(QLatin1Char('-'))) {
    name = DefaultCommandName();  // `modora` alone, or with options only
    args.insert(1, name);
  }
  Command* command = nullptr;
  for (const auto& c : commands)
    if (c->name() == name) command = c.get();
  if (command == nullptr) {
    err << "modora: unknown command '" << name << "'\n\n";
    PrintOverview(err, commands);
    return kExitUsage;
  }
  QCommandLineParser parser;
  parser.setApplicationDescription(command->summary());
  AddCommonOptions(parser);
  command->addOptions(parser);
  QStringList parseArgs = args;
  parseArgs.removeAt(1);
  if (!parser.parse(parseArgs)) {
    err << "modora " << name << ": " << parser.errorText() << '\n';
    return kExitUsage;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    QString help = parser.helpText();
    help.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: modora ") + name);
    out << help;
    const QString extra = command->helpText(ReadLanguage(parser).value_or(QStringLiteral("en")));
    if (!extra.isEmpty()) out << '\n' << extra << '\n';
    return kExitDone;
  }
  if (!command->takesArguments() && !parser.positionalArguments().isEmpty()) {
    err << "modora " << name << ": unexpected argument '" << parser.positionalArguments().first() << "'\n";
    return kExitUsage;
  }
  const std::optional<CommonOptions> common = ReadCommonOptions(parser);
  if (!common) return kExitUsage;
  try {
    return command->run(parser, *common);
  } catch (const std::exception& e) {
    // What escapes a command (a trace file that cannot be opened, ...) is
    // said, not left to end the program with an abort.
    err << "modora " << name << ": " << QString::fromUtf8(e.what()) << '\n';
    return kExitRefused;
  }
}

}  // namespace modora::app
