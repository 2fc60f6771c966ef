// What the SQL Server path adds to a connection: the client character set for
// FreeTDS, the session settings every connection runs first, and a connection
// error said in terms of the text that caused it.
#pragma once

#include <modora/ado/Error.h>

#include <QString>

namespace modora::ado::odbc {

// `text` with ";ClientCharset=UTF-8" added when its driver is FreeTDS (named
// by Driver=, or `freeTds` when known otherwise) and it names no charset:
// without it FreeTDS converts text through the process's locale, and under
// LC_ALL=C every Chinese character reads back as '?'. Text that cannot be
// read as key=value pairs is returned unchanged.
QString WithClientCharset(const QString& text, bool freeTds = false);

// The database name to give Qt's ODBC driver for `text`. Qt takes a text
// that names neither DRIVER= nor SERVER= for a data source name and puts
// "DSN=" before it: "DSN=name;UID=u" would reach the driver manager as
// "DSN=DSN=name;UID=u". Such a text goes to Qt with its DSN= pair first and
// without its key, so that the driver manager sees it as written.
QString QtDatabaseName(const QString& text);

// True when a text without Driver= (a DSN) turned out to reach FreeTDS
// (`driverName` as the driver reports it) and names no charset.
bool NeedsCharsetAfterConnect(const QString& text, const QString& driverName);

// The first batch of every connection, with the lock time-out of
// LockTimeoutSetting.
QString SessionSettings(int commandTimeoutSeconds);
// "SET LOCK_TIMEOUT ms"; 0 seconds (no limit) waits for good (-1).
QString LockTimeoutSetting(int commandTimeoutSeconds);

// A connection error with the cause named where the driver manager's words
// leave a person guessing (a data source that is not defined, a text that
// names neither a driver nor a data source).
Error ExplainConnectError(const QString& text, const Error& e);

// SQL_DRIVER_NAME of an open connection handle ("libtdsodbc.so", ...).
QString DriverName(void* dbc);

}  // namespace modora::ado::odbc
