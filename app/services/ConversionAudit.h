// The audit row of a conversion, written by the conversion tool inside its own
// transaction just before it commits, so the row exists exactly when the
// conversion does. Both the terminal and the desktop install it.
#pragma once

#include <modora/convert/frmExport.h>

namespace modora::app {

class HostEnvironment;

// `env` must outlive the hook.
convert::frmExport::BeforeCommit ConversionAuditHook(HostEnvironment& env);

}  // namespace modora::app
