/*
 * Builds the host's login from the command-line options. fromOptions decides whether an
 * administrator is claimed, asks StoreAuthority only then, looks the user's name up in the store,
 * and sets isadmin only when the claim is both made and granted. The connection text also serves
 * as the system database's name.
 */
#include "app/services/HostLogin.h"

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/text/SqlText.h>

namespace modora::app {
namespace {

class KlSystemDbName final : public host::IKlSystemDb {
 public:
  explicit KlSystemDbName(QString name) : name_(std::move(name)) {}
  QString Name() const override { return name_; }

 private:
  QString name_;
};

// A connection text that cannot be parsed counts as not embedded, so it never yields the implicit
// administrator claim.
bool IsEmbedded(const QString& connectionText) {
  try {
    return ado::ConnectionText::parse(connectionText).isEmbedded();
  } catch (const ado::Error&) {
    return false;
  }
}

}  // namespace

std::shared_ptr<host::IKlSystemDb> HostLogin::KlSystemDb() const {
  return std::make_shared<KlSystemDbName>(v_.connectionText);
}

bool HostLogin::IsAdministrator(const CommonOptions& options) {
  return options.admin || (!options.userGiven && IsEmbedded(options.connectionText));
}

bool HostLogin::MayAdminister(const CommonOptions& options) {
  return IsAdministrator(options) ||
         options.user.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

QString HostLogin::LookUpUserName(const QString& connectionText, const QString& userId) {
  try {
    // A separate, untraced connection is opened just for this one query.
    ado::Connection c;
    c.open(connectionText);
    ado::Recordset rs =
        c.openRecordset(QStringLiteral("select cUser_Name from klsystem..UA_User where cUser_Id=") +
                        text::SqlNLiteral(userId));
    // No row, or a null or empty name, falls back to the id.
    const QString name = rs.eof() ? QString() : ado::Null2Str(rs.field(0));
    return name.isEmpty() ? userId : name;
  } catch (const ado::Error&) {
    return userId;  // no store yet, or no UA_User: the id is the name
  }
}

std::shared_ptr<HostLogin> HostLogin::fromOptions(const CommonOptions& options,
                                                  unsigned currentUid) {
  // The user "admin" passes the component's own test whatever isadmin says,
  // so that id is a claim as well.
  const bool claimed = IsAdministrator(options) ||
                       options.user.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
  StoreAuthority::Result authority;
  // Without a claim the result stays default-constructed, which the login treats as Granted.
  if (claimed) authority = StoreAuthority::Check(options.connectionText, options.user, currentUid);
  const bool granted = authority.verdict == StoreAuthority::Verdict::Granted;
  // The "admin" user only widens the question put to the store: isadmin still needs
  // IsAdministrator, so "admin" alone never sets it; accId and year start empty for setAccId and
  // setYear.
  return std::make_shared<HostLogin>(Values{options.user,
                                            LookUpUserName(options.connectionText, options.user),
                                            options.connectionText,
                                            IsAdministrator(options) && granted,
                                            {},
                                            {},
                                            authority});
}

}  // namespace modora::app
