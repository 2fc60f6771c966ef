/*
 * Picks, per build, how console queries reach the databases. In the older build each statement
 * gets its own connection on gSysConnStr, which is opened, read and then closed. The keyed build
 * passes the statement to the session's gSrvCommon service. The three-argument Open reports
 * success and an error text. The one-argument Open returns only the rows or nothing.
 */
#include "console/Db.h"

#include <modora/ado/Error.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>

namespace modora::console::db {

using entry::CurrentSession;

bool Older() { return CurrentSession().build == entry::Build::Older; }

QString SystemConnectionText() {
  auto& s = CurrentSession();
  if (Older()) return s.gSysConnStr;
  return s.gLogin ? s.gLogin->klDBName() : QString();
}

std::shared_ptr<ado::Connection> OpenFresh(int commandTimeout) {
  std::shared_ptr<ado::Connection> c = entry::NewConnection();
  // Throwing here rather than returning null lets callers' ado::Error handlers also cover a
  // connection that could not be created.
  if (!c) throw ado::Error(ado::Error::kConnectionFailure, QStringLiteral("ActiveX component can't create object"));
  c->setCommandTimeout(commandTimeout);
  c->open(SystemConnectionText());
  return c;
}

std::optional<ado::Recordset> Open(const QString& sql, bool& ok, QString& error) {
  auto& s = CurrentSession();
  ok = false;
  error.clear();
  if (!Older()) {
    if (!s.gSrvCommon) {
      error = QStringLiteral("The database service is not available.");
      return std::nullopt;
    }
    QString text = sql;
    auto rs = s.gSrvCommon->OpenX(text, ok, error);
    // A missing recordset counts as failure even if the service set ok.
    if (!rs) ok = false;
    return rs;
  }
  try {
    std::shared_ptr<ado::Connection> c = OpenFresh(30);
    ado::Recordset rs = c->openRecordset(sql);
    entry::CloseConn(c);
    ok = true;
    return rs;
  } catch (const ado::Error& e) {
    // The number and the description are joined with no separator: error 5 with "x" gives "5x".
    error = QString::number(e.number()) + e.description();
    return std::nullopt;
  }
}

std::optional<ado::Recordset> Open(const QString& sql) {
  bool ok = false;
  QString error;
  if (!Older()) {
    auto& s = CurrentSession();
    if (!s.gSrvCommon) return std::nullopt;
    QString text = sql;
    return s.gSrvCommon->OpenX(text);
  }
  // The older build reuses the reporting form and discards its ok and error.
  return Open(sql, ok, error);
}

}  // namespace modora::console::db
