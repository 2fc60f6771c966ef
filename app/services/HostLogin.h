// The login object of the standalone host.
//
// cUserId is the command line's user (--user, else the operating-system
// account); cUserName is that user's UA_User.cUser_Name when the store has one,
// else the id; klDBName and KlSystemDb().Name() are the connection text.
//
// The administrator claim is --admin, or, on the embedded store when no --user
// was given, the operating-system account running the tool. A --user on the
// embedded store, and every login on SQL Server, needs --admin (or the suite's
// own rule that the user "admin" is an administrator). isadmin is that claim
// only when the store backs it (StoreAuthority): the database login's rights
// or the data folder's owner are the security boundary, not the command line.
//
// cAcc_Id and ciYear (read by the older build) are set by the command that
// knows the account set and year.
#pragma once

#include "app/cli/Options.h"
#include "app/services/StoreAuthority.h"

#include <modora/host/Login.h>

#include <QString>
#include <memory>

namespace modora::app {

class HostLogin final : public host::ILogin {
 public:
  struct Values {
    QString userId;
    QString userName;
    QString connectionText;
    bool admin = false;
    QString accId;
    QString year;
    // The store's answer to the claim; Granted when nothing was claimed.
    StoreAuthority::Result authority{};
  };

  explicit HostLogin(Values values) : v_(std::move(values)) {}

  // The login of the command line's options; reads the user's name from the
  // store and, when an administrator is claimed, asks the store whether it
  // backs the claim. `currentUid`: the effective uid (a seam for tests).
  static std::shared_ptr<HostLogin> fromOptions(
      const CommonOptions& options, unsigned currentUid = StoreAuthority::EffectiveUid());
  // The administrator claim above (what the command line says, not yet backed).
  static bool IsAdministrator(const CommonOptions& options);
  // Whether the login may change the store: IsAdministrator, or the user
  // "admin" (any letter case), the rule the entry class applies before it
  // lets anyone start or cancel. For commands that change data without the
  // entry class.
  static bool MayAdminister(const CommonOptions& options);
  // UA_User.cUser_Name of `userId`, or `userId` when the store cannot tell.
  static QString LookUpUserName(const QString& connectionText, const QString& userId);

  QString cUserId() const override { return v_.userId; }
  QString cUserName() const override { return v_.userName; }
  bool isadmin() const override { return v_.admin; }
  QString klDBName() const override { return v_.connectionText; }
  std::shared_ptr<host::IKlSystemDb> KlSystemDb() const override;
  QString cAcc_Id() const override { return v_.accId; }
  QString ciYear() const override { return v_.year; }

  // The store's answer to the administrator claim.
  const StoreAuthority::Result& authority() const { return v_.authority; }

  void setAccId(const QString& accId) { v_.accId = accId; }
  void setYear(const QString& year) { v_.year = year; }

 private:
  Values v_;
};

}  // namespace modora::app
