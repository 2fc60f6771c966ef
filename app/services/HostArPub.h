// The receivables business object "VUDODO.clsPub_AP" of the standalone host.
//
// Init keeps the login. ExecARStart, called after receivables were started,
// records the receivables start date in the audit trail ("ar-start"), on a
// connection of its own on the login's connection text, against the account
// set of the receivables start the database service has just committed (or
// the login's cAcc_Id when it has none). When the row cannot be written, the
// user is told; the start itself is already committed. In dry-run mode it
// prints the date and writes nothing.
//
// Trace line: {"call":"ExecARStart","date":...}.
#pragma once

#include "app/services/ChangeNotes.h"
#include "app/services/DryRun.h"
#include "app/services/MessagePresenter.h"
#include "app/services/Trace.h"

#include <modora/entry/MessageCatalogue.h>
#include <modora/host/ArPub.h>

namespace modora::app {

class HostArPub final : public host::IArPub {
 public:
  // The references must outlive the object; `notes` may be null. `login` is
  // used until Init hands over another.
  HostArPub(entry::MessageCatalogue catalogue, IMessagePresenter& presenter, Trace& trace,
            DryRun& dryRun, host::LoginRef login, QString workstation,
            const ChangeNotes* notes = nullptr);

  void Init(host::LoginRef& login, const QVariant& optional2, const QVariant& optional3,
            const QString& sysId) override;
  void ExecARStart(QString& firstDate) override;

 private:
  entry::MessageCatalogue catalogue_;
  IMessagePresenter& presenter_;
  Trace& trace_;
  DryRun& dryRun_;
  host::LoginRef login_;
  QString workstation_;
  const ChangeNotes* notes_;
};

}  // namespace modora::app
