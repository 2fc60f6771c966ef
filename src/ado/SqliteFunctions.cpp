#include "ado/SqliteFunctions.h"

#include "text/DateParse.h"

#include <modora/ado/Value.h>

#include <QDateTime>
#include <QString>
#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace modora::ado {
namespace {

using text::DateTimeParts;

// A date that exists, written in the canonical form: it stands for itself.
// The shape alone is not enough ("2005-13-45 00:00:00.000" is no date).
bool IsCanonical(const char* s, int n) {
  if (n != 23) return false;
  static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd.ddd";
  for (int i = 0; i < 23; ++i) {
    if (kShape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != kShape[i]) return false;
  }
  return text::ParseDateTimeUtf8(s, 23).has_value();
}

// SQL Server reads the empty text as this datetime.
constexpr char kEmptyDateTime[] = "1900-01-01 00:00:00.000";

// Orders date texts as dates; texts that are no date sort after all dates, by
// bytes. The empty text is SQL Server's 1900-01-01, so "dDate>=''" holds for
// every date.
int CompareDateTexts(void*, int na, const void* va, int nb, const void* vb) {
  const char* a = static_cast<const char*>(va);
  const char* b = static_cast<const char*>(vb);
  if (na == 0) {
    a = kEmptyDateTime;
    na = 23;
  }
  if (nb == 0) {
    b = kEmptyDateTime;
    nb = 23;
  }
  char ca[23], cb[23];
  bool okA = IsCanonical(a, na), okB = IsCanonical(b, nb);
  if (!okA) {
    if (auto p = text::ParseDateTimeUtf8(a, static_cast<size_t>(na))) {
      text::WriteCanonical(*p, ca);
      a = ca;
      na = 23;
      okA = true;
    }
  }
  if (!okB) {
    if (auto p = text::ParseDateTimeUtf8(b, static_cast<size_t>(nb))) {
      text::WriteCanonical(*p, cb);
      b = cb;
      nb = 23;
      okB = true;
    }
  }
  if (okA != okB) return okA ? -1 : 1;
  const int common = na < nb ? na : nb;
  const int c = std::memcmp(a, b, static_cast<size_t>(common));
  if (c != 0) return c;
  return na - nb;
}

void ResultCanonical(sqlite3_context* ctx, const DateTimeParts& p) {
  char buf[23];
  text::WriteCanonical(p, buf);
  sqlite3_result_text(ctx, buf, 23, SQLITE_TRANSIENT);
}

void MssqlDatetime(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      sqlite3_result_null(ctx);
      return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      // SQL Server reads a number as days since 1900-01-01.
      const double days = sqlite3_value_double(v);
      // Only 1753-01-01 .. 9999-12-31 (days -53690 .. 2958463) is a datetime;
      // anything further out would not even fit the milliseconds below.
      if (!(days >= -53690.0 && days < 2958464.0)) break;
      QDateTime t(QDate(1900, 1, 1), QTime(0, 0));
      t = t.addMSecs(static_cast<qint64>(days * 86400000.0));
      const QDate d = t.date();
      const QTime tm = t.time();
      if (d.year() < 1753 || d.year() > 9999) break;
      ResultCanonical(ctx, DateTimeParts{d.year(), d.month(), d.day(), tm.hour(), tm.minute(),
                                         tm.second(), tm.msec()});
      return;
    }
    default: {
      const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const int n = sqlite3_value_bytes(v);
      if (IsCanonical(s, n)) {
        sqlite3_result_value(ctx, v);
        return;
      }
      size_t i = 0;
      while (i < static_cast<size_t>(n) && (s[i] == ' ' || s[i] == '\t')) ++i;
      if (i == static_cast<size_t>(n)) {  // SQL Server stores '' as 1900-01-01
        ResultCanonical(ctx, DateTimeParts{1900, 1, 1, 0, 0, 0, 0});
        return;
      }
      if (auto p = text::ParseDateTimeUtf8(s, static_cast<size_t>(n))) {
        ResultCanonical(ctx, *p);
        return;
      }
      break;
    }
  }
  sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1);
}

void CharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString needle = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                           sqlite3_value_bytes(argv[0]));
  const QString hay = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                        sqlite3_value_bytes(argv[1]));
  qsizetype from = 0;
  if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
    from = static_cast<qsizetype>(sqlite3_value_int64(argv[2])) - 1;
    if (from < 0) from = 0;
  }
  if (needle.isEmpty()) {
    sqlite3_result_int64(ctx, 0);
    return;
  }
  const qsizetype at = hay.indexOf(needle, from, Qt::CaseInsensitive);
  sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

// YEAR(x), MONTH(x), DAY(x) of a date text; NULL for NULL or a text that is no date.
template <int Part>
void DatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const auto p = text::ParseDateTimeUtf8(s, static_cast<size_t>(sqlite3_value_bytes(argv[0])));
  if (!p) {
    sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1);
    return;
  }
  sqlite3_result_int(ctx, Part == 0 ? p->year : (Part == 1 ? p->month : p->day));
}

void GetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  ResultCanonical(ctx, DateTimeParts{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

// The figure a field shows, read back from its text: the field as a row set
// gives it (Null2Str), then the number of that text; 0 for null or a text
// that is no number. A real is so rounded to the 15 digits its text shows.
void VbVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  Value field;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER: field = Value::integer(sqlite3_value_int64(v)); break;
    case SQLITE_FLOAT: field = Value::real(sqlite3_value_double(v)); break;
    default:
      field = Value::text(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                            sqlite3_value_bytes(v)));
  }
  bool ok = false;
  const double d = Null2Str(field).trimmed().toDouble(&ok);
  sqlite3_result_double(ctx, ok ? d : 0.0);
}

void SessionId(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_int64(ctx, *static_cast<const qint64*>(sqlite3_user_data(ctx)));
}

}  // namespace

qint64 NextSessionId() {
  // The one counter of the process: ids are handed out, never taken back.
  static std::atomic<quint32> opened{0};
  const quint32 n = opened.fetch_add(1, std::memory_order_relaxed) + 1;
  return (static_cast<qint64>(::getpid()) << 32) | n;
}

int RegisterSessionId(sqlite3* db, const qint64* id) {
  return sqlite3_create_function(db, "modora_spid", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                 const_cast<qint64*>(id), SessionId, nullptr, nullptr);
}

int RegisterSqlServerFunctions(sqlite3* db) {
  const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  int rc = sqlite3_create_collation(db, "MSDATETIME", SQLITE_UTF8, nullptr, CompareDateTexts);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "mssql_datetime", 1, det, nullptr, MssqlDatetime, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "charindex", 2, det, nullptr, CharIndex, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "charindex", 3, det, nullptr, CharIndex, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, GetDate, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "year", 1, det, nullptr, DatePart<0>, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "month", 1, det, nullptr, DatePart<1>, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "day", 1, det, nullptr, DatePart<2>, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_create_function(db, "vb_val", 1, det, nullptr, VbVal, nullptr, nullptr);
  return rc;
}

}  // namespace modora::ado
