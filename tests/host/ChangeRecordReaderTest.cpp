// The change record is read strictly: anything but rows of whitelisted columns
// is refused, and values come back exactly as written.
#include <gtest/gtest.h>

#include "app/services/ChangeRecordReader.h"

#include "support/QtPrinters.h"

namespace modora {
namespace {

using app::ChangeRecordReader;

// kRow already holds the three key columns (account, year, subsystem) and leaves %1 for the
// columns under test. Cases built from it fail only for the part they vary, and never for a
// missing key.
const QString kRow =
    "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>%1</"
    "Ua_Account_sub>";

// QString::arg puts the columns into %1. An empty argument gives a row with only its keys.
QString Row(const QString& columns) { return kRow.arg(columns); }

// Every record here must be refused, and the problem key must equal the case's key under the
// "Modora.Host." prefix. The cases go from empty text through bad XML, document types, attributes
// and other markup to unknown names, missing keys and bad values.
TEST(ChangeRecordReader, RefusesAnythingButRowsOfKnownColumns) {
  // name only labels failure output. key is the expected problem key without its prefix. In
  // "column twice", cUser_Id and cuser_id count as one column, so column names are matched without
  // regard to case.
  const struct {
    const char* name;
    QString record;
    const char* key;
  } kCases[] = {
      {"empty", "", "Record_Empty"},
      {"only blanks", "  \n", "Record_Empty"},
      {"unclosed", "<Ua_Account_sub><cAcc_Id>001</cAcc_Id>", "Record_Not_Xml"},
      {"raw ampersand", Row("<cUser_Id>a&b</cUser_Id>"), "Record_Not_Xml"},
      {"undeclared entity", Row("<cUser_Id>&xxe;</cUser_Id>"), "Record_Not_Xml"},
      {"document type with an entity",
       "<!DOCTYPE r [<!ENTITY x \"boom\">]>" + Row("<cUser_Id>&x;</cUser_Id>"), "Record_Dtd"},
      {"external entity", "<!DOCTYPE r SYSTEM \"file:///etc/passwd\">" + Row(""), "Record_Dtd"},
      {"entity declared inside a row",
       Row("<!DOCTYPE r [<!ENTITY x \"boom\">]><cUser_Id>&x;</cUser_Id>"), "Record_Dtd"},
      {"xml declaration in the middle", Row("") + "<?xml version=\"1.0\"?>", "Record_Not_Xml"},
      {"trailing wrapper close", Row("") + "</Modora_ChangeRecord><x/>", "Record_Not_Xml"},
      {"attribute", "<Ua_Account_sub x=\"1\"><cAcc_Id>001</cAcc_Id></Ua_Account_sub>",
       "Record_Attribute"},
      {"attribute on a column", Row("<cUser_Id a=\"b\">x</cUser_Id>"), "Record_Attribute"},
      {"namespace", Row("<cUser_Id xmlns=\"urn:x\">x</cUser_Id>"), "Record_Attribute"},
      {"comment", Row("<!-- hi -->"), "Record_Markup"},
      {"processing instruction", Row("<?php x?>"), "Record_Markup"},
      {"nested element", Row("<cUser_Id><b>x</b></cUser_Id>"), "Record_Markup"},
      {"text between columns", Row("loose<cUser_Id>x</cUser_Id>"), "Record_Markup"},
      {"text between rows", Row("") + "loose" + Row(""), "Record_Markup"},
      {"another table", "<UA_User><cUser_Id>x</cUser_Id></UA_User>", "Record_Element"},
      {"unknown column", Row("<cPassword>x</cPassword>"), "Record_Column"},
      {"column twice", Row("<cUser_Id>a</cUser_Id><cuser_id>b</cuser_id>"),
       "Record_Duplicate_Column"},
      {"no account set",
       "<Ua_Account_sub><iYear>9999</iYear><cSub_Id>AR</cSub_Id></Ua_Account_sub>",
       "Record_Missing_Key"},
      {"empty subsystem",
       "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id></cSub_Id></"
       "Ua_Account_sub>",
       "Record_Missing_Key"},
      {"year not a number",
       "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999 or "
       "1=1</iYear><cSub_Id>AR</cSub_Id></Ua_Account_sub>",
       "Record_Bad_Value"},
      {"no such date", Row("<dSubSysUsed>2005-13</dSubSysUsed>"), "Record_Bad_Value"},
      {"period number not a number", Row("<iModiPeri>two</iModiPeri>"), "Record_Bad_Value"},
      {"flag not a flag", Row("<bIsDelete>2</bIsDelete>"), "Record_Bad_Value"},
  };
  // ASSERT_NE returns from the test, so a case that yields rows stops the loop and no later case
  // is checked.
  for (const auto& c : kCases) {
    const auto result = ChangeRecordReader::read(c.record);
    // get_if gives nullptr when the result holds rows instead of a Problem.
    const auto* problem = std::get_if<ChangeRecordReader::Problem>(&result);
    ASSERT_NE(problem, nullptr) << c.name;
    EXPECT_EQ(problem->key, QStringLiteral("Modora.Host.") + c.key) << c.name;
  }
}

// The second row spells table and column names in upper or lower case, pads the year with spaces,
// and mixes entities, a character reference and CDATA in one value. It is parted from the first
// row only by a newline, which is accepted, unlike the loose text in the "text between rows" case.
TEST(ChangeRecordReader, GivesValuesReadyToQuote) {
  const QString record =
      "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
      "<dSubSysUsed>2005-03</dSubSysUsed><dSubOriDate>2005-3-7</dSubOriDate><cUser_Id></cUser_Id>"
      "</Ua_Account_sub>\n"
      "<UA_ACCOUNT_SUB><CACC_ID>0'1</CACC_ID><iyear> 2005 "
      "</iyear><cSub_Id>AR</cSub_Id><iModiPeri>2</iModiPeri>"
      "<bIsDelete>false</bIsDelete><cUser_Id>&lt;&amp;&gt;&quot;&apos;&#20013;<![CDATA[<x>]]></"
      "cUser_Id>"
      "</UA_ACCOUNT_SUB>";
  const auto result = ChangeRecordReader::read(record);
  const auto* rows = std::get_if<std::vector<ChangeRecordReader::Row>>(&result);
  // If the variant holds a Problem instead, its key is printed with the failure.
  ASSERT_NE(rows, nullptr) << std::get<ChangeRecordReader::Problem>(result).key.toStdString();
  // One Row for each table element, in document order.
  ASSERT_EQ(rows->size(), 2u);
  const auto& start = (*rows)[0];
  EXPECT_EQ(start.accId, "001");
  EXPECT_EQ(start.year, 9999);
  // A month-only date "2005-03" becomes the first of the month at midnight, with milliseconds.
  EXPECT_EQ(start.value("dSubSysUsed"), QString("2005-03-01 00:00:00.000"));
  // "2005-3-7" has its month and day padded to two digits.
  EXPECT_EQ(start.value("dSubOriDate"), QString("2005-03-07 00:00:00.000"));
  // names is true for a column that is present even when its value is null.
  EXPECT_TRUE(start.names("cUser_Id"));
  EXPECT_EQ(start.value("cUser_Id"), std::nullopt);  // empty element: null
  EXPECT_FALSE(start.names("iModiPeri"));

  const auto& year = (*rows)[1];
  EXPECT_EQ(year.accId, "0'1");  // names match in any case; values come back as written
  // " 2005 " is read as 2005 with its spaces dropped, while "9999 or 1=1" is refused as
  // Record_Bad_Value.
  EXPECT_EQ(year.year, 2005);
  // Written as CACC_ID, the column is reported in the whitelist's spelling.
  EXPECT_EQ(year.columns.front().first, "cAcc_Id");
  // The flag "false" comes back as "0". The flag "2" is refused in the first test.
  EXPECT_EQ(year.value("bIsDelete"), QString("0"));
  // Entity references, the numeric reference and the CDATA section are all decoded and joined into
  // one value.
  EXPECT_EQ(year.value("cUser_Id"), QString::fromUtf8("<&>\"'中<x>"));
}

}  // namespace
}  // namespace modora
