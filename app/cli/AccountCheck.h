// The check every command that works with one account set makes first: the
// store opens and holds the account set. An unknown code is named as unknown
// (exit 1), never answered with an empty list; a store that cannot be opened
// is named with the driver's reason, never taken for a login without rights.
#pragma once

#include <QString>
#include <optional>

namespace modora::ado {
class Error;
}
namespace modora::entry {
class MessageCatalogue;
}

namespace modora::app {

class HostEnvironment;

// The message that refuses `account` in the catalogue's language; nullopt when
// the store opens and holds the account set.
std::optional<QString> AccountSetProblem(HostEnvironment& env, const QString& account);

// "cannot open the store: <reason>" in the catalogue's language.
QString StoreOpenFailed(const entry::MessageCatalogue& catalogue, const ado::Error& e);

}  // namespace modora::app
