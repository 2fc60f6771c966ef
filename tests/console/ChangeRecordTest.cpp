// The change record of the system table Ua_Account_sub.
#include <gtest/gtest.h>

#include <modora/console/ChangeRecord.h>
#include <modora/console/ConsoleView.h>
#include <modora/entry/Session.h>

#include <QXmlStreamReader>
#include <array>
#include <vector>

#include "support/ConsoleFixture.h"
#include "support/FakeServices.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

// A list of rows of sub-items (1..4) with a selected row; the record only
// reads it.
class TestList : public IListView {
 public:
  using Row = std::array<QString, 5>;  // [0] unused
  // The list starts with one empty row. Column 0 is never read; columns 1 to 4 are the name,
  // period, date and starter.
  std::vector<Row> rows{Row{}};
  int selected = 0;

  int columnCount() const override { return 5; }
  void addColumn(const QString&, const QString&, int) override {}
  int columnWidth(int) const override { return 0; }
  void setColumnWidth(int, int) override {}
  void clear() override {}
  int rowCount() const override { return static_cast<int>(rows.size()); }
  int addRow(const QString&, const QString&) override { return 0; }
  QString rowKey(int) const override { return {}; }
  QString rowText(int) const override { return {}; }
  // Reading any row but the selected one fails the test. A row or column out of range answers an
  // empty string.
  QString subItem(int row, int column) const override {
    EXPECT_EQ(row, selected) << "read a row other than the selected one";
    return row >= 0 && row < rowCount() && column >= 1 && column <= 4 ? rows[row][column]
                                                                      : QString();
  }
  // Any write to the list fails the test, so the record can only read it.
  void setSubItem(int, int, const QString&) override {
    ADD_FAILURE() << "the record changed the list";
  }
  bool checked(int) const override { return true; }
  void setChecked(int, bool) override { ADD_FAILURE() << "the record changed the list"; }
  int foreColor(int, int) const override { return kColorBlack; }
  void setForeColor(int, int, int) override {}
  int selectedRow() const override { return selected; }
  void setSelectedRow(int row) override { selected = row; }
  void setDetailsWithCheckBoxes() override {}
  void setFontName(const QString&) override {}
  int left() const override { return 0; }
  int top() const override { return 0; }
  int rowLeft(int) const override { return 0; }
  int rowTop(int) const override { return 0; }
};

// The elements of a record, each as its name and its children "name=value".
struct Element {
  QString name;
  QStringList children;
  friend bool operator==(const Element&, const Element&) = default;
};
// This lets gtest print an Element in failure messages.
void PrintTo(const Element& e, std::ostream* os) {
  *os << e.name.toStdString() << e.children.join(',').toStdString();
}

// Reads the record as the database service would (it has no root element of
// its own); fails the test when it is not well-formed.
std::vector<Element> Parse(const QString& record) {
  // The record may hold several top-level elements, so it is wrapped in one root before parsing.
  // Only two levels are read, and readElementText decodes entities back to text.
  QXmlStreamReader xml("<r>" + record + "</r>");
  std::vector<Element> out;
  xml.readNextStartElement();  // <r>
  while (xml.readNextStartElement()) {
    Element e{xml.name().toString(), {}};
    while (xml.readNextStartElement()) {
      const QString name = xml.name().toString();
      e.children << name + "=" + xml.readElementText();
    }
    out.push_back(e);
  }
  // A record that is not well-formed fails the test but still returns the elements read so far.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " in " << record.toStdString();
  return out;
}

class Record : public ::testing::Test {
 protected:
  // The constructor body runs after every member, fresh_ included, has been constructed, so the
  // session user set here is the one in effect.
  Record() {
    entry::CurrentSession().gUserId = "demo";
    state_.mAcc_id = "001";
    state_.m_SysID = "AR";
    // The record takes its user from the session ("demo"), not from the list's starter column
    // ("Demo").
    list_.rows[0] = {"", "应收", "2005-03", "2005-03-01", "Demo"};
  }
  QString write(int opt) const {
    // The output starts with stale text, so the checks show that WriteXML replaces it rather than
    // appending.
    QString xml = "left over";
    ChangeRecord(state_).WriteXML(list_, xml, opt);
    return xml;
  }

  test::FreshSession fresh_;
  ConsoleState state_;
  TestList list_;
};

TEST_F(Record, StartOfReceivables) {
  // Option 0 is a start. It writes the 9999 element and then the year element, where iModiPeri is
  // 3 - 1 = 2.
  EXPECT_EQ(write(0),
            "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
            "<dSubSysUsed>2005-03</dSubSysUsed><dSubOriDate>2005-03-01</dSubOriDate>"
            "<cUser_Id>demo</cUser_Id></Ua_Account_sub>"
            "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>2005</iYear><cSub_Id>AR</cSub_Id>"
            "<iModiPeri>2</iModiPeri></Ua_Account_sub>");
}

TEST_F(Record, CancelHasOneElementWithEmptyDatesAndUser) {
  const QString cancel =
      "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
      "<dSubSysUsed></dSubSysUsed><dSubOriDate></dSubOriDate><cUser_Id></cUser_Id>"
      "</Ua_Account_sub>";
  // Options 1, 2 and -1 all give the same single element, with empty dates and user.
  for (const int opt : {1, 2, -1}) EXPECT_EQ(write(opt), cancel) << opt;
  // The same for PU, and without a selected row.
  state_.m_SysID = "PU";
  // With no row selected, the cancel record comes out the same.
  list_.selected = -1;
  EXPECT_EQ(Parse(write(1)),
            (std::vector<Element>{{"Ua_Account_sub",
                                   {"cAcc_Id=001", "iYear=9999", "cSub_Id=PU",
                                    "dSubSysUsed=", "dSubOriDate=", "cUser_Id="}}}));
}

// Only the exact code PU skips the year element; pu and Pu still get it.
TEST_F(Record, StartYearRowUnlessTheCodeIsExactlyPU) {
  struct Case {
    QString code;
    QString period;
    std::vector<Element> want;  // after the "9999" row
  };
  const auto startYear = [](const QString& code, const QString& year, const QString& modiPeri) {
    return Element{"Ua_Account_sub",
                   {"cAcc_Id=001", "iYear=" + year, "cSub_Id=" + code, "iModiPeri=" + modiPeri}};
  };
  // iModiPeri is the month minus one, without padding: 2006-01 gives 0, 2005-12 gives 11 and
  // 2005-10 gives 9.
  const std::vector<Case> cases{
      {"PU", "2005-03", {}},
      {"pu", "2005-03", {startYear("pu", "2005", "2")}},
      {"Pu", "2005-03", {startYear("Pu", "2005", "2")}},
      {"GL", "2006-01", {startYear("GL", "2006", "0")}},   // January: no month before
      {"SA", "2005-12", {startYear("SA", "2005", "11")}},  // no leading zeros, two digits
      {"IA", "2005-10", {startYear("IA", "2005", "9")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString() + " " + c.period.toStdString());
    state_.m_SysID = c.code;
    list_.rows[0][2] = c.period;
    std::vector<Element> want{
        {"Ua_Account_sub",
         {"cAcc_Id=001", "iYear=9999", "cSub_Id=" + c.code, "dSubSysUsed=" + c.period,
          "dSubOriDate=2005-03-01", "cUser_Id=demo"}}};
    // Any expected year element follows the 9999 element.
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(Parse(write(0)), want);
  }
}

TEST_F(Record, ReadsTheSelectedRow) {
  list_.rows = {{"", "总账", "2005-01", "2005-01-01", "admin"},
                {"", "应收", "2007-06", "2007-05-28", "Demo"},
                {"", "应付", "2005-03", "2005-03-01", "Demo"}};
  // Row 1 is selected, so its period 2007-06 gives iYear 2007 and iModiPeri 6 - 1 = 5.
  list_.selected = 1;
  const std::vector<Element> got = Parse(write(0));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].children.contains("dSubSysUsed=2007-06"));
  EXPECT_TRUE(got[0].children.contains("dSubOriDate=2007-05-28"));
  // Children keep the record's order: cAcc_Id, iYear, cSub_Id, then iModiPeri.
  EXPECT_EQ(got[1].children.value(1), "iYear=2007");
  EXPECT_EQ(got[1].children.value(3), "iModiPeri=5");
}

TEST_F(Record, MarkupInAValueStaysText) {
  entry::CurrentSession().gUserId = "a<b>&c";
  state_.mAcc_id = "0<1";
  const QString xml = write(0);
  // The raw text escapes the markup, and Parse decodes it back to the original values.
  EXPECT_TRUE(xml.contains("<cUser_Id>a&lt;b&gt;&amp;c</cUser_Id>")) << xml.toStdString();
  const std::vector<Element> got = Parse(xml);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].children,
            (QStringList{"cAcc_Id=0<1", "iYear=9999", "cSub_Id=AR", "dSubSysUsed=2005-03",
                         "dSubOriDate=2005-03-01", "cUser_Id=a<b>&c"}));
  EXPECT_EQ(got[1].children.value(0), "cAcc_Id=0<1");
}

TEST_F(Record, PeriodThatIsNoDateLeavesYearAndMonthEmpty) {
  // An empty period still writes both elements; the year element then has an empty iYear and
  // iModiPeri.
  list_.rows[0][2] = "";
  EXPECT_EQ(Parse(write(0)),
            (std::vector<Element>{
                {"Ua_Account_sub",
                 {"cAcc_Id=001", "iYear=9999", "cSub_Id=AR",
                  "dSubSysUsed=", "dSubOriDate=2005-03-01", "cUser_Id=demo"}},
                {"Ua_Account_sub", {"cAcc_Id=001", "iYear=", "cSub_Id=AR", "iModiPeri="}}}));
}

TEST_F(Record, OlderBuildRecordsOnlyTheStartPeriod) {
  // The older build writes only dSubSysUsed in the 9999 element and keeps the year element. PU
  // still gets no year element, and a cancel matches the other build.
  entry::CurrentSession().build = entry::Build::Older;
  EXPECT_EQ(write(0),
            "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>AR</cSub_Id>"
            "<dSubSysUsed>2005-03</dSubSysUsed></Ua_Account_sub>"
            "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>2005</iYear><cSub_Id>AR</cSub_Id>"
            "<iModiPeri>2</iModiPeri></Ua_Account_sub>");
  state_.m_SysID = "PU";
  EXPECT_EQ(
      Parse(write(0)),
      (std::vector<Element>{
          {"Ua_Account_sub", {"cAcc_Id=001", "iYear=9999", "cSub_Id=PU", "dSubSysUsed=2005-03"}}}));
  EXPECT_EQ(write(1),
            "<Ua_Account_sub><cAcc_Id>001</cAcc_Id><iYear>9999</iYear><cSub_Id>PU</cSub_Id>"
            "<dSubSysUsed></dSubSysUsed><dSubOriDate></dSubOriDate><cUser_Id></cUser_Id>"
            "</Ua_Account_sub>");
}

// The older build's first day of a period, as "YYYY-MM".
TEST(GetP, FirstDayOfThePeriodOfYearAndMonth) {
  // Set 001 has periods 1 and 3 in 2005. Period 7 belongs only to set 002.
  test::ConsoleFixture f({"KLDATA_001_2005"}, entry::Build::Older);
  f.addPeriod("001", 2005, 1, "2005-01-01", "2005-01-25");
  f.addPeriod("001", 2005, 3, "2005-02-26", "2005-03-25");
  f.addPeriod("002", 2005, 7, "2005-06-26", "2005-07-25");
  f.services.log.clear();
  FrmSysStart& form = f.form();

  // Period 3 begins 2005-02-26, so the answer is its year and month, 2005-02.
  EXPECT_EQ(form.getP("2005-3"), "2005-02");
  EXPECT_EQ(f.services.log.matching("Sql(").value(0),
            "Sql(Select dBegin  from klsystem..UA_period where cAcc_Id='001' and iYear=2005 and "
            "iID=3)");
  EXPECT_EQ(form.getP("2005-03"), "2005-02");
  EXPECT_EQ(form.getP("2005-1"), "2005-01");
  // Period 7 exists only for set 002, so set 001 gets an empty answer.
  EXPECT_EQ(form.getP("2005-07"), "");  // another account set's period
  EXPECT_EQ(form.getP("2006-1"), "");

  // Nothing is sent for a text that is no year and month.
  f.services.log.clear();
  // Anything other than a year, a dash and a one- or two-digit month answers empty before any
  // query is sent, including a trailing newline.
  for (const char* bad :
       {"", "2005", "2005-", "2005-03-01", "05-3", "2005/3", "2005-3 or 1=1", "2005-3\n"}) {
    EXPECT_EQ(form.getP(bad), "") << bad;
  }
  EXPECT_TRUE(f.services.log.matching("Sql(").isEmpty());

  // The account set stays inside its quotes.
  form.mAcc_id = "0'1";
  EXPECT_EQ(form.getP("2005-3"), "");
  EXPECT_EQ(f.services.log.matching("Sql(").value(0),
            "Sql(Select dBegin  from klsystem..UA_period where cAcc_Id='0''1' and iYear=2005 and "
            "iID=3)");
}

}  // namespace
}  // namespace modora::console
