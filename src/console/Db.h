// Internal: how the console reaches the databases in either build. The keyed
// build queries through the session's database service (gSrvCommon.OpenX) and
// opens fresh connections on the login's klDBName; the older build has no
// services and uses connections on its system connection text gSysConnStr.
#pragma once

#include <modora/ado/Connection.h>
#include <modora/ado/Recordset.h>

#include <QString>
#include <memory>
#include <optional>

namespace modora::console::db {

// The one-argument OpenX: the rows, or nothing when the statement failed.
std::optional<ado::Recordset> Open(const QString& sql);
// The three-argument OpenX: also success and the error text to show.
std::optional<ado::Recordset> Open(const QString& sql, bool& ok, QString& error);

// The system database's connection text of this session.
QString SystemConnectionText();

// A fresh connection on SystemConnectionText() with the given command time-out.
// Throws ado::Error when it cannot be created or opened.
std::shared_ptr<ado::Connection> OpenFresh(int commandTimeout);

// Whether this session is the older build.
bool Older();

}  // namespace modora::console::db
