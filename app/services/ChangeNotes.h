// What the host's services tell each other, and the command line, about the
// changes they made: the database service notes the account set of each
// subsystem it has just started, so that the receivables object, whose
// ExecARStart is handed only the start date, can record it against the right
// account set; and it counts the writes it committed or, in dry-run mode,
// showed instead; and it notes each query that failed, whose error the
// component's error traps may have swallowed.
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

  void noteCommitted() { ++committed_; }
  void notePreviewed() { ++previewed_; }
  int committed() const { return committed_; }
  int previewed() const { return previewed_; }

  void noteQueryFailed(const QString& error) {
    ++queryFailures_;
    lastQueryError_ = error;
  }
  int queryFailures() const { return queryFailures_; }
  const QString& lastQueryError() const { return lastQueryError_; }

 private:
  QHash<QString, QString> accounts_;
  int committed_ = 0;
  int previewed_ = 0;
  int queryFailures_ = 0;
  QString lastQueryError_;
};

}  // namespace modora::app
