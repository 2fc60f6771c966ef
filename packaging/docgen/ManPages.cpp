/*
 * Builds the roff man pages from the commands' help data. ProgramPage makes modora.1, which lists
 * every command and refers to each command's page. CommandPage makes one modora-NAME.1 per
 * command, with its summary, further help, options and the shared exit-status section. Every text
 * taken from the help passes Roff before it goes into the page.
 */
#include "packaging/docgen/ManPages.h"

#include <QStringList>

namespace modora::docgen {
namespace {

// Text for roff: backslashes and hyphens escaped, and a line that would start
// with a control character ('.' or ') made plain.
QString Roff(const QString& text) {
  QString out = text;
  // Backslashes must be escaped before hyphens, or the backslash of each new "\-" would be turned
  // into "\e" as well; "a-b\c" becomes "a\-b\ec".
  out.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
  out.replace(QLatin1Char('-'), QStringLiteral("\\-"));
  QStringList lines = out.split(QLatin1Char('\n'));
  // Roff treats '.' and '\'' as control characters only at the start of a line, so each line is
  // checked after the split; the zero-width "\&" makes ".x" print as plain text.
  for (QString& line : lines)
    if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
      line.prepend(QStringLiteral("\\&"));
  return lines.join(QLatin1Char('\n'));
}

QString Header(const QString& title, const QString& version) {
  // Section 1, the title upper-cased and the date field left empty, so the header is the same on
  // every build of one version.
  return QStringLiteral(".TH %1 1 \"\" \"Modora %2\" \"Modora Manual\"\n")
      .arg(title.toUpper(), version);
}

QString OptionsSection(const std::vector<OptionHelp>& options) {
  QString out = QStringLiteral(".SH OPTIONS\n");
  for (const OptionHelp& o : options) {
    out += QStringLiteral(".TP\n");
    // The short form is written only when the option has one, giving "\fB\-h\fR, \fB\-\-help\fR";
    // flags also get no italic value name.
    if (!o.shortName.isEmpty()) out += QStringLiteral("\\fB\\-%1\\fR, ").arg(Roff(o.shortName));
    out += QStringLiteral("\\fB\\-\\-%1\\fR").arg(Roff(o.name));
    if (!o.valueName.isEmpty()) out += QStringLiteral(" \\fI%1\\fR").arg(Roff(o.valueName));
    out += QLatin1Char('\n') + Roff(o.description) + QLatin1Char('\n');
  }
  return out;
}

const char kExitStatus[] =
    ".SH EXIT STATUS\n"
    ".TP\n0\ndone\n"
    ".TP\n1\nrefused, declined or failed (a message says why)\n"
    ".TP\n2\nwrong usage\n";

ManPage CommandPage(const CommandHelp& c, const QString& version) {
  QString t = Header(QStringLiteral("modora-") + c.name, version);
  t += QStringLiteral(".SH NAME\nmodora\\-%1 \\- %2\n").arg(Roff(c.name), Roff(c.summary));
  t += QStringLiteral(".SH SYNOPSIS\n.B modora %1\n[\\fIOPTIONS\\fR]\n").arg(Roff(c.name));
  t += QStringLiteral(".SH DESCRIPTION\n%1\n").arg(Roff(c.summary));
  // No-fill mode (.nf/.fi) keeps the line breaks of the further help and its examples instead of
  // joining them into one paragraph.
  if (!c.extra.isEmpty()) t += QStringLiteral(".PP\n.nf\n%1\n.fi\n").arg(Roff(c.extra));
  t += OptionsSection(c.options);
  t += QLatin1String(kExitStatus);
  t += QStringLiteral(".SH SEE ALSO\n.BR modora (1)\n");
  return {QStringLiteral("modora-%1.1").arg(c.name), t};
}

ManPage ProgramPage(const std::vector<CommandHelp>& commands, const QString& version) {
  QString t = Header(QStringLiteral("modora"), version);
  t += QStringLiteral(
      ".SH NAME\nmodora \\- the subsystem start console of an account set\n"
      ".SH SYNOPSIS\n.B modora\n[\\fICOMMAND\\fR] [\\fIOPTIONS\\fR]\n"
      ".SH DESCRIPTION\n"
      "For one account set, modora lists the subsystems of the suite and lets an administrator "
      "start a subsystem at an accounting period, cancel a start, or move it to another period, "
      "each change judged by the rules that tie the subsystems together and written in one atomic "
      "step.\n"
      ".PP\n"
      "Without a command, modora opens the console (the account-set picker first). "
      "\\fBmodora\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR tells a command's options.\n"
      ".SH COMMANDS\n");
  for (const CommandHelp& c : commands)
    t += QStringLiteral(".TP\n.B %1\n%2 See \\fBmodora\\-%1\\fR(1).\n")
             .arg(Roff(c.name), Roff(c.summary));
  t += QLatin1String(kExitStatus);
  t += QStringLiteral(
      ".SH FILES\n.TP\n~/.local/share/modora\n"
      "The embedded store used when neither \\fB\\-\\-data\\fR nor \\fB\\-\\-conn\\fR is given.\n"
      ".SH SEE ALSO\n");
  QStringList refs;
  for (const CommandHelp& c : commands)
    refs << QStringLiteral(".BR modora\\-%1 (1)").arg(Roff(c.name));
  // The comma lands after "(1)" on each .BR line except the last, so the list reads as
  // comma-separated references.
  t += refs.join(QStringLiteral(",\n")) + QLatin1Char('\n');
  return {QStringLiteral("modora.1"), t};
}

}  // namespace

std::vector<ManPage> MakeManPages(const std::vector<CommandHelp>& commands,
                                  const QString& version) {
  // The program page always comes first, followed by one page per command in the given order.
  std::vector<ManPage> pages{ProgramPage(commands, version)};
  for (const CommandHelp& c : commands) pages.push_back(CommandPage(c, version));
  return pages;
}

}  // namespace modora::docgen
