/*
 * Checks whether a command may work with one account set. It opens the system connection and
 * counts the klsystem..UA_Account rows with that code. The result becomes either nullopt or a
 * message from the environment's catalogue, and a store error gets a different message from an
 * unknown code.
 */
#include "app/cli/AccountCheck.h"

#include "app/cli/MessageText.h"
#include "app/services/HostEnvironment.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/entry/MessageCatalogue.h>
#include <modora/text/SqlText.h>

namespace modora::app {

QString StoreOpenFailed(const entry::MessageCatalogue& catalogue, const ado::Error& e) {
  return catalogue.format(entry::kHostKeyPrefix + QLatin1String("Sql_Open_Failed"), {ErrorText(e)});
}

std::optional<QString> AccountSetProblem(HostEnvironment& env, const QString& account) {
  const entry::MessageCatalogue& catalogue = env.catalogue();
  try {
    const std::unique_ptr<ado::Connection> c = env.openSystemConnection();
    ado::Recordset rs = c->openRecordset(
        QStringLiteral("select count(*) from klsystem..UA_Account where cAcc_Id=") +
        text::SqlLiteral(account));
    // Only a count above 0 clears the check. An empty result or a count of 0 falls through to the
    // unknown-account message below.
    if (!rs.eof() && rs.field(0).toInt() > 0) return std::nullopt;
  } catch (const ado::Error& e) {
    return StoreOpenFailed(catalogue, e);
  }
  return catalogue.format(entry::kHostKeyPrefix + QLatin1String("Unknown_Account"),
                          {Shortened(account)});
}

}  // namespace modora::app
