#include "Services.h"

#include <modora/ado/Error.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>
#include <QXmlStreamReader>
#include <cstdio>
#include <utility>
#include <vector>

namespace minimal {
namespace {

void Say(const QString& title, const QString& text) {
  std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
}

// Questions are answered Yes (as `modora --yes` does); a busy store is not retried.
int Answer(int buttons) {
  switch (buttons & 7) {
    case host::msgbox::kYesNo:
      return host::msgbox::kAnswerYes;
    case host::msgbox::kRetryCancel:
      return host::msgbox::kAnswerCancel;
    default:
      return host::msgbox::kAnswerOk;
  }
}

bool IsPlainName(const QString& name) {
  static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return kPlain.match(name).hasMatch();
}

// One <Ua_Account_sub> element of the change record: its columns in order; an
// empty element is a null.
using Row = std::vector<std::pair<QString, std::optional<QString>>>;

// The change record is a sequence of <Ua_Account_sub> elements without a root.
// Throws ado::Error for anything else, so that nothing is written.
std::vector<Row> ReadRecord(const QString& record) {
  QXmlStreamReader xml(QStringLiteral("<record>") + record + QStringLiteral("</record>"));
  std::vector<Row> rows;
  xml.readNextStartElement();  // <record>
  while (xml.readNextStartElement()) {
    if (xml.name().compare(QLatin1String("Ua_Account_sub"), Qt::CaseInsensitive) != 0)
      throw ado::Error(-1, QStringLiteral("the change record names table %1").arg(xml.name()));
    Row row;
    while (xml.readNextStartElement()) {
      const QString column = xml.name().toString();
      const QString value = xml.readElementText();
      if (!IsPlainName(column))
        throw ado::Error(-1, QStringLiteral("bad column name in the change record"));
      row.emplace_back(column, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    }
    rows.push_back(std::move(row));
  }
  if (xml.hasError())
    throw ado::Error(-1, QStringLiteral("the change record is no XML: ") + xml.errorString());
  return rows;
}

bool IsKey(const QString& column) {
  for (const char* key : {"cAcc_Id", "iYear", "cSub_Id"})
    if (column.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A value as a SQL literal: null, a date column's text as a canonical datetime
// ("2005-03" is the first day of March), or a quoted text.
QString Literal(const QString& column, const std::optional<QString>& value) {
  if (!value) return QStringLiteral("null");
  if (column.startsWith(QLatin1Char('d')))
    if (const auto date = text::ParseDateTime(*value))
      return text::SqlLiteral(text::CanonicalDateTime(*date));
  return text::SqlLiteral(*value);
}

// Updates the start row the element names, or inserts it when there is none.
void Upsert(ado::Connection& c, const Row& row) {
  QStringList where, sets, columns, values;
  for (const auto& [column, value] : row) {
    const QString pair = column + QLatin1Char('=') + Literal(column, value);
    (IsKey(column) ? where : sets) << pair;
    columns << column;
    values << Literal(column, value);
  }
  if (where.size() != 3)
    throw ado::Error(-1, QStringLiteral("a row of the change record lacks its key"));
  const QString condition = QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
  ado::Recordset rs =
      c.openRecordset(QStringLiteral("select count(*) from UA_Account_sub") + condition);
  if (!rs.eof() && rs.field(0).toInt() > 0) {
    if (!sets.isEmpty())
      c.execute(QStringLiteral("update UA_Account_sub set ") + sets.join(QLatin1Char(',')) +
                condition);
    return;
  }
  c.execute(QStringLiteral("insert into UA_Account_sub (") + columns.join(QLatin1Char(',')) +
            QStringLiteral(") values (") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

}  // namespace

int Pub::MsgBox(QString& prompt, int buttons, const QString& title) {
  Say(title, prompt);
  return Answer(buttons);
}

void ClsCommon::Init(const QString& connectionText) {
  try {
    c_.open(connectionText);
    open_ = true;
  } catch (const ado::Error& e) {
    Say(QStringLiteral("database"), e.description());
    open_ = false;
  }
}

std::optional<ado::Recordset> ClsCommon::OpenX(QString& sql) {
  bool ok = false;
  QString error;
  return OpenX(sql, ok, error);
}

std::optional<ado::Recordset> ClsCommon::OpenX(QString& sql, bool& ok, QString& error) {
  ok = false;
  error.clear();
  try {
    ado::Recordset rs = c_.openRecordset(sql);
    ok = true;
    return rs;
  } catch (const ado::Error& e) {
    error = e.description();
    return std::nullopt;
  }
}

// The start rows of the record and the statements in the account database,
// in one transaction: all of it is written, or nothing.
bool ClsCommon::AddInDiffDB(QString& record, QStringList& statements, QString& database,
                            const QString& table, QString& error) {
  error.clear();
  if (table.compare(QLatin1String("Ua_Account_sub"), Qt::CaseInsensitive) != 0 ||
      !IsPlainName(database)) {
    error = QStringLiteral("refused: table %1, database %2").arg(table, database);
    return false;
  }
  try {
    c_.beginTrans();
    try {
      apply(record, statements, database);
      c_.commitTrans();
    } catch (const ado::Error&) {
      c_.rollbackTrans();
      throw;
    }
  } catch (const ado::Error& e) {
    error = e.description();
    return false;
  }
  return true;
}

void ClsCommon::apply(const QString& record, const QStringList& statements,
                      const QString& database) {
  const std::vector<Row> rows = ReadRecord(record);
  for (const Row& row : rows) Upsert(c_, row);
  c_.execute(QStringLiteral("use ") + database);
  try {
    for (const QString& s : statements)
      if (!s.trimmed().isEmpty()) c_.execute(s);
  } catch (const ado::Error&) {
    c_.execute(QStringLiteral("use klsystem"));
    throw;
  }
  c_.execute(QStringLiteral("use klsystem"));
}

void ArPub::ExecARStart(QString& firstDate) {
  Say(QStringLiteral("receivables"), QStringLiteral("start date ") + firstDate);
}

int Platform::MsgBox(const QString& prompt, int buttons, const QString& title) {
  Say(title, prompt);
  return Answer(buttons);
}

bool Platform::GetComputerName(QString& name, int bufferSize) {
  const QString host = QSysInfo::machineHostName();
  if (host.isEmpty() || host.size() >= bufferSize) return false;
  name = host;
  return true;
}

QString Platform::ComponentFolder() { return QCoreApplication::applicationDirPath(); }

}  // namespace minimal
