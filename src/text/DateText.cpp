/*
 * Parses date and time text and writes it back in one canonical form, "YYYY-MM-DD HH:MM:SS.mmm". A
 * single template parser serves both UTF-8 bytes and UTF-16 text. It takes YYYYMMDD, Y-M[-D] with
 * '-', '/' or '.' as separator, and M/D/YYYY, optionally followed by a time. The date and format
 * helpers parse first. On failure they give an empty string, a 0, or no value.
 */
#include <modora/text/DateText.h>

#include "text/DateParse.h"

#include <array>

namespace modora::text {
namespace {

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12, or the index leaves the table; Parse checks the month before calling this.
  return m == 2 && IsLeap(y) ? 29 : kDays[static_cast<size_t>(m - 1)];
}

// Reads 1..maxDigits digits at s[*i]; false when there is none.
template <typename Ch>
bool ReadNumber(const Ch* s, size_t n, size_t* i, int maxDigits, int* value, int* digits) {
  int v = 0, d = 0;
  // Stops at the first non-digit or after maxDigits digits; at most 9 digits keeps v within int.
  while (*i < n && d < maxDigits && s[*i] >= '0' && s[*i] <= '9') {
    v = v * 10 + (s[*i] - '0');
    ++*i;
    ++d;
  }
  if (d == 0) return false;
  *value = v;
  *digits = d;
  return true;
}

template <typename Ch>
bool IsSpace(Ch c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename Ch>
std::optional<DateTimeParts> Parse(const Ch* s, size_t n) {
  size_t i = 0;
  while (i < n && IsSpace(s[i])) ++i;
  while (n > i && IsSpace(s[n - 1])) --n;
  if (i == n) return std::nullopt;

  DateTimeParts p;
  int a = 0, da = 0;
  // Eight digits mean the compact form; seven or fewer need a separator after them.
  if (!ReadNumber(s, n, &i, 8, &a, &da)) return std::nullopt;
  if (da == 8) {  // YYYYMMDD
    // 20050301 gives year 2005, month 3, day 1.
    p.year = a / 10000;
    p.month = a / 100 % 100;
    p.day = a % 100;
  } else {
    if (i >= n) return std::nullopt;
    const Ch sep = s[i];
    if (sep != '-' && sep != '/' && sep != '.') return std::nullopt;
    ++i;
    int b = 0, db = 0;
    if (!ReadNumber(s, n, &i, 2, &b, &db)) return std::nullopt;
    if (da == 4) {  // Y-M[-D]
      p.year = a;
      p.month = b;
      // Only the separator used first continues the date; in "2005-03/01" the day defaults to 1
      // and the '/' then fails the time check.
      if (i < n && s[i] == sep) {
        ++i;
        int c = 0, dc = 0;
        if (!ReadNumber(s, n, &i, 2, &c, &dc)) return std::nullopt;
        p.day = c;
      } else {
        p.day = 1;  // a period stands for the first day of its month
      }
    } else if (da <= 2) {  // M/D/YYYY
      if (i >= n || s[i] != sep) return std::nullopt;
      ++i;
      int c = 0, dc = 0;
      if (!ReadNumber(s, n, &i, 4, &c, &dc) || dc != 4) return std::nullopt;
      p.month = a;
      p.day = b;
      p.year = c;
    } else {
      return std::nullopt;
    }
  }
  // The month range is tested before DaysInMonth, so its table index stays in range.
  if (p.year < 1753 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
      p.day > DaysInMonth(p.year, p.month))
    return std::nullopt;

  if (i == n) return p;
  // The time follows one 'T' or whitespace character, and any further whitespace.
  if (s[i] != 'T' && !IsSpace(s[i])) return std::nullopt;
  ++i;
  while (i < n && IsSpace(s[i])) ++i;
  int h = 0, dh = 0, mi = 0, dm = 0;
  // The hour takes one or two digits; the minute and second need exactly two.
  if (!ReadNumber(s, n, &i, 2, &h, &dh) || i >= n || s[i] != ':') return std::nullopt;
  ++i;
  if (!ReadNumber(s, n, &i, 2, &mi, &dm) || dm != 2) return std::nullopt;
  int sec = 0, ms = 0;
  if (i < n && s[i] == ':') {
    ++i;
    int ds = 0;
    if (!ReadNumber(s, n, &i, 2, &sec, &ds) || ds != 2) return std::nullopt;
    if (i < n && s[i] == '.') {
      ++i;
      int frac = 0, df = 0;
      if (!ReadNumber(s, n, &i, 9, &frac, &df)) return std::nullopt;
      // Scales the fraction to milliseconds by truncating: ".5" becomes 500, ".123456" becomes
      // 123.
      while (df > 3) { frac /= 10; --df; }
      while (df < 3) { frac *= 10; ++df; }
      ms = frac;
    }
  }
  // Trailing whitespace was trimmed at the start, so any other leftover text fails here.
  if (i != n || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  p.hour = h;
  p.minute = mi;
  p.second = sec;
  p.msec = ms;
  return p;
}

// Writes exactly `width` digits, right-aligned and zero-padded; higher digits of a wider value are
// dropped.
void Put(char* out, int value, int width) {
  for (int k = width - 1; k >= 0; --k) {
    out[k] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

std::optional<DateTimeParts> ParseDateTimeUtf8(const char* s, size_t n) { return Parse(s, n); }

size_t WriteCanonical(const DateTimeParts& p, char out[23]) {
  Put(out, p.year, 4);
  out[4] = '-';
  Put(out + 5, p.month, 2);
  out[7] = '-';
  Put(out + 8, p.day, 2);
  out[10] = ' ';
  Put(out + 11, p.hour, 2);
  out[13] = ':';
  Put(out + 14, p.minute, 2);
  out[16] = ':';
  Put(out + 17, p.second, 2);
  out[19] = '.';
  Put(out + 20, p.msec, 3);
  return 23;
}

std::optional<DateTimeParts> ParseDateTime(QStringView text) {
  // The template compares UTF-16 code units against ASCII, so any non-ASCII unit fails the parse.
  return Parse(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

QString CanonicalDateTime(const DateTimeParts& p) {
  char buf[23];
  WriteCanonical(p, buf);
  return QString::fromLatin1(buf, 23);
}

QString FormatDate(QStringView text) {
  const auto p = ParseDateTime(text);
  // The first 10 characters give "2005-03-01"; FormatPeriod's 7 give "2005-03".
  return p ? CanonicalDateTime(*p).left(10) : QString();
}

QString FormatPeriod(QStringView text) {
  const auto p = ParseDateTime(text);
  return p ? CanonicalDateTime(*p).left(7) : QString();
}

int YearOf(QStringView text) {
  const auto p = ParseDateTime(text);
  return p ? p->year : 0;
}

int MonthOf(QStringView text) {
  const auto p = ParseDateTime(text);
  return p ? p->month : 0;
}

std::optional<int> CompareDates(QStringView a, QStringView b) {
  const auto pa = ParseDateTime(a);
  const auto pb = ParseDateTime(b);
  if (!pa || !pb) return std::nullopt;
  // 2005-03-01 gives 20050301, so values order like dates; the time is ignored and same-day values
  // compare equal.
  const auto key = [](const DateTimeParts& p) { return (p.year * 100 + p.month) * 100 + p.day; };
  const int ka = key(*pa), kb = key(*pb);
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

}  // namespace modora::text
