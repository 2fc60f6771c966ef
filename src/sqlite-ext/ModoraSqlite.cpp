// modora_sqlite: a SQLite loadable extension that gives any program using
// SQLite (the sqlite3 shell, Python's sqlite3 module, DB Browser for SQLite)
// the collation and functions of Modora's embedded store, so that it reads,
// sorts and writes the store's files as Modora does:
//
//   sqlite> .load modora_sqlite
//   sqlite> select cSub_Id from UA_Account_sub order by dSubSysUsed;
//
// Without it a program can still read the tables, but sorting or comparing a
// date column fails with "no such collation sequence: MSDATETIME" and every
// write to a date column fails with "no such function: mssql_datetime" (the
// store's triggers call it). The functions are those of ado/SqliteFunctions.h,
// built from the same source (see SqliteFunctionsExt.cpp).
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "ado/SqliteFunctions.h"

namespace {

int Init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const int rc = modora::ado::RegisterSqlServerFunctions(db);
  if (rc != SQLITE_OK && errorMessage != nullptr)
    *errorMessage = sqlite3_mprintf("modora_sqlite: cannot register the store's functions (%s)",
                                    sqlite3_errstr(rc));
  return rc;
}

}  // namespace

// The entry point SQLite derives from the file name modora_sqlite.so, and the
// generic one it tries first; both do the same.
extern "C" __attribute__((visibility("default"))) int sqlite3_modorasqlite_init(
    sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
  return Init(db, errorMessage, api);
}
extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(
    sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
  return Init(db, errorMessage, api);
}
