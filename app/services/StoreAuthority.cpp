/*
 * Decides whether the store backs a login's administrator claim. Check parses the connection text
 * first; a SQL Server store goes to CheckServer, which opens its own connection, switches to
 * klsystem, runs ServerQuery and hands the single row to DecideServer. The embedded store is
 * judged by DecideEmbedded from the owner of the Data Source folder. Every ado::Error caught here
 * becomes a denying verdict instead of leaving the call.
 */
#include "app/services/StoreAuthority.h"

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/text/SqlText.h>

#include <unistd.h>
#include <QFileInfo>
#include <optional>

namespace modora::app {
namespace {

bool IsSuiteAdministrator(const QString& userId) {
  return userId.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

StoreAuthority::Result CheckServer(const QString& connectionText, const QString& userId) {
  // Starts out denied, so an empty result or a failed query returns NotServerAdministrator with no
  // login.
  StoreAuthority::Result r{StoreAuthority::Verdict::NotServerAdministrator, {}};
  ado::Connection c;
  try {
    c.open(connectionText);
  } catch (const ado::Error&) {
    return {StoreAuthority::Verdict::Unreachable, {}};
  }
  try {
    c.execute(QStringLiteral("use klsystem"));
    ado::Recordset rs = c.openRecordset(StoreAuthority::ServerQuery(userId));
    if (rs.eof()) return r;
    // The third column is a count, so any number of UA_User rows above 0 sets administratorRow.
    const StoreAuthority::ServerAnswer answer{rs.field(0).toInt() == 1, rs.field(1).toInt() == 1,
                                              rs.field(2).toInt() > 0};
    r.login = ado::Null2Str(rs.field(3));
    r.verdict = StoreAuthority::DecideServer(answer, userId);
  } catch (const ado::Error&) {
    // A store that cannot say who the login is backs no claim.
  }
  return r;
}

}  // namespace

StoreAuthority::Verdict StoreAuthority::DecideServer(const ServerAnswer& answer,
                                                     const QString& userId) {
  if (answer.sysadmin || answer.dbOwner) return Verdict::Granted;
  // The UA_User row counts only for the user id "admin": "Admin" with a row is Granted, "clerk"
  // with a row is NotServerAdministrator.
  if (IsSuiteAdministrator(userId) && answer.administratorRow) return Verdict::Granted;
  return Verdict::NotServerAdministrator;
}

StoreAuthority::Verdict StoreAuthority::DecideEmbedded(unsigned ownerUid, unsigned currentUid) {
  // uid 0 is granted whoever owns the folder.
  return currentUid == 0 || currentUid == ownerUid ? Verdict::Granted : Verdict::NotStoreOwner;
}

QString StoreAuthority::ServerQuery(const QString& userId) {
  return QStringLiteral(
             "select IS_SRVROLEMEMBER('sysadmin'), IS_MEMBER('db_owner'), "
             "(select count(*) from klsystem..UA_User where cUser_Id=") +
         text::SqlNLiteral(userId) + QStringLiteral("), SUSER_SNAME()");
}

StoreAuthority::Result StoreAuthority::Check(const QString& connectionText, const QString& userId,
                                             unsigned currentUid) {
  std::optional<ado::ConnectionText> text;
  try {
    text = ado::ConnectionText::parse(connectionText);
  } catch (const ado::Error&) {
    return {Verdict::Unreachable, {}};
  }
  if (!text->isEmbedded()) return CheckServer(connectionText, userId);
  const QFileInfo folder(text->value(QStringLiteral("Data Source")).value_or(QString()));
  // A folder that does not exist is taken as owned by the current user, so it is granted; its
  // absolute path is still returned as the login.
  const unsigned owner = folder.exists() ? folder.ownerId() : currentUid;
  return {DecideEmbedded(owner, currentUid), folder.absoluteFilePath()};
}

unsigned StoreAuthority::EffectiveUid() { return static_cast<unsigned>(::geteuid()); }

}  // namespace modora::app
