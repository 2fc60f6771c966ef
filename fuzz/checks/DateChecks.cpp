// Dates as text: the parser and formatters, the embedded store's date
// functions and MSDATETIME collation; and the quoting of values into XML and SQL.

#include "checks/Support.h"

#include "ado/SqliteFunctions.h"
#include "ado/TsqlLexer.h"
#include "text/DateParse.h"

#include <modora/ado/Error.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>
#include <modora/text/XmlText.h>

#include <QDate>
#include <sqlite3.h>

#include <array>
#include <cmath>
#include <optional>

namespace modora::fuzz {
namespace {

using text::DateTimeParts;

// Reduces a comparison to -1, 0 or 1, so that QString::compare can be matched against the
// collation's CASE result. For example Sign(-7) is -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// The UTF-8 and UTF-16 parsers must agree. Text that is no date must get nothing from the
// formatters. A date must be in range and must round-trip through its canonical text, and the
// formatters must be prefixes of that text.
void CheckDateText(const QByteArray& bytes) {
  const QString s = QString::fromUtf8(bytes);
  const auto p = text::ParseDateTime(s);
  FUZZ_REQUIRE(p == text::ParseDateTimeUtf8(bytes.constData(), static_cast<size_t>(bytes.size())),
          "the UTF-8 and UTF-16 parsers disagree on " + Show(s));
  if (!p) {
    FUZZ_REQUIRE(text::FormatDate(s).isEmpty() && text::FormatPeriod(s).isEmpty() && text::YearOf(s) == 0 &&
                text::MonthOf(s) == 0 && !text::CompareDates(s, s),
            "no date, yet formatted: " + Show(s));
    return;
  }
  // Years run from 1753 to 9999, and QDate's check rejects days that do not exist, such as
  // 2005-02-30.
  FUZZ_REQUIRE(p->year >= 1753 && p->year <= 9999 && p->month >= 1 && p->month <= 12 && p->day >= 1 &&
              QDate(p->year, p->month, p->day).isValid() && p->hour >= 0 && p->hour <= 23 && p->minute >= 0 &&
              p->minute <= 59 && p->second >= 0 && p->second <= 59 && p->msec >= 0 && p->msec <= 999,
          "parsed out of range: " + Show(s));
  const QString canonical = text::CanonicalDateTime(*p);
  FUZZ_REQUIRE(text::ParseDateTime(canonical) == p, "the canonical form of " + Show(s) + " reads differently");
  // FormatDate must give the first ten characters of the canonical text and FormatPeriod the first
  // seven. FormatDate applied to its own output must not change it.
  FUZZ_REQUIRE(text::FormatDate(s) == canonical.left(10) && text::FormatPeriod(s) == canonical.left(7) &&
              text::FormatDate(text::FormatDate(s)) == text::FormatDate(s) &&
              text::YearOf(s) == p->year && text::MonthOf(s) == p->month,
          "formats of " + Show(s) + " disagree with " + Show(canonical));
  FUZZ_REQUIRE(text::CompareDates(s, canonical) == 0 && text::CompareDates(canonical, s) == 0,
          Show(s) + " is not its own date");
}

// The store's SQL functions on an in-memory database.
class Sql {
 public:
  // Registers the store's SQL Server functions and the MSDATETIME collation on a private in-memory
  // database. CheckDates keeps one instance for the whole run.
  Sql() {
    FUZZ_REQUIRE(sqlite3_open(":memory:", &db_) == SQLITE_OK && ado::RegisterSqlServerFunctions(db_) == SQLITE_OK,
            "cannot open the in-memory database");
  }
  ~Sql() { sqlite3_close(db_); }
  Sql(const Sql&) = delete;
  Sql& operator=(const Sql&) = delete;

  // -1, 0 or 1: a against b under MSDATETIME.
  int compare(const QByteArray& a, const QByteArray& b) const {
    // The CASE turns the collation's verdict into 0, -1 or 1. ?1 and ?2 are bound once each and
    // reused in both tests.
    const auto r = run("SELECT CASE WHEN ?1 = ?2 COLLATE MSDATETIME THEN 0 "
                       "WHEN ?1 < ?2 COLLATE MSDATETIME THEN -1 ELSE 1 END",
                       {a, b});
    FUZZ_REQUIRE(r.has_value(), "the collation raised an error");
    return r->toInt();
  }

  // The one value of `sql` with the binds as texts; nullopt for an SQL error.
  std::optional<QByteArray> run(const char* sql, const std::vector<QByteArray>& texts) const {
    // SQLite parameters are 1-based, hence i + 1. SQLITE_TRANSIENT makes SQLite copy the bytes
    // before the call returns.
    return step(sql, [&](sqlite3_stmt* st) {
      for (size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i) + 1, texts[i].constData(), static_cast<int>(texts[i].size()),
                          SQLITE_TRANSIENT);
    });
  }
  std::optional<QByteArray> runReal(const char* sql, double v) const {
    return step(sql, [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 1, v); });
  }

 private:
  template <typename BindFn>
  std::optional<QByteArray> step(const char* sql, BindFn bind) const {
    sqlite3_stmt* st = nullptr;
    FUZZ_REQUIRE(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK, sqlite3_errmsg(db_));
    bind(st);
    std::optional<QByteArray> out;
    const int rc = sqlite3_step(st);
    // Only the first column of the first row is read. A SQL null reads as an empty QByteArray,
    // since SQLite gives a null pointer with zero bytes. The statement is finalized on both paths.
    if (rc == SQLITE_ROW) {
      out = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    } else {
      const QByteArray message = sqlite3_errmsg(db_);
      sqlite3_finalize(st);
      // A "Conversion failed" error means the function refused the text, which is allowed. Any
      // other error is a finding.
      FUZZ_REQUIRE(message.startsWith("Conversion failed"), "an SQL error other than a conversion: " + message.toStdString());
      return std::nullopt;
    }
    sqlite3_finalize(st);
    return out;
  }

  sqlite3* db_ = nullptr;
};

std::optional<DateTimeParts> Parse(const QByteArray& b) {
  return text::ParseDateTimeUtf8(b.constData(), static_cast<size_t>(b.size()));
}

// The empty text counts as blank, as does any mix of spaces and tabs.
bool IsBlank(const QByteArray& b) {
  for (const char c : b)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// A conversion's result is a date that exists, in canonical form.
void RequireCanonicalDate(const QByteArray& v, const std::string& of) {
  const auto p = Parse(v);
  FUZZ_REQUIRE(p && text::CanonicalDateTime(*p).toLatin1() == v, of + " gave " + Show(QString::fromUtf8(v)));
}

// Blank text must convert to 1900-01-01, a parseable date must convert to its canonical text, and
// anything else must be refused. year(), month() and day() must follow the parser in the same way.
void CheckSqlFunctions(const Sql& sql, const QByteArray& a) {
  const std::string of = "mssql_datetime(" + Show(QString::fromUtf8(a)) + ")";
  const auto converted = sql.run("SELECT mssql_datetime(?1)", {a});
  const auto parsed = Parse(a);
  if (IsBlank(a)) {
    FUZZ_REQUIRE(converted == "1900-01-01 00:00:00.000", of + " is not 1900-01-01");
  } else if (parsed) {
    FUZZ_REQUIRE(converted && *converted == text::CanonicalDateTime(*parsed).toLatin1(), of + " is not the date");
  } else {
    FUZZ_REQUIRE(!converted, of + " converted text that is no date: " + Show(QString::fromUtf8(converted.value_or(""))));
  }
  for (const char* part : {"year", "month", "day"}) {
    const QByteArray q = QByteArray("SELECT ") + part + "(?1)";
    const auto v = sql.run(q.constData(), {a});
    // Picks the expected part by its first letter: 'y' for year, 'm' for month, otherwise day.
    const int want = !parsed ? 0 : part[0] == 'y' ? parsed->year : part[0] == 'm' ? parsed->month : parsed->day;
    FUZZ_REQUIRE(parsed ? v == QByteArray::number(want) : !v.has_value(), std::string(part) + " of " + Show(QString::fromUtf8(a)));
  }
  // A number is days since 1900-01-01.
  bool isNumber = false;
  // The text is trimmed, so " 2 " counts as a number, while infinities and NaN are skipped. A
  // refused conversion passes, and only a returned value must be a canonical date.
  const double days = a.trimmed().toDouble(&isNumber);
  if (isNumber && std::isfinite(days)) {
    if (const auto v = sql.runReal("SELECT mssql_datetime(?1)", days)) RequireCanonicalDate(*v, of);
  }
}

// How MSDATETIME reads a text: the empty text is SQL Server's 1900-01-01.
std::optional<DateTimeParts> ParseForCollation(const QByteArray& b) {
  return b.isEmpty() ? Parse("1900-01-01 00:00:00.000") : Parse(b);
}

// MSDATETIME is a total order: reflexive, antisymmetric, transitive; dates by
// date (the empty text as 1900-01-01), and every text that is no date after
// every date.
void CheckCollation(const Sql& sql, const std::array<QByteArray, 3>& v) {
  // The full 3×3 matrix, including each value against itself, so that every law below can be
  // checked on all ordered pairs.
  std::array<std::array<int, 3>, 3> c{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) c[i][j] = sql.compare(v[i], v[j]);
  const auto show = [&](size_t i) { return Show(QString::fromUtf8(v[i])); };
  for (size_t i = 0; i < 3; ++i) {
    FUZZ_REQUIRE(c[i][i] == 0, show(i) + " is not equal to itself");
    for (size_t j = 0; j < 3; ++j) {
      FUZZ_REQUIRE(c[i][j] == -c[j][i], "MSDATETIME is not antisymmetric on " + show(i) + ", " + show(j));
      const auto pi = ParseForCollation(v[i]), pj = ParseForCollation(v[j]);
      // Two dates must sort as their canonical texts do. A date must sort before a text that is no
      // date. The reverse case follows from antisymmetry, and two non-dates are bound only by the
      // order laws.
      if (pi && pj) {
        const int want = Sign(text::CanonicalDateTime(*pi).compare(text::CanonicalDateTime(*pj)));
        FUZZ_REQUIRE(c[i][j] == want, "MSDATETIME orders the dates " + show(i) + ", " + show(j) + " wrongly");
      } else if (pi) {
        FUZZ_REQUIRE(c[i][j] == -1, "the text " + show(j) + " that is no date sorts before the date " + show(i));
      }
      // Checked for every triple, repeats included, because c[i][j] ≤ 0 and c[j][k] ≤ 0 must give
      // c[i][k] ≤ 0.
      for (size_t k = 0; k < 3; ++k)
        if (c[i][j] <= 0 && c[j][k] <= 0)
          FUZZ_REQUIRE(c[i][k] <= 0, "MSDATETIME is not transitive on " + show(i) + ", " + show(j) + ", " + show(k));
    }
  }
}

// The escaped XML text must contain no '<' or '>' and must unescape back exactly. SqlLiteral must
// lex to one string token of the same value, and SqlIdent to one name. A lexer error is itself a
// failure.
void CheckQuoting(const QString& s) {
  const QString escaped = text::XmlEscape(s);
  FUZZ_REQUIRE(!escaped.contains(QLatin1Char('<')) && !escaped.contains(QLatin1Char('>')),
          "XmlEscape left markup in " + Show(escaped));
  QString back;
  FUZZ_REQUIRE(text::XmlUnescape(escaped, &back) && back == s, "XmlUnescape(XmlEscape(" + Show(s) + ")) differs");

  try {
    const auto lit = ado::tsql::Tokenize(text::SqlLiteral(s));
    FUZZ_REQUIRE(lit.size() == 1 && lit[0].kind == ado::tsql::TokKind::String && lit[0].value == s,
            "SqlLiteral(" + Show(s) + ") is not one string of that value");
    const auto ident = ado::tsql::Tokenize(text::SqlIdent(s));
    FUZZ_REQUIRE(ident.size() == 1 && ident[0].isName() && ident[0].name() == s,
            "SqlIdent(" + Show(s) + ") is not one name of that value");
  } catch (const ado::Error& e) {
    Fail("quoted text of " + Show(s) + " does not lex: " + e.description().toStdString());
  }
}

}  // namespace

// Missing second and third parts default to a real date and to the empty text, so the collation
// always compares at least one date and the empty text, even on a one-part input.
void CheckDates(Input data) {
  static const Sql sql;
  const auto parts = Parts(data);
  std::array<QByteArray, 3> three{parts[0], parts.size() > 1 ? parts[1] : QByteArray("2005-03-01"),
                                  parts.size() > 2 ? parts[2] : QByteArray()};
  for (const QByteArray& p : three) {
    CheckDateText(p);
    CheckSqlFunctions(sql, p);
    CheckQuoting(QString::fromUtf8(p));
  }
  CheckCollation(sql, three);
  QString unescaped;
  // If the first part unescapes as XML, the result is quoted too. This lets "&lt;" put a '<' into
  // CheckQuoting's input.
  if (text::XmlUnescape(QString::fromUtf8(parts[0]), &unescaped)) CheckQuoting(unescaped);
}

}  // namespace modora::fuzz
