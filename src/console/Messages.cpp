#include "console/Messages.h"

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
  a = args;
  return entry::GetResFormatString(key, a);
}

void Show(const QString& key) { entry::ShowMsg(Text(key)); }

void ShowListed(const QString& key, const QStringList& args) {
  entry::CurrentSession().gMsgArgs = args;
  entry::ShowMsg(Format(key, args));
}

}  // namespace modora::console::msg
