/*
 * Resolves the console's texts from keys with the suite prefix. In the older build the fixed text
 * is filled with the arguments here. In the keyed build the resource string is formatted through
 * the session's gMsgArgs. LoginName takes the user from the system connection text and falls back
 * to gUserId.
 */
#include "console/Messages.h"

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/entry/MessageCatalogue.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>

#include "console/Db.h"

namespace modora::console::msg {
namespace {

QString OlderText(const QString& key) { return entry::OlderBuildText(key); }

}  // namespace

QString Key(const char* name) { return entry::kSuiteKeyPrefix + QString::fromLatin1(name); }

QString Text(const QString& key) { return db::Older() ? OlderText(key) : entry::GetResString(key); }

QString Format(const QString& key, const QStringList& args) {
  if (db::Older()) return entry::MessageCatalogue::fill(OlderText(key), args);
  QStringList& a = entry::CurrentSession().gMsgArgs;
  // GetResFormatString works on the session's argument list, so it is overwritten first, replacing
  // any earlier arguments.
  a = args;
  return entry::GetResFormatString(key, a);
}

void Show(const QString& key) { entry::ShowMsg(Text(key)); }

void ShowListed(const QString& key, const QStringList& args) {
  // gMsgArgs is set even in the older build, where Format does not read it.
  entry::CurrentSession().gMsgArgs = args;
  entry::ShowMsg(Format(key, args));
}

QString LoginName() {
  try {
    const auto text = ado::ConnectionText::parse(db::SystemConnectionText());
    // The keys are tried in this order, and the first non-blank value wins: "User ID= sa " gives
    // "sa".
    for (const char* key : {"UID", "User ID", "User"}) {
      const auto user = text.value(QString::fromLatin1(key));
      if (user && !user->trimmed().isEmpty()) return user->trimmed();
    }
  } catch (const ado::Error&) {
    // An unreadable connection text names no login: fall back to the user id.
  }
  // Also reached when no key holds a non-blank user.
  return entry::CurrentSession().gUserId;
}

void ShowMissingRight(const MissingRight& missing) {
  if (missing.tempdb)
    ShowListed(Key("No_Tempdb_Right(Param0)"), QStringList{LoginName()});
  else
    ShowListed(Key("Permission_Denied(Param1)"), QStringList{LoginName(), missing.serverText});
}

}  // namespace modora::console::msg
