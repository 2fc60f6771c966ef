// The host's change-record reader: rows it accepts are normalised as its
// contract says, and written again the way the console writes a record they
// read back the same.

#include "checks/Support.h"

#include "app/services/ChangeRecordReader.h"

#include <modora/text/DateText.h>
#include <modora/text/XmlText.h>

namespace modora::fuzz {
namespace {

using app::ChangeRecordReader;

// True only when the text is exactly the decimal spelling of an int. For example "2005" passes,
// while "02005", "+5" or " 5" fail because QString::number gives a different text, and an
// overflowing number fails toInt.
bool IsDecimal(const QString& v) {
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok && QString::number(n) == v;
}

// Each column must be one the reader lists and must appear once. Each non-null value must have its
// column's form, and the three key columns must agree with the row's parsed accId, subId and year.
void CheckRow(const ChangeRecordReader::Row& row) {
  QStringList seen;
  for (const auto& [column, value] : row.columns) {
    FUZZ_REQUIRE(ChangeRecordReader::Columns().contains(column), "a column not in the list: " + Show(column));
    FUZZ_REQUIRE(!seen.contains(column), "the column " + Show(column) + " twice");
    seen << column;
    // A null has no form to check. The key columns are still required to be non-null further down.
    if (!value) continue;
    const QString& v = *value;
    if (column == QLatin1String("iYear") || column == QLatin1String("iModiPeri")) {
      FUZZ_REQUIRE(IsDecimal(v), Show(column) + " is not a decimal number: " + Show(v));
    } else if (column == QLatin1String("bIsDelete") || column == QLatin1String("bClosing")) {
      FUZZ_REQUIRE(v == QLatin1String("0") || v == QLatin1String("1"), Show(column) + " is " + Show(v));
    } else if (column.startsWith(QLatin1Char('d'))) {
      const auto p = text::ParseDateTime(v);
      FUZZ_REQUIRE(p && text::CanonicalDateTime(*p) == v, Show(column) + " is not canonical: " + Show(v));
    }
  }
  // Each key is looked up by name and must be present, non-null and equal to the row's field. For
  // example iYear "2005" with year 2005 passes, while a year of 0 or 10000 fails the range even
  // when the texts match.
  const auto key = [&](const char* name) { return row.value(QLatin1String(name)); };
  FUZZ_REQUIRE(key("cAcc_Id") && !key("cAcc_Id")->isEmpty() && *key("cAcc_Id") == row.accId,
          "cAcc_Id missing or not the row's accId");
  FUZZ_REQUIRE(key("cSub_Id") && !key("cSub_Id")->isEmpty() && *key("cSub_Id") == row.subId,
          "cSub_Id missing or not the row's subId");
  FUZZ_REQUIRE(key("iYear") && row.year >= 1 && row.year <= 9999 && *key("iYear") == QString::number(row.year),
          "iYear missing, out of range or not the row's year");
}

// The record as the console writes one: escaped values, an empty element for a null.
QString Write(const std::vector<ChangeRecordReader::Row>& rows) {
  QString out;
  for (const auto& row : rows) {
    out += QStringLiteral("<Ua_Account_sub>");
    // A null becomes an empty element. Columns are written in the row's order, so the reread can
    // compare the column lists as they are.
    for (const auto& [column, value] : row.columns)
      out += QLatin1Char('<') + column + QLatin1Char('>') + text::XmlEscape(value.value_or(QString())) +
             QStringLiteral("</") + column + QLatin1Char('>');
    out += QStringLiteral("</Ua_Account_sub>");
  }
  return out;
}

// Rows are compared position by position on the key fields and the whole column list, which
// compares order, names, values and nulls.
bool SameRows(const std::vector<ChangeRecordReader::Row>& a, const std::vector<ChangeRecordReader::Row>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].accId != b[i].accId || a[i].year != b[i].year || a[i].subId != b[i].subId ||
        a[i].columns != b[i].columns)
      return false;
  return true;
}

}  // namespace

// The reader must either refuse with a key under "Modora.Host.Record_", or give at least one row
// that passes CheckRow and survives being written and read again unchanged.
void CheckChangeRecord(Input data) {
  const QString record = Text(data);
  const auto result = ChangeRecordReader::read(record);
  if (const auto* problem = std::get_if<ChangeRecordReader::Problem>(&result)) {
    FUZZ_REQUIRE(problem->key.startsWith(QLatin1String("Modora.Host.Record_")),
            "a refusal with the key " + Show(problem->key));
    return;
  }
  const auto& rows = std::get<std::vector<ChangeRecordReader::Row>>(result);
  FUZZ_REQUIRE(!rows.empty(), "an accepted record without rows");
  for (const auto& row : rows) CheckRow(row);
  const QString written = Write(rows);
  // Rereading the written rows checks that the reader accepts what the console writes, and that
  // normalising is stable: normalised rows must come back equal.
  const auto again = ChangeRecordReader::read(written);
  const auto* reread = std::get_if<std::vector<ChangeRecordReader::Row>>(&again);
  FUZZ_REQUIRE(reread != nullptr, "the rows of " + Show(record) + " written again are refused: " + Show(written) +
                                      " (" + std::get<ChangeRecordReader::Problem>(again).key.toStdString() + ")");
  FUZZ_REQUIRE(SameRows(rows, *reread), "the rows of " + Show(record) + " read back differently from " + Show(written));
}

}  // namespace modora::fuzz
