// What the host's services tell each other about committed changes: the
// database service notes the account set of each subsystem it has just
// started, so that the receivables object, whose ExecARStart is handed only
// the start date, can record it against the right account set.
#pragma once

#include <QHash>
#include <QString>

namespace modora::app {

class ChangeNotes {
 public:
  void noteStart(const QString& subsystem, const QString& account) {
    accounts_.insert(subsystem.toUpper(), account);
  }
  // The account set of the last start of `subsystem`; empty when none.
  QString lastStartAccount(const QString& subsystem) const {
    return accounts_.value(subsystem.toUpper());
  }

 private:
  QHash<QString, QString> accounts_;
};

}  // namespace modora::app
