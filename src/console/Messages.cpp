#include "console/Messages.h"

#include <modora/entry/MessageCatalogue.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>

#include "console/Db.h"

namespace modora::console::msg {
namespace {

const entry::MessageCatalogue& Chinese() {
  static const entry::MessageCatalogue catalogue =
      entry::MessageCatalogue::load(entry::MessageCatalogue::Language::Chinese);
  return catalogue;
}

// The older build's fixed text of a key.
QString OlderText(const QString& key) {
  if (key == Key("Not_Enough_Restraint_Condition_and_Check_Receipt"))
    return QStringLiteral("不满足系统启用的约束条件！");
  return Chinese().text(key);
}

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
