// Whether the store itself backs a login's claim to be an administrator.
//
// The administrator test of the login object is a claim the command line
// makes (--admin, the operating-system-user default, the user id "admin").
// The security boundary is the store's own: on SQL Server the database
// login's rights, on the embedded store the data folder's permissions. A claim
// is accepted only when
//   SQL Server: the login is a member of sysadmin or db_owner of the system
//     database, or else the user id is an administrator of UA_User. UA_User
//     has no column that marks one, so the suite's rule applies: the user
//     "admin" (any case), and it must have a row there;
//   embedded store: the operating-system user owns the data folder, or is root.
//
// Decide*() are the decision tables; Check() asks the store and decides.
#pragma once

#include <QString>
#include <functional>

namespace modora::app {

class StoreAuthority {
 public:
  enum class Verdict {
    Granted,
    NotServerAdministrator,  // neither sysadmin nor db_owner, nor the administrator of UA_User
    NotStoreOwner,           // the folder belongs to another operating-system user
    Unreachable,             // the store could not be opened to ask it
  };

  // The system database's answer for the session's login.
  struct ServerAnswer {
    bool sysadmin = false;          // IS_SRVROLEMEMBER('sysadmin') = 1
    bool dbOwner = false;           // IS_MEMBER('db_owner') = 1, in the system database
    bool administratorRow = false;  // UA_User has a row for the user id
  };
  static Verdict DecideServer(const ServerAnswer& answer, const QString& userId);
  static Verdict DecideEmbedded(unsigned ownerUid, unsigned currentUid);

  // The statement that gives a ServerAnswer for `userId` (one row:
  // sysadmin, db_owner, the number of UA_User rows of the id, the login name).
  static QString ServerQuery(const QString& userId);

  struct Result {
    Verdict verdict = Verdict::Granted;
    QString login;  // SQL Server: the database login; embedded: the data folder
  };
  // Asks the store behind `connectionText`. A store that cannot be asked
  // grants nothing: Unreachable when it cannot be opened (or its connection
  // text read), NotServerAdministrator when the question itself fails. `currentUid` is the
  // effective uid (a seam for tests).
  static Result Check(const QString& connectionText, const QString& userId, unsigned currentUid);
  static unsigned EffectiveUid();
};

}  // namespace modora::app
