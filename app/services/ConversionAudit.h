// The audit row of a conversion, written by the conversion tool inside its own
// transaction just before it commits, so the row exists exactly when the
// conversion does. Both the terminal and the desktop install it, made anew
// each time the tool opens.
//
// Making the hook creates the host's own tables where the system database
// lacks them (HostTables), before the conversion's transaction begins: a
// conversion never creates a table. When they cannot be created the trace
// says so, and the conversion fails at its audit row with the store's error
// and is rolled back.
#pragma once

#include <modora/convert/frmExport.h>

namespace modora::app {

class HostEnvironment;

// `env` must outlive the hook.
convert::frmExport::BeforeCommit ConversionAuditHook(HostEnvironment& env);

}  // namespace modora::app
