// Values, row sets, connection texts and date texts.
#include <gtest/gtest.h>

#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/ado/Recordset.h>
#include <modora/ado/Value.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>
#include <modora/text/XmlText.h>

#include "support/QtPrinters.h"

namespace modora {
namespace {

using ado::Value;

// Null gives an empty string, and a whole real drops its fraction (3.0 gives "3"). A date-time
// shows only its date at midnight; otherwise it shows the time to the second, without
// milliseconds.
TEST(Null2Str, ShowsEachKindAsTheSuiteDoes) {
  const std::pair<Value, const char*> cases[] = {
      {Value(), ""},
      {Value::integer(5), "5"},
      {Value::integer(-12), "-12"},
      {Value::real(8.5), "8.5"},
      {Value::real(3.0), "3"},
      {Value::real(0.1), "0.1"},
      {Value::text("  x "), "  x "},
      {Value::dateTime("2005-03-01 00:00:00.000"), "2005-03-01"},
      {Value::dateTime("2005-03-01 13:05:09.500"), "2005-03-01 13:05:09"},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(ado::Null2Str(v), QString::fromUtf8(want));
}

// toReal trims blanks first. Non-numeric text and null both give 0 with ok false, so only ok tells
// a real 0 from a failure.
TEST(Value, NumbersFromText) {
  bool ok = false;
  EXPECT_EQ(Value::text(" 8.61 ").toReal(&ok), 8.61);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Value::text("abc").toInt(&ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Value().toInt(&ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Value::text("12").toInt(), 12);
}

// Field names match regardless of case. Moving past the last row sets eof, after which moveNext
// and field throw until moveFirst. An unknown name or an index equal to the column count also
// throws. After close, recordCount is -1, eof is true and moveFirst throws.
TEST(Recordset, NavigationAndFields) {
  ado::Recordset rs({"cSub_Id", "dSubSysUsed"},
                    {{Value::text("GL"), Value::dateTime("2005-01-01 00:00:00.000")}, {Value::text("AR"), Value()}});
  EXPECT_EQ(rs.recordCount(), 2);
  EXPECT_FALSE(rs.bof());
  EXPECT_EQ(rs.field("CSUB_ID").toText(), "GL");
  EXPECT_EQ(rs.field(1).toText(), "2005-01-01");
  rs.moveNext();
  EXPECT_TRUE(rs.field("dsubsysused").isNull());
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
  EXPECT_THROW(rs.moveNext(), ado::Error);
  EXPECT_THROW(rs.field(0), ado::Error);
  rs.moveFirst();
  EXPECT_EQ(rs.field(0).toText(), "GL");
  EXPECT_THROW(rs.field("nope"), ado::Error);
  EXPECT_THROW(rs.field(2), ado::Error);
  rs.close();
  EXPECT_EQ(rs.recordCount(), -1);
  EXPECT_TRUE(rs.eof());
  EXPECT_THROW(rs.moveFirst(), ado::Error);
}

// Keys are trimmed and matched regardless of case, and a double-quoted value may hold a semicolon,
// with "" standing for one quote. embedded() must give text that parses back to the same path,
// apostrophe and semicolon included.
TEST(ConnectionText, ReadsKeysInAnyOrderAndCase) {
  const auto t = ado::ConnectionText::parse(" initial catalog = KLSystem ;DATA SOURCE=\"/tmp/a;b\"\"c\";provider=sqlite;");
  EXPECT_TRUE(t.isEmbedded());
  EXPECT_EQ(t.value("Data Source").value(), "/tmp/a;b\"c");
  EXPECT_EQ(t.value("Initial Catalog").value(), "KLSystem");
  EXPECT_FALSE(t.value("User ID").has_value());
  EXPECT_FALSE(ado::ConnectionText::parse("Driver=FreeTDS;Server=x").isEmbedded());
  const QString made = ado::ConnectionText::embedded("/data/it's; here", "KLDATA_001_2005");
  EXPECT_EQ(ado::ConnectionText::parse(made).value("data source").value(), "/data/it's; here");
}

// Empty text, bare separators, a key with no '=', an unclosed quote, an empty key and a trailing
// key without a value are each refused with kConnectionFailure.
TEST(ConnectionText, RejectsWhatItCannotRead) {
  for (const char* text : {"", ";;", "Provider", "Data Source=\"/x;Provider=SQLite", "=x", "a=1;b"}) {
    try {
      ado::ConnectionText::parse(QString::fromUtf8(text));
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.number(), ado::Error::kConnectionFailure);
    }
  }
}

// A month alone means day 01, one-digit fields are padded, time is dropped, and m/d/yyyy is read
// month first. Impossible dates, trailing junk, hour 24, 1752-12-31 and empty input give empty
// results from both functions.
TEST(DateText, ReadsEveryFormTheStoresGiveBack) {
  struct Case {
    const char* in;
    const char* date;    // FormatDate
    const char* period;  // FormatPeriod
  };
  const Case cases[] = {
      {"2005-03", "2005-03-01", "2005-03"},
      {"2005-3", "2005-03-01", "2005-03"},
      {"2005-3-1", "2005-03-01", "2005-03"},
      {"2005-7-01", "2005-07-01", "2005-07"},
      {"2005-03-01 00:00:00.000", "2005-03-01", "2005-03"},
      {"2005-03-01T13:45:00", "2005-03-01", "2005-03"},
      {"20050301", "2005-03-01", "2005-03"},
      {"2005/3/1", "2005-03-01", "2005-03"},
      {"3/1/2005", "2005-03-01", "2005-03"},
      {" 2004-02-29 ", "2004-02-29", "2004-02"},
      {"2005-02-29", "", ""},
      {"2005-13-01", "", ""},
      {"", "", ""},
      {"abc", "", ""},
      {"2005-03-01x", "", ""},
      {"1752-12-31", "", ""},
      {"2005-03-01 24:00", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::FormatDate(QString::fromUtf8(c.in)), QString::fromUtf8(c.date)) << c.in;
    EXPECT_EQ(text::FormatPeriod(QString::fromUtf8(c.in)), QString::fromUtf8(c.period)) << c.in;
  }
  EXPECT_EQ(text::YearOf(u"2005-03"), 2005);
  EXPECT_EQ(text::MonthOf(u"2005-3-1"), 3);
  EXPECT_EQ(text::MonthOf(u""), 0);
}

// Each side is reduced to a day, so a month means its first day and a time of day is ignored. A
// side that cannot be read gives no value.
TEST(DateText, CompareDatesAsDays) {
  EXPECT_EQ(text::CompareDates(u"2005-03", u"2005-03-01"), 0);
  EXPECT_EQ(text::CompareDates(u"2005-02", u"2005-03"), -1);
  EXPECT_EQ(text::CompareDates(u"2005-03-01 12:00", u"2005-03-01"), 0);
  EXPECT_EQ(text::CompareDates(u"2006-01", u"2005-12-31"), 1);
  EXPECT_FALSE(text::CompareDates(u"", u"2005-01").has_value());
}

// Each single quote is doubled, so an injected ' or '1'='1 stays inside one literal. SqlNLiteral
// also adds the N prefix.
TEST(Quoting, OrdinaryValuesUnchangedHostileOnesContained) {
  EXPECT_EQ(text::SqlEscape("001"), "001");
  EXPECT_EQ(text::SqlEscape("a'b''"), "a''b''''");
  EXPECT_EQ(text::SqlLiteral("x' or '1'='1"), "'x'' or ''1''=''1'");
  EXPECT_EQ(text::SqlNLiteral("总账'"), "N'总账'''");
}

// Length counts UTF-16 units, and a cut never splits a surrogate pair. With a limit of 3, "ab"
// plus a pair keeps only "ab", while "a" plus a pair fills exactly 3.
TEST(Quoting, FitColumnCutsByUtf16UnitsNeverInsideAPair) {
  const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
  EXPECT_EQ(text::FitColumn("abc", 3), "abc");
  EXPECT_EQ(text::FitColumn("abcd", 3), "abc");
  EXPECT_EQ(text::FitColumn("财务一号机", 2), "财务");
  EXPECT_EQ(text::FitColumn("ab" + pair, 3), "ab");
  EXPECT_EQ(text::FitColumn("a" + pair + "b", 3), "a" + pair);
  EXPECT_EQ(text::FitColumn("abc", 0), "");
  EXPECT_EQ(text::XmlEscape("2005-03-01"), "2005-03-01");
  EXPECT_EQ(text::XmlEscape("<a>&b"), "&lt;a&gt;&amp;b");
  QString back;
  ASSERT_TRUE(text::XmlUnescape("&lt;a&gt;&amp;b&#20013;&#x4E2D;", &back));
  EXPECT_EQ(back, QString::fromUtf8("<a>&b中中"));
  EXPECT_FALSE(text::XmlUnescape("&bogus;", &back));
  EXPECT_FALSE(text::XmlUnescape("&#0;", &back));
  EXPECT_FALSE(text::XmlUnescape("a & b", &back));
}

}  // namespace
}  // namespace modora
