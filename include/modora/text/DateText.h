// Dates and periods are text in this system. This is the one place that reads
// them: every form the stores give back or a user types ("2005-03",
// "2005-3-1", "2005-03-01", "2005-03-01 00:00:00.000", "20050301",
// "2005/3/1", "3/1/2005") is parsed here, and written back in the fixed forms
// "YYYY-MM-DD", "YYYY-MM" and the canonical "YYYY-MM-DD HH:MM:SS.SSS".
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace modora::text {

struct DateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, msec = 0;
  friend auto operator<=>(const DateTimeParts&, const DateTimeParts&) = default;
};

// A date, optionally followed by a time; a period "YYYY-MM" reads as the first
// day of that month. nullopt for anything else, including the empty text and
// dates that do not exist (2005-02-30) or lie outside 1753..9999.
std::optional<DateTimeParts> ParseDateTime(QStringView text);

// "YYYY-MM-DD HH:MM:SS.SSS".
QString CanonicalDateTime(const DateTimeParts& p);

// Format(text, "YYYY-MM-DD") / Format(text, "YYYY-MM"): the empty text for the
// empty text or text that is no date.
QString FormatDate(QStringView text);
QString FormatPeriod(QStringView text);

// Year and month of a date or period text; 0 when it is no date.
int YearOf(QStringView text);
int MonthOf(QStringView text);

// DateCompare: both texts read as dates and compared as "YYYY-MM-DD".
// -1, 0 or 1; nullopt when either is no date (the suite's "empty" verdict).
std::optional<int> CompareDates(QStringView a, QStringView b);

}  // namespace modora::text
