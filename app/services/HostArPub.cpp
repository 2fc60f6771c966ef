/*
 * Implements the receivables object: Init takes over a non-null login, and ExecARStart traces the
 * call, then either prints the date in dry-run mode or writes one audit row on a connection it
 * opens itself.
 */
#include "app/services/HostArPub.h"

#include "app/services/AuditTrail.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>
#include <modora/host/Pub.h>

namespace modora::app {

HostArPub::HostArPub(entry::MessageCatalogue catalogue, IMessagePresenter& presenter, Trace& trace,
                     DryRun& dryRun, host::LoginRef login, QString workstation,
                     const ChangeNotes* notes)
    : catalogue_(std::move(catalogue)),
      presenter_(presenter),
      trace_(trace),
      dryRun_(dryRun),
      login_(std::move(login)),
      workstation_(std::move(workstation)),
      notes_(notes) {}

void HostArPub::Init(host::LoginRef& login, const QVariant&, const QVariant&, const QString&) {
  // A null login leaves the one from the constructor in place.
  if (login) login_ = login;
}

void HostArPub::ExecARStart(QString& firstDate) {
  trace_.write({{QStringLiteral("call"), QStringLiteral("ExecARStart")},
                {QStringLiteral("date"), firstDate}});
  // Dry run is checked before the login, so it prints even when there is no login.
  if (dryRun_.enabled()) {
    dryRun_.print(catalogue_.format(QStringLiteral("Modora.Host.DryRun_ArStart"), {firstDate}));
    return;
  }
  if (!login_) return;
  // The account noted for subsystem "AR" wins; with no notes object or no note, the login's
  // cAcc_Id is used.
  QString account = notes_ != nullptr ? notes_->lastStartAccount(QStringLiteral("AR")) : QString();
  if (account.isEmpty()) account = login_->cAcc_Id();
  try {
    ado::Connection c;
    c.open(login_->klDBName());
    AuditTrail(c).write(AuditEntry{QDateTime::currentDateTime(), login_->cUserId(), workstation_,
                                   account, QStringLiteral("AR"), AuditTrail::kArStart, firstDate});
  } catch (const ado::Error& e) {
    // The error is shown, not rethrown, so the caller sees ExecARStart return normally.
    presenter_.show(
        catalogue_.format(QStringLiteral("Modora.Host.Audit_Failed"), {e.description()}),
        host::msgbox::kExclamation,
        catalogue_.text(QStringLiteral("Ledra.AA.SysStart.Information")));
  }
}

}  // namespace modora::app
