/*
 * Runs T-SQL batches on a raw ODBC connection handle and turns results and diagnostics into Values
 * and ado::Error. Run() allocates a statement and binds parameters from buffers that last until it
 * has run, then executes. It walks every result of the batch with SQLMoreResults, passes each
 * clean result to the sink, and keeps the first error in an Errors object. That error is raised
 * only after the batch is drained and the cursor closed. Columns map by SQL type to integer, real,
 * date-time or text Values. BeginTransaction and EndTransaction turn autocommit off and back on.
 */
#include "ado/OdbcStatement.h"

#include <modora/text/DateText.h>

#include <sql.h>
#include <sqlext.h>

#include <memory>

namespace modora::ado::odbc {
namespace {

// SQL Server's message numbers that ADO reports with numbers of their own.
constexpr int kLockTimeout = 1222;
constexpr int kDuplicateKey = 2627;
constexpr int kDuplicateIndexKey = 2601;
constexpr int kConstraintConflict = 547;
constexpr int kInvalidObjectName = 208;
// A rollback that finds no transaction: the server has ended it already (a
// deadlock victim, an error under XACT_ABORT), which is what was asked for.
constexpr int kNoTransactionToRollBack = 3903;

// Wide and FromWide pass QString's UTF-16 to the driver manager as SQLWCHAR, which only holds when
// both are the same width.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

const SQLWCHAR* Wide(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }

QString FromWide(const SQLWCHAR* s, qsizetype chars) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), chars);
}

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

long NumberFor(const Diagnostic& d, long fallback) {
  // SQLSTATE class 08 is a connection fault; HYT00 and HYT01 are time-outs, and so is the server's
  // lock time-out message.
  if (d.state.startsWith(QLatin1String("08"))) return Error::kConnectionFailure;
  if (d.state == QLatin1String("HYT00") || d.state == QLatin1String("HYT01") || d.native == kLockTimeout)
    return Error::kTimeout;
  if (d.native == kDuplicateKey || d.native == kDuplicateIndexKey || d.native == kConstraintConflict)
    return Error::kIntegrityViolation;
  if (d.native == kInvalidObjectName) return Error::kNoSuchTable;
  return fallback;
}

// A statement handle, freed on every path.
class StatementHandle {
 public:
  // A failed allocation is read from the connection handle, because no statement handle exists
  // yet.
  explicit StatementHandle(SQLHDBC dbc) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_)))
      throw ToError(ReadDiagnostics(SQL_HANDLE_DBC, dbc), Error::kConnectionFailure,
                    QStringLiteral("The ODBC driver could not create a statement."));
  }
  ~StatementHandle() { SQLFreeHandle(SQL_HANDLE_STMT, h_); }
  StatementHandle(const StatementHandle&) = delete;
  StatementHandle& operator=(const StatementHandle&) = delete;
  SQLHSTMT get() const { return h_; }

 private:
  SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// Parameter buffers live until the statement has run.
struct BoundValue {
  // The indicator holds the byte length of text or SQL_NULL_DATA for null, and stays 0 for the
  // fixed-size types.
  SQLLEN indicator = 0;
  SQLBIGINT integer = 0;
  SQLDOUBLE real = 0;
  SQL_TIMESTAMP_STRUCT stamp{};
  QString text;
};

void Bind(SQLHSTMT h, SQLUSMALLINT n, const Value& v, BoundValue& b) {
  SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR, digits = 0;
  SQLULEN size = 1;
  SQLPOINTER data = nullptr;
  switch (v.type()) {
    case Value::Type::Null:  // no column type is known: callers write NULL as a literal
      b.indicator = SQL_NULL_DATA;
      break;
    case Value::Type::Integer:
      b.integer = v.toInt();
      cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT, size = 19, data = &b.integer;
      break;
    case Value::Type::Real:
      b.real = v.toReal();
      cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, size = 15, data = &b.real;
      break;
    case Value::Type::DateTime: {
      const auto p = text::ParseDateTime(v.canonicalDateTime());
      Q_ASSERT(p.has_value());
      // ODBC holds the fraction in nanoseconds: 250 ms becomes 250000000, and ReadValue divides by
      // 1000000 to get 250 back.
      b.stamp = SQL_TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(p->year), static_cast<SQLUSMALLINT>(p->month),
                                     static_cast<SQLUSMALLINT>(p->day), static_cast<SQLUSMALLINT>(p->hour),
                                     static_cast<SQLUSMALLINT>(p->minute), static_cast<SQLUSMALLINT>(p->second),
                                     static_cast<SQLUINTEGER>(p->msec) * 1000000u};
      cType = SQL_C_TYPE_TIMESTAMP, sqlType = SQL_TYPE_TIMESTAMP, size = 23, digits = 3, data = &b.stamp;
      break;
    }
    case Value::Type::Text:
      b.text = v.toText();
      // The indicator counts bytes, two per UTF-16 unit. The column size counts characters and is
      // never below 1, and past 4000 it is declared as long text.
      b.indicator = static_cast<SQLLEN>(b.text.size() * 2);
      size = static_cast<SQLULEN>(qMax<qsizetype>(b.text.size(), 1));
      if (size > 4000) sqlType = SQL_WLONGVARCHAR;
      data = const_cast<ushort*>(b.text.utf16());
      break;
  }
  const SQLRETURN rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, cType, sqlType, size, digits, data,
                                        0, &b.indicator);
  if (!Ok(rc))
    throw ToError(ReadDiagnostics(SQL_HANDLE_STMT, h), Error::kCommandError,
                  QStringLiteral("The ODBC driver could not bind a parameter."));
}

// A column of a result and how its values are read.
struct Column {
  QString name;
  SQLSMALLINT type = 0;
  SQLSMALLINT scale = 0;
  SQLULEN size = 0;
};

// Reads text in pieces: the driver says how much is left after each one.
Value ReadText(SQLHSTMT h, SQLUSMALLINT n) {
  QString out;
  SQLWCHAR piece[2048];
  for (;;) {
    SQLLEN len = 0;
    const SQLRETURN rc = SQLGetData(h, n, SQL_C_WCHAR, piece, sizeof piece, &len);
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) throw ToError(ReadDiagnostics(SQL_HANDLE_STMT, h), Error::kCommandError, {});
    // A null column shows on the first piece and gives a null Value.
    if (len == SQL_NULL_DATA) return Value();
    // One of the 2048 units is kept for the terminating null, so a full piece yields 2047
    // characters.
    const qsizetype capacity = static_cast<qsizetype>(sizeof piece / sizeof piece[0]) - 1;
    // len is the number of bytes still to come. With 5000 characters left it is 10000, and 5000
    // exceeds 2047, so 2047 are taken and the loop reads again. SQL_NO_TOTAL means the total is
    // unknown, so a full piece is taken as well.
    const bool more = len == SQL_NO_TOTAL || len / 2 > capacity;
    out += FromWide(piece, more ? capacity : len / 2);
    if (!more) break;
  }
  return Value::text(out);
}

template <class T>
bool ReadFixed(SQLHSTMT h, SQLUSMALLINT n, SQLSMALLINT cType, T* out) {
  SQLLEN len = 0;
  if (!Ok(SQLGetData(h, n, cType, out, sizeof(T), &len)))
    throw ToError(ReadDiagnostics(SQL_HANDLE_STMT, h), Error::kCommandError, {});
  return len != SQL_NULL_DATA;
}

Value ReadValue(SQLHSTMT h, SQLUSMALLINT n, const Column& c) {
  switch (c.type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
      SQLBIGINT v = 0;
      return ReadFixed(h, n, SQL_C_SBIGINT, &v) ? Value::integer(v) : Value();
    }
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      // With no scale and at most 18 digits the value fits a signed 64-bit integer. DECIMAL(10,0)
      // reads as an integer, while DECIMAL(10,2) falls through to a double.
      if (c.scale == 0 && c.size <= 18) {
        SQLBIGINT v = 0;
        return ReadFixed(h, n, SQL_C_SBIGINT, &v) ? Value::integer(v) : Value();
      }
      [[fallthrough]];
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
      SQLDOUBLE v = 0;
      return ReadFixed(h, n, SQL_C_DOUBLE, &v) ? Value::real(v) : Value();
    }
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:  // the same, as drivers of the older ODBC report them
    case SQL_DATETIME: {
      SQL_TIMESTAMP_STRUCT t{};
      if (!ReadFixed(h, n, SQL_C_TYPE_TIMESTAMP, &t)) return Value();
      return Value::dateTime(text::CanonicalDateTime(
          text::DateTimeParts{t.year, t.month, t.day, t.hour, t.minute, t.second,
                              static_cast<int>(t.fraction / 1000000u)}));
    }
    // Every type not listed above is read as text.
    default: return ReadText(h, n);
  }
}

std::vector<Column> Describe(SQLHSTMT h, SQLSMALLINT count) {
  std::vector<Column> columns;
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
    SQLWCHAR name[256];
    SQLSMALLINT nameLen = 0, nullable = 0;
    Column c;
    if (!Ok(SQLDescribeColW(h, i, name, 256, &nameLen, &c.type, &c.size, &c.scale, &nullable)))
      throw ToError(ReadDiagnostics(SQL_HANDLE_STMT, h), Error::kCommandError, {});
    // nameLen gives the full name length even when the buffer cut it short, so it is capped at
    // 255, leaving room for the terminating null.
    c.name = FromWide(name, qMin<SQLSMALLINT>(nameLen, 255));
    columns.push_back(std::move(c));
  }
  return columns;
}

// Collects the first real error of a batch while its results are read.
class Errors {
 public:
  explicit Errors(SQLHSTMT h) : h_(h) {}
  // Looks at the return code of a call on the statement.
  void note(SQLRETURN rc) {
    if (rc == SQL_SUCCESS || rc == SQL_NO_DATA) return;
    // Errors can come with SQL_SUCCESS_WITH_INFO too (a later statement's
    // error reported beside the earlier one's count): read every record.
    std::vector<Diagnostic> records = ReadDiagnostics(SQL_HANDLE_STMT, h_);
    for (Diagnostic& d : records)
      if (d.isError() && !first_) first_ = std::move(d);
    // A failure that left no error record still counts, as a generic HY000.
    if (rc == SQL_ERROR && !first_) first_ = Diagnostic{QStringLiteral("HY000"), 0, {}};
  }
  bool any() const { return first_.has_value(); }
  [[noreturn]] void raise() const { throw ToError({*first_}, Error::kCommandError, {}); }

 private:
  SQLHSTMT h_;
  std::optional<Diagnostic> first_;
};

StatementResult ReadResult(SQLHSTMT h, SQLSMALLINT columns, Errors& errors) {
  StatementResult r;
  // A statement with no result columns reports only its affected-row count, or -1 when the driver
  // gives none.
  if (columns <= 0) {
    SQLLEN count = -1;
    if (Ok(SQLRowCount(h, &count))) r.affected = count;
    return r;
  }
  r.hasRows = true;
  const std::vector<Column> described = Describe(h, columns);
  for (const Column& c : described) r.names << c.name;
  for (;;) {
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) {
      // A failed fetch ends this result, and Run() then moves on with SQLMoreResults.
      errors.note(rc);
      break;
    }
    // A fetch that returns with a warning can still carry an error record, so it is noted too.
    errors.note(rc);
    std::vector<Value> row;
    row.reserve(described.size());
    for (size_t i = 0; i < described.size(); ++i)
      row.push_back(ReadValue(h, static_cast<SQLUSMALLINT>(i + 1), described[i]));
    r.rows.push_back(std::move(row));
  }
  return r;
}

}  // namespace

std::vector<Diagnostic> ReadDiagnostics(short type, void* handle) {
  std::vector<Diagnostic> out;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR text[2048];
    SQLSMALLINT len = 0;
    const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, text, 2048, &len);
    // Records are numbered from 1, and the first call that does not succeed ends the list.
    if (!Ok(rc)) break;
    // len gives the full message length, so it is capped at the 2047 units that fit.
    out.push_back(Diagnostic{FromWide(state, 5), static_cast<int>(native),
                             FromWide(text, qMin<SQLSMALLINT>(len, 2047)).trimmed()});
  }
  return out;
}

// Uses the first error record, with context and then a generic text standing in for an empty
// message; when no record is an error, the fallback number and context are used.
Error ToError(const std::vector<Diagnostic>& records, long fallback, const QString& context) {
  for (const Diagnostic& d : records) {
    if (!d.isError()) continue;
    QString text = d.text;
    if (text.isEmpty()) text = context.isEmpty() ? QStringLiteral("Unspecified error from the ODBC driver.") : context;
    return Error(NumberFor(d, fallback), text, d.native);
  }
  return Error(fallback, context.isEmpty() ? QStringLiteral("Unspecified error from the ODBC driver.") : context);
}

void Run(void* dbc, const QString& sql, const std::vector<Value>& binds, const ResultSink& sink) {
  const StatementHandle stmt(static_cast<SQLHDBC>(dbc));
  SQLHSTMT h = stmt.get();
  // The vector is sized once before any Bind, so the addresses given to the driver stay put until
  // the statement is freed.
  std::vector<BoundValue> buffers(binds.size());
  for (size_t i = 0; i < binds.size(); ++i) Bind(h, static_cast<SQLUSMALLINT>(i + 1), binds[i], buffers[i]);
  Errors errors(h);
  SQLRETURN rc = SQLExecDirectW(h, const_cast<SQLWCHAR*>(Wide(sql)), static_cast<SQLINTEGER>(sql.size()));
  // A batch is read to its end even after an error, so that the connection is
  // free for the next one and no later error goes unseen. A driver that keeps
  // failing without moving on (a lost connection) ends the reading.
  for (int failures = 0;;) {
    errors.note(rc);
    if (rc == SQL_NO_DATA) {
      // Only SQLExecDirect answers so: a searched change that touched no row.
      if (sink) sink(StatementResult{false, {}, {}, 0});
    } else if (Ok(rc)) {
      SQLSMALLINT columns = 0;
      SQLNumResultCols(h, &columns);
      // A result after an earlier error, or one that fails while being read, is still read so the
      // batch can continue, but it does not reach the sink. If the second of three statements
      // fails, only the first reaches the sink.
      const bool failedBefore = errors.any();
      StatementResult r = ReadResult(h, columns, errors);
      if (!failedBefore && !errors.any() && sink) sink(std::move(r));
    } else if (++failures > 64) {
      break;
    }
    rc = SQLMoreResults(h);
    if (rc == SQL_NO_DATA) break;
  }
  // The cursor is closed before raising, so the handle is freed with nothing pending.
  SQLFreeStmt(h, SQL_CLOSE);
  if (errors.any()) errors.raise();
}

void BeginTransaction(void* dbc) {
  // With autocommit off, the statements that follow stay in one transaction until EndTransaction
  // turns autocommit back on.
  const SQLRETURN rc = SQLSetConnectAttr(static_cast<SQLHDBC>(dbc), SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
  if (!Ok(rc))
    throw ToError(ReadDiagnostics(SQL_HANDLE_DBC, dbc), Error::kCommandError,
                  QStringLiteral("The ODBC driver could not begin a transaction."));
}

void EndTransaction(void* dbc, bool commit) {
  SQLHDBC h = static_cast<SQLHDBC>(dbc);
  const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, h, commit ? SQL_COMMIT : SQL_ROLLBACK);
  std::optional<Error> failed;
  const auto endedAlready = [&](const std::vector<Diagnostic>& records) {
    for (const Diagnostic& d : records)
      if (d.isError()) return !commit && d.native == kNoTransactionToRollBack;
    return false;
  };
  if (!Ok(rc) && !endedAlready(ReadDiagnostics(SQL_HANDLE_DBC, h)))
    failed = ToError(ReadDiagnostics(SQL_HANDLE_DBC, h), Error::kCommandError,
                     commit ? QStringLiteral("The ODBC driver could not commit the transaction.")
                            : QStringLiteral("The ODBC driver could not roll back the transaction."));
  // Autocommit is restored whether or not the end succeeded, so the connection leaves manual mode
  // before any throw.
  SQLSetConnectAttr(h, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER);
  if (failed) throw *failed;
}

}  // namespace modora::ado::odbc
