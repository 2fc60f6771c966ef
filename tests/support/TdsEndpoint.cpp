/*
 * Runs the scripted TDS endpoint as a python3 child process. start writes the rule script into a
 * temporary folder, launches the endpoint with the port file, log and script paths, and polls
 * until the endpoint has written its port. The test connects with connectionText and then reads
 * the endpoint's JSON-lines log through events, from which batches and transactionOps pick the SQL
 * texts and the transaction changes. available checks the prerequisites without starting anything.
 */
#include "support/TdsEndpoint.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>

namespace modora::test {
namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(MODORA_TDS_ENDPOINT);

}  // namespace

TdsEndpoint::TdsEndpoint(const QByteArray& scriptJson) { start(scriptJson); }

TdsEndpoint::TdsEndpoint(const QJsonArray& rules) { start(QJsonDocument(rules).toJson()); }

TdsEndpoint::~TdsEndpoint() {
  // kill ends a still-running endpoint at once, and the bounded wait reaps it. dir_, declared
  // first, is destroyed last and removes the files after that.
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool TdsEndpoint::available(QString* why) {
  const auto fail = [why](const QString& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if (!QFileInfo(kPython).isExecutable())
    return fail(kPython + QStringLiteral(" is not installed"));
  if (!QFileInfo::exists(kScript)) return fail(kScript + QStringLiteral(" is missing"));
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
    return fail(QStringLiteral("Qt's ODBC driver (QODBC) is not installed"));
  // odbcinst -q -d lists the registered ODBC drivers as bracketed names, and "[FreeTDS]" is looked
  // for in that list.
  QProcess q;
  q.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
  if (!q.waitForFinished(10000) || q.exitCode() != 0)
    return fail(QStringLiteral("odbcinst (unixODBC) is not installed"));
  if (!q.readAllStandardOutput().contains("[FreeTDS]"))
    return fail(QStringLiteral("the FreeTDS ODBC driver is not registered with unixODBC"));
  return true;
}

void TdsEndpoint::start(const QByteArray& scriptJson) {
  // On every failure path port_ stays 0, so started() is false and error_ holds the reason.
  if (!dir_.isValid()) {
    error_ = QStringLiteral("cannot create a temporary folder");
    return;
  }
  const QString scriptPath = dir_.filePath(QStringLiteral("script.json"));
  const QString portPath = dir_.filePath(QStringLiteral("port"));
  logPath_ = dir_.filePath(QStringLiteral("log.jsonl"));
  QFile script(scriptPath);
  if (!script.open(QIODevice::WriteOnly) || script.write(scriptJson) != scriptJson.size()) {
    error_ = QStringLiteral("cannot write ") + scriptPath;
    return;
  }
  script.close();
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The endpoint's stdout is discarded, and its stderr goes to the test's own stderr.
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.start(
      kPython, {kScript, QStringLiteral("--port-file"), portPath, QStringLiteral("--log"), logPath_,
                QStringLiteral("--script"), scriptPath});
  if (!process_.waitForStarted(10000)) {
    error_ =
        QStringLiteral("cannot start ") + kPython + QStringLiteral(": ") + process_.errorString();
    return;
  }
  // The port file may exist before its number is written. An empty or partial read gives toInt 0,
  // so the loop retries until it reads a positive port or the 10 s deadline passes.
  const QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    QFile f(portPath);
    if (f.open(QIODevice::ReadOnly)) {
      port_ = f.readAll().trimmed().toInt();
      if (port_ > 0) return;
    }
    // Waiting 20 ms paces each try and also catches an endpoint that exited, for example on a
    // script it rejected.
    if (process_.waitForFinished(20)) {
      error_ = QStringLiteral("the endpoint ended before it listened (bad script?); exit code %1")
                   .arg(process_.exitCode());
      return;
    }
  }
  error_ = QStringLiteral("the endpoint did not listen within 10 s");
}

QString TdsEndpoint::connectionText(const QString& extra) const {
  return QStringLiteral(
             "Driver=FreeTDS;Server=127.0.0.1;Port=%1;Database=klsystem;UID=sa;PWD=x;"
             "TDS_Version=7.4;LoginTimeout=5")
             .arg(port_) +
         extra;
}

std::vector<QJsonObject> TdsEndpoint::events(const QString& kind) const {
  std::vector<QJsonObject> out;
  QFile f(logPath_);
  if (!f.open(QIODevice::ReadOnly)) return out;
  while (!f.atEnd()) {
    const QByteArray line = f.readLine();
    // A last line without '\n' may still be half-written, so it is left for a later call. A line
    // that is not a JSON object parses to an empty object, which only an empty kind keeps.
    if (!line.endsWith('\n')) break;  // a line still being written
    const QJsonObject e = QJsonDocument::fromJson(line).object();
    if (kind.isEmpty() || e.value(QStringLiteral("event")).toString() == kind) out.push_back(e);
  }
  return out;
}

QStringList TdsEndpoint::batches() const {
  QStringList out;
  for (const QJsonObject& e : events()) {
    const QString kind = e.value(QStringLiteral("event")).toString();
    if (kind != QStringLiteral("batch") && kind != QStringLiteral("rpc")) continue;
    // sp_prepare events run nothing and are skipped. Events without a string "sql" are dropped as
    // well.
    if (e.value(QStringLiteral("proc")).toString() == QStringLiteral("sp_prepare")) continue;
    const QJsonValue sql = e.value(QStringLiteral("sql"));
    if (sql.isString()) out << sql.toString();
  }
  return out;
}

QStringList TdsEndpoint::transactionOps() const {
  QStringList out;
  for (const QJsonObject& e : events(QStringLiteral("tm")))
    out << e.value(QStringLiteral("op")).toString();
  return out;
}

}  // namespace modora::test
