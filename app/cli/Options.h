// Options every command takes, and the values parsed from them.
//
//   --data DIR     the embedded store (default: the user's data folder)
//   --conn TEXT    any connection text; wins over --data
//   --user ID      the login's user (default: the operating-system user)
//   --admin        the login holds administrator rights
//   --lang L       zh_CN or en (default: from the locale)
//   --older        the older build
//   --yes          answer Yes to every question
//   --trace FILE   one JSON object per line for every call ("-" = stdout)
//   --lock-age MINUTES  age after which another's start-table lock is stale (30)
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace modora::app {

// The most UTF-16 units a user id may have: the width of cUser_Id.
inline constexpr int kUserIdWidth = 20;

struct CommonOptions {
  QString dataDir;         // resolved: --data or the default folder
  QString connectionText;  // resolved: --conn or the embedded text for dataDir
  bool connGiven = false;
  QString user;  // resolved: --user or the OS user
  bool userGiven = false;
  bool admin = false;
  QString language;  // "zh_CN" or "en"
  bool older = false;
  bool yes = false;
  QString traceFile;       // empty = no trace
  int lockAgeMinutes = 0;  // 0 = the host's default
};

// Adds the common options to a parser; those not in `shown` (when it is not
// empty) are accepted but left out of the help text.
void AddCommonOptions(QCommandLineParser& parser, const QStringList& shown = {});
// Reads them back; nullopt (after a message on stderr) for a bad value,
// including a user id (--user or the operating-system user) longer than
// kUserIdWidth.
std::optional<CommonOptions> ReadCommonOptions(const QCommandLineParser& parser);

// The language of --lang, or of the locale without it: "zh_CN" or "en";
// nullopt for any other name. Says nothing.
std::optional<QString> ReadLanguage(const QCommandLineParser& parser);

// The folder used when --data is not given (~/.local/share/modora).
QString DefaultDataDir();
// The operating-system user's name.
QString OperatingSystemUser();

}  // namespace modora::app
