/*
 * Builds the conversion's before-commit hook. It first tries to create the host tables on a system
 * connection, tracing any ado::Error instead of throwing, then returns a callback that runs one
 * audit insert, built by AuditTrail::InsertStatement, through the conversion's own kit.
 */
#include "app/services/ConversionAudit.h"

#include "app/services/AuditTrail.h"
#include "app/services/HostEnvironment.h"
#include "app/services/HostTables.h"

#include <modora/ado/Connection.h>
#include <modora/ado/Error.h>

#include <modora/host/DbKit.h>
#include <modora/text/DateText.h>

#include <QDateTime>

namespace modora::app {

convert::frmExport::BeforeCommit ConversionAuditHook(HostEnvironment& env) {
  try {
    const auto c = env.openSystemConnection();
    HostTables::Ensure(*c);
  } catch (const ado::Error& e) {
    env.trace().write({{QStringLiteral("call"), QStringLiteral("HostTables")},
                       {QStringLiteral("error"), e.description()}});
  }
  // Captures env by reference; user, workstation and time are read each time the hook runs, not
  // when it is made.
  return [&env](host::IDbKit& kit, const convert::ConversionRun& run) {
    kit.Execute(AuditTrail::InsertStatement(AuditEntry{
        QDateTime::currentDateTime(), env.login()->cUserId(), env.workstation(), run.accId,
        QStringLiteral("GX"), AuditTrail::kConversion, text::FormatPeriod(run.startDate)}));
  };
}

}  // namespace modora::app
