// The embedded store's SQL functions and collation, compiled for the loadable
// extension from their one source, ado/SqliteFunctions.cpp. sqlite3ext.h,
// included first, turns each sqlite3_* call in that file into a call through
// the routine table that the loading program hands to the extension's entry
// point; that file's own later #include <sqlite3.h> then adds nothing. So the
// extension calls the SQLite library of whatever program loaded it, never a
// second copy, and the code the store runs is the code the extension runs.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3

#include "ado/SqliteFunctions.cpp"  // NOLINT(bugprone-suspicious-include): see above
