/*
 * Declares the options every command shares on a parser and reads them back into CommonOptions.
 * Along the way it resolves the defaults (data folder, connection text, user, language) and
 * refuses a bad value with a message on stderr. AddCommonOptions must run before the parse, and
 * ReadCommonOptions reads the parsed result. ReadLanguage is also called on its own, before the
 * common options are read, so that a command's --help text and a later output failure use the
 * chosen language.
 */
#include "app/cli/Options.h"

#include "app/cli/MessageText.h"

#include <modora/ado/ConnectionText.h>
#include <modora/entry/MessageCatalogue.h>

#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>

namespace modora::app {

void AddCommonOptions(QCommandLineParser& p, const QStringList& shown) {
  // An option's long name is the last of its names: for -h/--help that is help. Help always stays
  // listed, so every command's --help names itself even when `shown` leaves it out.
  const auto add = [&](QCommandLineOption option) {
    if (!shown.isEmpty() && !shown.contains(option.names().constLast()) &&
        option.names().constLast() != QLatin1String("help"))
      option.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOption(option);
  };
  add({QStringLiteral("data"), QStringLiteral("Folder of the embedded store."),
       QStringLiteral("DIR")});
  add({QStringLiteral("conn"),
       QStringLiteral("Connection text of the system database (wins over --data)."),
       QStringLiteral("TEXT")});
  add({QStringLiteral("user"),
       QStringLiteral("User of the login (default: the operating-system user)."),
       QStringLiteral("ID")});
  add({QStringLiteral("admin"), QStringLiteral("The login holds administrator rights.")});
  add({QStringLiteral("lang"), QStringLiteral("Language of texts: zh_CN or en."),
       QStringLiteral("LANG")});
  add({QStringLiteral("older"), QStringLiteral("Run the older build (with the conversion tool).")});
  add({QStringLiteral("yes"), QStringLiteral("Answer Yes to every question.")});
  add({QStringLiteral("trace"),
       QStringLiteral("Write every call as a JSON line to FILE (- for stdout)."),
       QStringLiteral("FILE")});
  add({QStringLiteral("lock-age"),
       QStringLiteral("Minutes after which another administrator's lock is stale (default 30)."),
       QStringLiteral("MINUTES")});
  add({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")});
}

QString DefaultDataDir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/modora");
}

QString OperatingSystemUser() {
  // The effective user's password entry comes first. When it is missing or has no name, $USER is
  // used, and the literal user when that is unset too.
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr)
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER", QStringLiteral("user"));
}

std::optional<QString> ReadLanguage(const QCommandLineParser& p) {
  QString lang = p.value(QStringLiteral("lang"));
  // Without --lang the system locale decides: any locale name starting with zh gives zh_CN, and
  // every other gives en.
  if (lang.isEmpty())
    lang = QLocale::system().name().startsWith(QLatin1String("zh")) ? QStringLiteral("zh_CN")
                                                                    : QStringLiteral("en");
  // Compared without case, so ZH_CN, zh and cn give zh_CN, and EN and en_US give en. Any other
  // name gives nullopt, which the caller turns into a refusal.
  const QString l = lang.toLower();
  if (l == QLatin1String("zh_cn") || l == QLatin1String("zh") || l == QLatin1String("cn"))
    return QStringLiteral("zh_CN");
  if (l == QLatin1String("en") || l == QLatin1String("en_us")) return QStringLiteral("en");
  return std::nullopt;
}

std::optional<CommonOptions> ReadCommonOptions(const QCommandLineParser& p) {
  QTextStream err(stderr);
  CommonOptions o;
  o.dataDir = p.isSet(QStringLiteral("data")) ? p.value(QStringLiteral("data")) : DefaultDataDir();
  if (o.dataDir.isEmpty()) {
    err << "modora: --data needs a folder\n";
    return std::nullopt;
  }
  // A relative --data is made absolute against the working folder, so the embedded connection text
  // and the printed suggestions name one fixed folder.
  o.dataDir = QDir(o.dataDir).absolutePath();
  o.connGiven = p.isSet(QStringLiteral("conn"));
  // connGiven lets commands tell a given --conn from the embedded text built for dataDir.
  o.connectionText = o.connGiven
                         ? p.value(QStringLiteral("conn"))
                         : ado::ConnectionText::embedded(o.dataDir, QStringLiteral("KLSystem"));
  o.userGiven = p.isSet(QStringLiteral("user"));
  o.user = o.userGiven ? p.value(QStringLiteral("user")) : OperatingSystemUser();
  o.admin = p.isSet(QStringLiteral("admin"));
  o.older = p.isSet(QStringLiteral("older"));
  o.yes = p.isSet(QStringLiteral("yes"));
  o.traceFile = p.value(QStringLiteral("trace"));
  // A --trace given with an empty value is refused. Leaving the option out keeps traceFile empty,
  // which means no trace.
  if (p.isSet(QStringLiteral("trace")) && o.traceFile.isEmpty()) {
    err << "modora: --trace needs a file name or -\n";
    return std::nullopt;
  }
  // Only a whole number above 0 passes, so 0, -5 and 30m are refused. Without the option,
  // lockAgeMinutes stays 0.
  if (p.isSet(QStringLiteral("lock-age"))) {
    bool ok = false;
    o.lockAgeMinutes = p.value(QStringLiteral("lock-age")).toInt(&ok);
    if (!ok || o.lockAgeMinutes <= 0) {
      err << "modora: --lock-age needs a number of minutes above 0\n";
      return std::nullopt;
    }
  }
  const std::optional<QString> language = ReadLanguage(p);
  if (!language) {
    err << "modora: --lang must be zh_CN or en, not '" << Shortened(p.value(QStringLiteral("lang")))
        << "'\n";
    return std::nullopt;
  }
  o.language = *language;
  // The id is written into nvarchar(20) columns (UA_Account_sub, the lock, the
  // audit trail): a longer one would fail on SQL Server only, halfway through
  // a change. It names a user, so it is refused, never cut.
  if (o.user.size() > kUserIdWidth) {
    // o.language holds zh_CN or en here, as ReadLanguage returns nothing else. size() counts
    // UTF-16 units, so a 21-unit id is refused, with 21 and 20 quoted in the message.
    const auto catalogue = entry::MessageCatalogue::load(*entry::ParseLanguage(o.language));
    err << "modora: "
        << catalogue.format(
               QStringLiteral("Modora.Host.User_Id_Too_Long"),
               {Shortened(o.user), QString::number(o.user.size()), QString::number(kUserIdWidth)})
        << '\n';
    return std::nullopt;
  }
  return o;
}

}  // namespace modora::app
