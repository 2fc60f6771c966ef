// The host's login object, handed to the entry class (`oLogin`).
//
// The keyed build reads cUserId, cUserName, isadmin and klDBName (the system
// database's connection text). The older build reads KlSystemDb().Name(),
// cAcc_Id and ciYear instead. Members may throw to model a faulty login object;
// callers treat that as the failing step it would be.
#pragma once

#include <QString>
#include <memory>

namespace modora::host {

class IKlSystemDb {
 public:
  virtual ~IKlSystemDb() = default;
  virtual QString Name() const = 0;  // system-database connection text
};

class ILogin {
 public:
  virtual ~ILogin() = default;
  virtual QString cUserId() const = 0;
  virtual QString cUserName() const = 0;
  virtual bool isadmin() const = 0;
  virtual QString klDBName() const = 0;
  // Older build.
  virtual std::shared_ptr<IKlSystemDb> KlSystemDb() const = 0;
  virtual QString cAcc_Id() const = 0;
  virtual QString ciYear() const = 0;
};

using LoginRef = std::shared_ptr<ILogin>;

}  // namespace modora::host
