/*
 * Prefixes each Latin-1 name with the suite or host key prefix and looks the key up through the
 * entry resource functions. The args overload also fills the placeholders.
 */
#include "ui/Texts.h"

#include <modora/entry/MessageCatalogue.h>
#include <modora/entry/Shared.h>

namespace modora::ui {

QString SuiteText(const char* name) {
  return entry::GetResString(entry::kSuiteKeyPrefix + QString::fromLatin1(name));
}

QString HostText(const char* name) {
  return entry::GetResString(entry::kHostKeyPrefix + QString::fromLatin1(name));
}

QString HostText(const char* name, QStringList args) {
  return entry::GetResFormatString(entry::kHostKeyPrefix + QString::fromLatin1(name), args);
}

}  // namespace modora::ui
