// A scripted SQL Server for tests of the SQL Server path: starts
// tests/support/tds_endpoint.py on 127.0.0.1 (a free port) with a script of
// canned answers, and reads back what the client sent. The real client stack
// (QODBC, unixODBC, FreeTDS) talks to it as to a server.
//
// The script is a JSON list of rules, {"match": REGEX, "respond": [RESULT...],
// "once": BOOL}, or an object {"rules": [...], "login": {"error": {...}}}; the
// header comment of tds_endpoint.py defines the results and the log events.
//
// The endpoint process ends with this object (killed in the destructor), and by
// itself when idle for 20 s, after 120 s, or when the test program dies. Its
// files live in a temporary folder removed with this object.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace modora::test {

class TdsEndpoint {
 public:
  // Starts the endpoint and waits (at most 10 s) until it listens. On failure
  // started() is false and error() says why; nothing throws.
  explicit TdsEndpoint(const QByteArray& scriptJson);
  explicit TdsEndpoint(const QJsonArray& rules);
  ~TdsEndpoint();
  TdsEndpoint(const TdsEndpoint&) = delete;
  TdsEndpoint& operator=(const TdsEndpoint&) = delete;

  // False, with the reason in *why, when python3 or the FreeTDS ODBC driver is
  // not installed: a test then skips with that reason.
  static bool available(QString* why);

  bool started() const { return port_ > 0; }
  const QString& error() const { return error_; }
  int port() const { return port_; }

  // "Driver=FreeTDS;Server=127.0.0.1;Port=N;Database=klsystem;UID=sa;PWD=x;
  // TDS_Version=7.4;LoginTimeout=5" followed by `extra` (";Key=value...").
  QString connectionText(const QString& extra = {}) const;

  // Every event logged so far, in order; with `kind`, only those whose "event"
  // is kind ("login", "batch", "rpc", "tm", "attention", ...).
  std::vector<QJsonObject> events(const QString& kind = {}) const;
  // The texts of batches and of RPC statements (sp_executesql, sp_prepexec,
  // sp_cursoropen, and sp_execute with the text its handle was prepared with),
  // in the order sent. sp_prepare (which runs nothing) and RPCs without text are
  // left out. Every connection starts with QODBC's own two:
  // "sp_datatype_info_100 11" and "SET QUOTED_IDENTIFIER ON".
  QStringList batches() const;
  // The transaction changes in order, "begin", "commit" or "rollback", whether
  // sent as transaction manager requests (what FreeTDS does for autocommit off,
  // SQLEndTran and autocommit on) or as BEGIN/COMMIT/ROLLBACK batches.
  QStringList transactionOps() const;

  const QString& logPath() const { return logPath_; }

 private:
  void start(const QByteArray& scriptJson);

  QTemporaryDir dir_;
  QProcess process_;
  QString logPath_;
  QString error_;
  int port_ = 0;
};

}  // namespace modora::test
