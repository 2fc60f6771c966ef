/*
 * Implements the database service on one owned ado::Connection that Init opens and later calls
 * reuse. OpenX runs queries on it. AddInDiffDB wraps addInDiffDB, which validates its arguments,
 * then inside one ScopedTransaction builds audit entries from the start rows as they stand,
 * upserts each record row, runs the statements in the named database, switches back to home_,
 * writes the audit rows and commits. A ChangeNotes object, when given, learns of failed queries,
 * previews, commits and the subsystems started, which HostArPub later reads.
 */
#include "app/services/HostClsCommon.h"

#include "app/services/AuditTrail.h"
#include "app/services/ChangeRecordReader.h"
#include "app/services/ScopedTransaction.h"

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include <QJsonArray>
#include <QRegularExpression>

namespace modora::app {
namespace {

using Row = ChangeRecordReader::Row;
using text::SqlLiteral;

// Rows with this iYear are the ones whose dSubSysUsed is audited and noted as a start.
constexpr int kStartYear = 9999;  // the iYear of a start row

QString SqlErrorText(const entry::MessageCatalogue& catalogue, const ado::Error& e) {
  return catalogue.format(QStringLiteral("Modora.Host.Sql_Error"),
                          {QString::number(e.number()), e.description()});
}

// Guards names spliced into `use [...]`: a letter or underscore, then up to 127 letters, digits or
// underscores, so no bracket can appear in the name.
bool IsPlainName(const QString& name) {
  static const QRegularExpression kName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
  return kName.match(name).hasMatch();
}

QString Bracketed(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

// Each key value goes through SqlLiteral, the year as its decimal text.
QString KeyCondition(const Row& row) {
  return QStringLiteral(" where cAcc_Id=") + SqlLiteral(row.accId) + QStringLiteral(" and iYear=") +
         SqlLiteral(QString::number(row.year)) + QStringLiteral(" and cSub_Id=") +
         SqlLiteral(row.subId);
}

// A null column is written as NULL, any other value as a literal from SqlNLiteral.
QString Literal(const std::optional<QString>& v) {
  return v ? text::SqlNLiteral(*v) : QStringLiteral("NULL");
}

bool IsKey(const QString& column) {
  return column == QLatin1String("cAcc_Id") || column == QLatin1String("iYear") ||
         column == QLatin1String("cSub_Id");
}

// Updates the row by its key with the columns the record names; inserts it
// when there was none.
void Upsert(ado::Connection& c, const Row& row) {
  const QString table = QStringLiteral("klsystem..UA_Account_sub");
  QStringList sets;
  // Keys only select the row and are never set.
  for (const auto& [column, value] : row.columns)
    if (!IsKey(column)) sets << column + QLatin1Char('=') + Literal(value);
  long updated = -1;
  if (!sets.isEmpty())
    updated = c.execute(QStringLiteral("update ") + table + QStringLiteral(" set ") +
                        sets.join(QLatin1Char(',')) + KeyCondition(row));
  if (updated < 0) {  // nothing to set, or the driver cannot count: look
    ado::Recordset rs =
        c.openRecordset(QStringLiteral("select count(*) from ") + table + KeyCondition(row));
    // An empty result counts as no row.
    updated = rs.eof() ? 0 : static_cast<long>(rs.field(0).toInt());
  }
  if (updated > 0) return;
  // The insert lists every named column, keys included, in the element's order; columns the record
  // omits do not appear in the statement.
  QStringList columns, values;
  for (const auto& [column, value] : row.columns) {
    columns << column;
    values << Literal(value);
  }
  c.execute(QStringLiteral("insert into ") + table + QLatin1Char('(') +
            columns.join(QLatin1Char(',')) + QStringLiteral(") values(") +
            values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// The start period a start row holds now: "YYYY-MM", or empty.
QString CurrentStartPeriod(ado::Connection& c, const Row& row) {
  ado::Recordset rs = c.openRecordset(
      QStringLiteral("select dSubSysUsed from klsystem..UA_Account_sub") + KeyCondition(row));
  QString period;
  // Rows are read until one yields a non-empty period, so a null field is skipped and the next row
  // is tried.
  while (!rs.eof() && period.isEmpty()) {
    period = text::FormatPeriod(ado::Null2Str(rs.field(0)));
    rs.moveNext();
  }
  return period;
}

// True when a statement holds transaction control (begin tran, commit,
// rollback, save tran) outside its quoted texts, names and comments: run inside
// the change's transaction it would commit or undo part of the change.
bool ControlsTransaction(const QString& sql) {
  QString code;
  code.reserve(sql.size());
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      for (++i; i < sql.size(); ++i) {
        if (sql[i] != close) continue;
        // A doubled closing character, as in 'it''s', is an escaped one; an unclosed quote runs to
        // the end.
        if (i + 1 < sql.size() && sql[i + 1] == close) {
          ++i;  // doubled: part of the text
          continue;
        }
        break;
      }
      code += QLatin1Char(' ');
    } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
      while (i < sql.size() && sql[i] != QLatin1Char('\n')) ++i;
      code += QLatin1Char(' ');
    } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? sql.size() : end + 1;
      code += QLatin1Char(' ');
    } else {
      code += c;
    }
  }
  static const QRegularExpression kControl(
      QStringLiteral("\\b(commit|rollback|begin\\s+(tran|transaction|distributed)|save\\s+(tran|"
                     "transaction))\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return kControl.match(code).hasMatch();
}

bool HasStatements(const QStringList& statements) {
  for (const QString& s : statements)
    if (!s.trimmed().isEmpty()) return true;
  return false;
}

}  // namespace

HostClsCommon::HostClsCommon(entry::MessageCatalogue catalogue, Trace& trace, DryRun& dryRun,
                             host::LoginRef login, QString workstation, ChangeNotes* notes)
    : catalogue_(std::move(catalogue)),
      trace_(trace),
      dryRun_(dryRun),
      login_(std::move(login)),
      workstation_(std::move(workstation)),
      notes_(notes) {}

// Each call starts from a clean state: a failed open leaves conn_ null, so Status is false and
// initError holds the formatted error.
void HostClsCommon::Init(const QString& connectionText) {
  conn_.reset();
  home_ = QStringLiteral("klsystem");
  initError_.clear();
  auto c = std::make_unique<ado::Connection>();
  try {
    c->open(connectionText);
  } catch (const ado::Error& e) {
    initError_ = SqlErrorText(catalogue_, e);
    return;
  }
  // The database the connection opened in, to come back to after `use`.
  try {
    QString home;
    // An embedded store is not queried: the name comes from the connection text, with "Initial
    // Catalog" taking precedence over "Database". A server is asked for db_name().
    if (c->isEmbedded()) {
      const ado::ConnectionText t = ado::ConnectionText::parse(connectionText);
      home = t.value(QStringLiteral("Initial Catalog"))
                 .value_or(t.value(QStringLiteral("Database")).value_or(QString()));
    } else {
      ado::Recordset rs = c->openRecordset(QStringLiteral("select db_name()"));
      home = rs.eof() ? QString() : ado::Null2Str(rs.field(0));
    }
    // A name that is not plain, or a failed lookup, keeps "klsystem".
    if (IsPlainName(home)) home_ = home;
  } catch (const ado::Error&) {
    // Not known: the system database it is meant to be opened on.
  }
  // conn_ is set only after home_ is settled, so Status turns true only once both are ready.
  conn_ = std::move(c);
}

bool HostClsCommon::Status() {
  return conn_ != nullptr && conn_->state() == ado::Connection::kStateOpen;
}

std::optional<ado::Recordset> HostClsCommon::OpenX(QString& sql) {
  bool ok = false;
  QString error;
  return OpenX(sql, ok, error);
}

std::optional<ado::Recordset> HostClsCommon::OpenX(QString& sql, bool& ok, QString& error) {
  trace_.sql(QStringLiteral("OpenX"), sql);
  ok = false;
  error.clear();
  // Each failure is also noted in ChangeNotes, since callers may drop the error text.
  if (!Status()) {
    error = catalogue_.text(QStringLiteral("Modora.Host.Not_Connected"));
    if (notes_ != nullptr) notes_->noteQueryFailed(error);
    return std::nullopt;
  }
  try {
    ado::Recordset rs = conn_->openRecordset(sql);
    ok = true;
    return rs;
  } catch (const ado::Error& e) {
    error = SqlErrorText(catalogue_, e);
    if (notes_ != nullptr) notes_->noteQueryFailed(error);
    return std::nullopt;
  }
}

bool HostClsCommon::AddInDiffDB(QString& record, QStringList& statements, QString& database,
                                const QString& table, QString& error) {
  error.clear();
  // Each call is traced once, after the work, with its result; error is cleared first so a success
  // leaves it empty.
  const bool ok = addInDiffDB(record, statements, database, table, error);
  std::vector<Trace::Field> line{
      {QStringLiteral("call"), QStringLiteral("AddInDiffDB")},
      {QStringLiteral("record"), record},
      {QStringLiteral("statements"), QJsonArray::fromStringList(statements)},
      {QStringLiteral("database"), database},
      {QStringLiteral("table"), table},
      {QStringLiteral("result"), ok}};
  if (!ok) line.emplace_back(QStringLiteral("error"), error);
  if (dryRun_.enabled()) line.emplace_back(QStringLiteral("dryRun"), true);
  trace_.write(line);
  return ok;
}

bool HostClsCommon::addInDiffDB(const QString& record, const QStringList& statements,
                                const QString& database, const QString& table, QString& error) {
  // All checks run before dry run and before the connection is used, so a preview refuses exactly
  // what a real run would.
  if (table.compare(ChangeRecordReader::RowElement(), Qt::CaseInsensitive) != 0) {
    error = problemText(QStringLiteral("Modora.Host.Wrong_Table"),
                        {table, ChangeRecordReader::RowElement()});
    return false;
  }
  const ChangeRecordReader::Result read = ChangeRecordReader::read(record);
  if (const auto* p = std::get_if<ChangeRecordReader::Problem>(&read)) {
    error = problemText(p->key, p->args);
    return false;
  }
  const std::vector<Row>& rows = std::get<std::vector<Row>>(read);
  const bool runStatements = HasStatements(statements);
  // The database is checked only when some statement is non-empty; when every statement is empty,
  // it is neither checked nor used.
  if (runStatements && !IsPlainName(database)) {
    error = problemText(QStringLiteral("Modora.Host.Bad_Database"), {database});
    return false;
  }
  for (qsizetype i = 0; i < statements.size(); ++i) {
    // Every statement is checked, empty ones too; the index in the message is 0-based, as in the
    // dry-run listing.
    if (ControlsTransaction(statements[i])) {
      error = problemText(QStringLiteral("Modora.Host.Statement_Controls_Transaction"),
                          {QString::number(i)});
      return false;
    }
  }

  if (dryRun_.enabled()) {
    dryRun_.print(catalogue_.text(QStringLiteral("Modora.Host.DryRun_Record")));
    dryRun_.print(record);
    dryRun_.print(catalogue_.format(QStringLiteral("Modora.Host.DryRun_Statements"), {database}));
    for (qsizetype i = 0; i < statements.size(); ++i)
      dryRun_.print(QStringLiteral("%1: %2").arg(i).arg(statements[i]));
    if (notes_ != nullptr) notes_->notePreviewed();
    return true;
  }
  // Unlike OpenX, this failure is not noted in ChangeNotes.
  if (!Status()) {
    error = catalogue_.text(QStringLiteral("Modora.Host.Not_Connected"));
    return false;
  }

  ado::Connection& c = *conn_;
  try {
    ScopedTransaction tx(c);
    std::vector<AuditEntry> audit;
    const QString user = login_ ? login_->cUserId() : QString();
    // Audit entries are built before Upsert because each needs the start period as it was before
    // the change.
    for (const Row& row : rows) {
      if (row.year != kStartYear) continue;
      const QString before = CurrentStartPeriod(c, row);
      std::optional<QString> after;
      // after stays nullopt when the record does not name dSubSysUsed, and is an empty period when
      // the record names it as null; a cancel records the period that was there before.
      if (row.names(QStringLiteral("dSubSysUsed")))
        after = text::FormatPeriod(row.value(QStringLiteral("dSubSysUsed")).value_or(QString()));
      const QString action = AuditTrail::ActionFor(before, after);
      audit.push_back(
          AuditEntry{QDateTime::currentDateTime(), user, workstation_, row.accId, row.subId, action,
                     action == AuditTrail::kCancel ? before : after.value_or(QString())});
    }
    // ChangeRecordReader refuses an empty record, so rows.front() exists.
    if (audit.empty()) {
      // A record without a start row still leaves a trace of who changed what.
      audit.push_back(AuditEntry{QDateTime::currentDateTime(), user, workstation_,
                                 rows.front().accId, rows.front().subId, AuditTrail::kChange,
                                 QString()});
    }

    // Rows are upserted in record order; a later row with the same key updates the row an earlier
    // one wrote.
    for (const Row& row : rows) Upsert(c, row);

    if (runStatements) {
      c.execute(QStringLiteral("use ") + Bracketed(database));
      // After a failing statement the connection switches back to home_ and the statement's own
      // error is rethrown, so the outer catch reports it.
      try {
        for (const QString& s : statements)
          if (!s.trimmed().isEmpty()) c.execute(s);
      } catch (const ado::Error&) {
        try {
          c.execute(QStringLiteral("use ") + Bracketed(home_));
        } catch (const ado::Error&) {
          // The statement's error is the one to report.
        }
        throw;
      }
      c.execute(QStringLiteral("use ") + Bracketed(home_));
    }

    // Audit rows are written last, after the switch back to home_, on the same connection and
    // transaction.
    AuditTrail trail(c);
    for (const AuditEntry& e : audit) trail.write(e);
    tx.commit();
  } catch (const ado::Error& e) {
    error = e.description();
    return false;
  }
  if (notes_ != nullptr) notes_->noteCommitted();
  // Notes are written only after commit, so a failed change notes nothing. Only start rows whose
  // record gives a non-empty dSubSysUsed are noted, keyed by subsystem; HostArPub looks up "AR"
  // among them.
  if (notes_ != nullptr)
    for (const Row& row : rows)
      if (row.year == kStartYear &&
          !row.value(QStringLiteral("dSubSysUsed")).value_or(QString()).isEmpty())
        notes_->noteStart(row.subId, row.accId);
  return true;
}

}  // namespace modora::app
