/*
 * Rewrites and inspects ODBC connection texts for the SQL Server path. It adds a UTF-8 client
 * charset for FreeTDS, reshapes a data source text for Qt's driver, builds the first session
 * batch, rewords a data-source-not-found error and reads the driver name from an open handle.
 * Parsed turns a parse failure into an empty optional, so each function that needs key=value pairs
 * leaves an unreadable text as it is.
 */
#include "ado/OdbcText.h"

#include <modora/ado/ConnectionText.h>

#include <sql.h>
#include <sqlext.h>

#include <QRegularExpression>
#include <optional>

namespace modora::ado::odbc {
namespace {

std::optional<ConnectionText> Parsed(const QString& text) {
  try {
    return ConnectionText::parse(text);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// A case-insensitive substring test, so any driver or library name that contains either word
// counts, whatever else it contains.
bool NamesFreeTds(const QString& driver) {
  return driver.contains(QLatin1String("freetds"), Qt::CaseInsensitive) ||
         driver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive);
}

// Trailing spaces are dropped and ';' is added only when missing: "A=1; " and "A=1;" both become
// "A=1;" followed by the pair, never ";;".
QString Appended(QString text, const QString& pair) {
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  if (!text.endsWith(QLatin1Char(';'))) text += QLatin1Char(';');
  return text + pair;
}

}  // namespace

QString WithClientCharset(const QString& text, bool freeTds) {
  const auto t = Parsed(text);
  // A ClientCharset already present is kept, whatever its value.
  if (!t || t->value(QStringLiteral("ClientCharset"))) return text;
  const auto driver = t->value(QStringLiteral("Driver"));
  if (!freeTds && !(driver && NamesFreeTds(*driver))) return text;
  return Appended(text, QStringLiteral("ClientCharset=UTF-8"));
}

QString QtDatabaseName(const QString& text) {
  if (text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
      text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
    return text;
  // Group 1 takes a leading ';' along with the pair, so the removal leaves no empty entry. Traced:
  // "UID=u;DSN=x" matches ";DSN=x", rest is "UID=u", and the result is "x;UID=u"; "DSN=name;UID=u"
  // leaves ";UID=u", whose ';' the loop strips, giving "name;UID=u".
  static const QRegularExpression dsn(QStringLiteral("(^|;)\\s*DSN\\s*=\\s*([^;]*)"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = dsn.match(text);
  if (!m.hasMatch()) return text;
  QString rest = text;
  rest.remove(m.capturedStart(0), m.capturedLength(0));
  while (rest.startsWith(QLatin1Char(';'))) rest.remove(0, 1);
  const QString name = m.captured(2).trimmed();
  return rest.isEmpty() ? name : name + QLatin1Char(';') + rest;
}

bool NeedsCharsetAfterConnect(const QString& text, const QString& driverName) {
  const auto t = Parsed(text);
  return t && !t->value(QStringLiteral("Driver")) && !t->value(QStringLiteral("ClientCharset")) &&
         NamesFreeTds(driverName);
}

QString LockTimeoutSetting(int seconds) {
  // The product is widened to qint64 so that a large seconds value cannot overflow int: 30 gives
  // "SET LOCK_TIMEOUT 30000", and 0 or less gives -1.
  return QStringLiteral("SET LOCK_TIMEOUT %1").arg(seconds <= 0 ? -1 : qint64{seconds} * 1000);
}

QString SessionSettings(int seconds) {
  return QStringLiteral("SET DATEFORMAT ymd;SET XACT_ABORT ON;") + LockTimeoutSetting(seconds);
}

Error ExplainConnectError(const QString& text, const Error& e) {
  const auto t = Parsed(text);
  const QString said = e.description();
  if (t && !t->value(QStringLiteral("Driver")) && (said.contains(QLatin1String("IM002")) ||
                                                   said.contains(QLatin1String("Data source name not found")))) {
    const auto dsn = t->value(QStringLiteral("DSN"));
    const QString why =
        dsn ? QStringLiteral("The ODBC data source '%1' is not defined: define it in odbc.ini, or name a "
                             "driver in the connection text (Driver=FreeTDS;Server=HOST;Port=1433;...).")
                  .arg(*dsn)
            : QStringLiteral("The connection text names neither an ODBC driver (Driver=...) nor a data "
                             "source (DSN=...).");
    return Error(e.number(), why + QStringLiteral(" The driver manager said: ") + said, e.nativeError());
  }
  return e;
}

QString DriverName(void* dbc) {
  SQLWCHAR name[256] = {};
  SQLSMALLINT len = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(dbc), SQL_DRIVER_NAME, name, sizeof name, &len)))
    return {};
  // sizeof name is the buffer's length in bytes and len comes back in bytes, hence len / 2
  // characters, capped at 255 so that a truncated name stays inside the buffer.
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(name), qMin<qsizetype>(len / 2, 255));
}

}  // namespace modora::ado::odbc
