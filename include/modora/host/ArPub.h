// The receivables business object "VUDODO.clsPub_AP" (gArPub).
#pragma once

#include <modora/host/Login.h>

#include <QString>
#include <QVariant>

namespace modora::host {

class IArPub {
 public:
  virtual ~IArPub() = default;
  // Called once per entry-class call: (login, omitted, omitted, "AR").
  virtual void Init(LoginRef& login, const QVariant& optional2, const QVariant& optional3, const QString& sysId) = 0;
  // Called after receivables were started, with the first day of the start period.
  virtual void ExecARStart(QString& firstDate) = 0;
};

}  // namespace modora::host
