#include "packaging/docgen/CommandHelp.h"

#include "app/cli/Commands.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

namespace modora::docgen {
namespace {

// The options of a parser, from the "Options:" block of its help text: one
// line "  [-h, ]--name [<VALUE>]   description", the description going on in
// further lines that are indented to its column.
std::vector<OptionHelp> ParseOptions(const QString& helpText) {
  static const QRegularExpression kOption(
      QStringLiteral(R"(^  (?:-(\w), )?--([\w-]+)(?: <([^>]+)>)?\s+(.*)$)"));
  static const QRegularExpression kMore(QStringLiteral(R"(^\s{4,}(\S.*)$)"));
  std::vector<OptionHelp> options;
  bool inOptions = false;
  for (const QString& line : helpText.split(QLatin1Char('\n'))) {
    if (line == QLatin1String("Options:")) {
      inOptions = true;
      continue;
    }
    if (!inOptions) continue;
    if (const auto m = kOption.match(line); m.hasMatch()) {
      options.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4).trimmed()});
    } else if (const auto more = kMore.match(line); more.hasMatch() && !options.empty()) {
      options.back().description += QLatin1Char(' ') + more.captured(1).trimmed();
    } else if (line.trimmed().isEmpty() || !line.startsWith(QLatin1Char(' '))) {
      inOptions = false;  // the block ends (e.g. at "Arguments:")
    }
  }
  return options;
}

QString WithoutHome(QString text) {
  const QString home = QDir::homePath();
  if (home.size() > 1) text.replace(home, QStringLiteral("~"));
  return text;
}

}  // namespace

std::vector<CommandHelp> ReadCommands() {
  std::vector<CommandHelp> out;
  for (const auto& command : app::AllCommands()) {
    QCommandLineParser parser;
    app::AddCommonOptions(parser);
    command->addOptions(parser);
    CommandHelp help{command->name(), WithoutHome(command->summary()),
                     ParseOptions(parser.helpText()), WithoutHome(command->helpText(QStringLiteral("en")))};
    for (OptionHelp& o : help.options) o.description = WithoutHome(o.description);
    out.push_back(std::move(help));
  }
  return out;
}

}  // namespace modora::docgen
