/*
 * Loads the message catalogue for each language and checks it against the suite's key list. Every
 * suite key must have a text whose placeholders are exactly {0} to {n-1}, no other suite-prefixed
 * keys may exist, and every remaining key must carry the host prefix. Lookups are exact, and an
 * unknown key comes back as itself. QTranslator reads the compiled .qm resources to confirm they
 * agree key by key. Chinese texts and filled messages are compared to exact strings, English texts
 * are scanned for CJK characters, and ParseLanguage is checked on accepted and refused names.
 */
#include <gtest/gtest.h>

#include <modora/entry/MessageCatalogue.h>

#include <QRegularExpression>
#include <QTranslator>
#include <ostream>
#include <set>

#include "support/QtPrinters.h"

using modora::entry::kHostKeyPrefix;
using modora::entry::kSuiteKeyPrefix;
using modora::entry::MessageCatalogue;
using modora::entry::ParseLanguage;
using Language = MessageCatalogue::Language;

namespace modora::entry {
// Lets googletest print a Language by name in failure messages; any value other than Chinese
// prints as English.
void PrintTo(MessageCatalogue::Language language, std::ostream* os) {
  *os << (language == MessageCatalogue::Language::Chinese ? "Chinese" : "English");
}
}  // namespace modora::entry

namespace {

// Builds a full catalogue key by putting the suite prefix before the bare name.
QString Key(const char* name) { return kSuiteKeyPrefix + QString::fromUtf8(name); }

// Every key of the suite the component shows, with its number of parameters.
struct KeySpec {
  // The bare key name exactly as the catalogue stores it, including its spelling and any trailing
  // blank.
  const char* name;
  // How many arguments the text takes: its placeholders must be exactly {0} through {params-1}, so
  // Login_Off(Param4) with 5 expects {0} to {4}.
  int params;
};
// The catalogue's suite keys must equal this list, so adding or removing a suite message means
// changing it here too.
const KeySpec kSuiteKeys[] = {
    // Captions, headings and toolbar texts.
    {"Information", 0}, {"SytemStart", 0}, {"Account_Start_Date", 0}, {"SystemCode", 0},
    {"SystemName", 0}, {"Start_Account_Date", 0}, {"Start_Native_Date", 0}, {"Starter", 0},
    {"Save", 0}, {"Refresh", 0}, {"Exit", 0}, {"Help", 0}, {"Select_Account", 0},
    {"Sequence_Number", 0}, {"Account_Code", 0}, {"Account_Name", 0}, {"StartYear", 0},
    {"StartMonth", 0}, {"Edition", 0}, {"Confirm", 0}, {"Cancel", 0},
    // Plain messages.
    {"No_Login_Object", 0}, {"AdminAuth", 0}, {"Dynamic_Lib_of_ConnectDB", 0},
    {"DBConnectionFail_and_CheckDBConnect", 0}, {"Not_Find_ARModule", 0}, {"No_Account_Info", 0},
    {"Not_Get_Account_Start_Info", 0}, {"Judge_Inputed_Data", 0}, {"NetError_ConnectionFail", 0},
    {"System_Started_and_Cannot_Clear", 0}, {"Code_Not_Existed", 0},
    {"Database_Not_Existed_and_Choose_Start_Date_Again", 0}, {"Maximum_Settled_Month_Error", 0},
    {"Not_Enough_Restraint_Condition ", 0}, {"Not_Enough_Restraint_Condition_and_Check_Receipt", 0},
    {"Not_Get_Corresponding_Account_Start_Year_and_Month", 0}, {"Confirm_to_Start_System", 0},
    {"Confirm_to_Login_off", 0}, {"Confirm_to_Modify_StartInfo", 0}, {"Select_Start_Account_Date", 0},
    {"Choose_Starting", 0}, {"System_Started_and_Cannot_Modify", 0},
    {"SystemStart_Date_Greater_Account_Date", 0}, {"SystemStart_Year_Greater_Account_Year", 0},
    {"Judge_Group_Edition_Account", 0},
    // Formatted messages.
    {"Starting_Account_YearMonth(Param3)", 4}, {"Must_Start_Firstly(Param0)", 1},
    {"Start_and_Integrated_Use(Param2)", 3}, {"Start_and_Integrated_Use(Param3)", 4},
    {"Start_and_Integrated_Use(Param4)", 5}, {"Starting_Month_Greater_Equal(Param1)", 2},
    {"Starting_Month_Less_Equal(Param1)", 2}, {"Starting_Year_Greater_Equal(Param1)", 2},
    {"Starting_Year_Greater(Param2)", 3}, {"Starting_Month_Greater_Equal_UnSettle_Accounts(Param2)", 3},
    {"ReSelect_StartYear", 2}, {"Group_Edition_Account_and_Cannot_Start", 2},
    {"Enterprise_Edition_Account_and_Cannot_Start", 2}, {"Started_and_Cannot_Restart", 2},
    {"DB_Not_Ready_and_Cannot_Start", 1}, {"Settled_and_Cannot_Start", 3},
    {"Not_Enough_Restraint_Condition2", 1}, {"Start_and_Must_Select_Date(Param1)", 2},
    {"Modify_and_Must_Select_Date(Param1)", 2}, {"Login_Off(Param3)", 4}, {"Login_Off(Param4)", 5},
    // The component's own: a right the login lacks.
    {"No_Tempdb_Right(Param0)", 1}, {"Permission_Denied(Param1)", 2},
};

// The numbers n of the placeholders {n} in a text.
std::set<int> Placeholders(const QString& text) {
  // Only the set of numbers matters: a placeholder used twice counts once, and {00} counts as 0.
  static const QRegularExpression kPlaceholder(QStringLiteral("\\{(\\d+)\\}"));
  std::set<int> found;
  for (const auto& m : kPlaceholder.globalMatch(text)) found.insert(m.captured(1).toInt());
  return found;
}

class CatalogueTest : public ::testing::TestWithParam<Language> {
 protected:
  // Each parameterised test gets its own catalogue, loaded for the language of that instantiation.
  const MessageCatalogue catalogue_ = MessageCatalogue::load(GetParam());
};

// Names the two instantiations Chinese and English, so the test names show the language.
std::string LanguageName(const ::testing::TestParamInfo<Language>& info) {
  return info.param == Language::Chinese ? "Chinese" : "English";
}

}  // namespace

// A lookup that finds nothing returns the key itself, so a text equal to its key means the key is
// missing. The expected list is sorted but the gathered keys are not. So keys() must yield the
// suite keys in that sorted order, without duplicates, for the final comparison to pass.
TEST_P(CatalogueTest, HoldsExactlyTheSuiteKeysEachWithItsParameters) {
  EXPECT_EQ(catalogue_.language(), GetParam());
  QStringList expected;
  for (const KeySpec& k : kSuiteKeys) {
    const QString key = Key(k.name);
    expected << key;
    const QString text = catalogue_.text(key);
    EXPECT_FALSE(text.isEmpty()) << k.name;
    EXPECT_NE(text, key) << "no text for [" << k.name << "]";
    std::set<int> params;
    for (int i = 0; i < k.params; ++i) params.insert(i);
    EXPECT_EQ(Placeholders(text), params) << k.name << ": " << text.toStdString();
  }
  expected.sort();

  QStringList suiteKeys;
  for (const QString& key : catalogue_.keys()) {
    if (key.startsWith(kSuiteKeyPrefix))
      suiteKeys << key;
    else
      EXPECT_TRUE(key.startsWith(kHostKeyPrefix)) << key.toStdString();
  }
  EXPECT_EQ(suiteKeys, expected);
}

// Only the key with the trailing blank exists. Variants that differ by a blank, letter case,
// spelling or parameter suffix are unknown and come back unchanged, as do an empty key and a plain
// Chinese text.
TEST_P(CatalogueTest, KeysAreMatchedExactly) {
  // The key with the trailing blank is known; without it, it is another key.
  const QString withBlank = Key("Not_Enough_Restraint_Condition ");
  const QString withoutBlank = Key("Not_Enough_Restraint_Condition");
  ASSERT_NE(catalogue_.text(withBlank), withBlank);
  for (const QString& unknown :
       {withoutBlank, Key("SytemStart "), Key("sytemstart"), Key("SystemStart"),
        Key("Must_Start_Firstly"), Key("Must_Start_Firstly(param0)"), QString(), QStringLiteral("提示信息")})
    EXPECT_EQ(catalogue_.text(unknown), unknown) << unknown.toStdString();
  // format of an unknown key returns the key itself and ignores the arguments.
  EXPECT_EQ(catalogue_.format(withoutBlank, {QStringLiteral("x")}), withoutBlank);
}

// Qt's own translator agrees with the catalogue on every key of the compiled
// file, so ids with blanks and parentheses came through lrelease unchanged.
TEST_P(CatalogueTest, AgreesWithQtTranslatorOnEveryKey) {
  // Loads the compiled translations from Qt resources and asks for each suite key with an empty
  // context. A difference shows a key whose id was altered on its way into the compiled file.
  QTranslator translator;
  ASSERT_TRUE(translator.load(GetParam() == Language::Chinese ? QStringLiteral(":/modora/i18n/modora_zh_CN.qm")
                                                              : QStringLiteral(":/modora/i18n/modora_en.qm")));
  for (const KeySpec& k : kSuiteKeys) {
    const QByteArray id = Key(k.name).toUtf8();
    EXPECT_EQ(translator.translate("", id.constData()), catalogue_.text(Key(k.name))) << k.name;
  }
  // QTranslator answers an unknown id with an empty string, so the key without its trailing blank
  // must be absent from the compiled file as well.
  EXPECT_TRUE(translator.translate("", Key("Not_Enough_Restraint_Condition").toUtf8().constData()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CatalogueTest,
                         ::testing::Values(Language::Chinese, Language::English), LanguageName);

// A fixed sample of Chinese texts, compared character for character, punctuation included.
TEST(ChineseCatalogue, GivenTextsAreExact) {
  const struct {
    const char* name;
    const char* text;
  } kCases[] = {
      {"Information", "提示信息"},
      {"SytemStart", "系统启用"},
      {"Account_Start_Date", "账套启用日期"},
      {"SystemCode", "系统编码"},
      {"SystemName", "系统名称"},
      {"Start_Account_Date", "启用会计期间"},
      {"Start_Native_Date", "启用自然日期"},
      {"Starter", "启用人"},
      {"Save", "保存"},
      {"Refresh", "刷新"},
      {"Exit", "退出"},
      {"Help", "帮助"},
      {"Select_Account", "选择账套"},
      {"Sequence_Number", "序号"},
      {"Account_Code", "账套编码"},
      {"Account_Name", "账套名称"},
      {"StartYear", "创建年"},
      {"StartMonth", "启用月"},
      {"Confirm", "确定"},
      {"Cancel", "取消"},
      {"No_Login_Object", "没有传入Login对象！"},
      {"No_Account_Info", "没有账套信息"},
      {"Not_Get_Account_Start_Info", "无法获取账套启用信息"},
      {"Judge_Inputed_Data", "判断系统是否录入数据时出错！"},
      {"System_Started_and_Cannot_Clear", "系统已经启用并且录入数据，不允许清除！"},
      {"Code_Not_Existed", "编码不存在！"},
      {"Database_Not_Existed_and_Choose_Start_Date_Again", "选择的启用日期对应的年度库不存在，请重新选择启用日期！"},
      {"Not_Enough_Restraint_Condition ", "不满足系统启用的约束条件！"},
      {"Not_Get_Corresponding_Account_Start_Year_and_Month", "无法找到对应的会计启用年和月！"},
      {"Confirm_to_Start_System", "确实要启用当前系统吗？"},
      {"Confirm_to_Login_off", "确实要注销当前系统吗？"},
      {"Confirm_to_Modify_StartInfo", "确实要修改当前系统的启用信息吗？"},
      {"Select_Start_Account_Date", "请选择启用会计期间！"},
      {"Choose_Starting", "请选中启用！"},
      {"System_Started_and_Cannot_Modify", "系统已经启用并且录入数据不允许修改！"},
      {"SystemStart_Date_Greater_Account_Date", "系统启用会计期间必须大于等于账套启用会计期间！"},
  };
  const MessageCatalogue zh = MessageCatalogue::load(Language::Chinese);
  for (const auto& c : kCases) EXPECT_EQ(zh.text(Key(c.name)), QString::fromUtf8(c.text)) << c.name;
}

// Each filled Chinese text equals the concatenation the suite composes; the
// expected texts below are that concatenation, piece by piece.
TEST(ChineseCatalogue, FormattedTextsEqualTheSuiteConcatenation) {
  // Adjacent string literals are joined by the compiler, so each expected text is its pieces
  // written out in order. The leading blank of Must_Start_Firstly and the trailing blank of
  // ReSelect_StartYear are part of the text.
  const struct {
    const char* name;
    QStringList args;
    const char* expected;
  } kCases[] = {
      {"Starting_Account_YearMonth(Param3)", {"001", "演示账套", "2005", "3"},
       "[" "001" "]" "演示账套" " 账套启用会计期间 " "2005" " 年" "3" " 月"},
      {"Must_Start_Firstly(Param0)", {"总账"}, " 必须先启用" "总账" "！"},
      {"Start_and_Integrated_Use(Param2)", {"库存管理", "质量管理", "库存管理"},
       "必须启用" "库存管理" "，" "质量管理" "必须与" "库存管理" "集成使用！"},
      {"Start_and_Integrated_Use(Param3)", {"库存管理", "采购计划", "库存管理", "采购管理"},
       "必须启用" "库存管理" "，" "采购计划" "必须与" "库存管理" "、" "采购管理" "集成使用！"},
      {"Start_and_Integrated_Use(Param4)", {"库存管理", "采购管理", "采购计划", "库存管理", "采购管理"},
       "必须先启用" "库存管理" "和" "采购管理" "，" "采购计划" "必须与" "库存管理" "、" "采购管理" "集成使用！"},
      {"Starting_Month_Greater_Equal(Param1)", {"存货核算", "采购管理"},
       "存货核算" "的启用月必须大于等于" "采购管理" "的启用月！"},
      {"Starting_Month_Less_Equal(Param1)", {"采购管理", "采购计划"},
       "采购管理" "的启用月必须小于等于" "采购计划" "的启用月！"},
      {"Starting_Year_Greater_Equal(Param1)", {"应收款管理", "总账"},
       "应收款管理" "的启用年必须大于等于" "总账" "的启用年！"},
      {"Starting_Year_Greater(Param2)", {"应收款管理", "总账", "2005"},
       "应收款管理" "的启用年必须大于" "总账" "的启用年" ":" "2005" "年！"},
      {"Starting_Month_Greater_Equal_UnSettle_Accounts(Param2)", {"销售管理", "采购管理", "5"},
       "销售管理" "的启用月必须大于等于" "采购管理" "的未结账月" ":" "5" "月！"},
      {"ReSelect_StartYear", {"总账", "应收款管理"},
       "总账" "在当前所选的年度里已经结帐，" "应收款管理" "无法在当年启动，请重新选择启用年！ "},
  };
  const MessageCatalogue zh = MessageCatalogue::load(Language::Chinese);
  for (const auto& c : kCases) EXPECT_EQ(zh.format(Key(c.name), c.args), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ChineseCatalogue, ParametersAreFilledInOnePass) {
  // A subsystem name that looks like a placeholder is shown as it is.
  const MessageCatalogue zh = MessageCatalogue::load(Language::Chinese);
  // The first argument looks like a placeholder but stays as written. The surplus third argument
  // is ignored because the text has no {2}.
  EXPECT_EQ(zh.format(Key("Starting_Month_Greater_Equal(Param1)"), {"{1}", "总账", "多余"}),
            QString::fromUtf8("{1}" "的启用月必须大于等于" "总账" "的启用月！"));
  // Too few arguments leave the rest of the placeholders as written.
  EXPECT_EQ(zh.format(Key("Must_Start_Firstly(Param0)"), {}), QString::fromUtf8(" 必须先启用{0}！"));
}

// Every UTF-16 unit of every English text is checked against three blocks: CJK symbols and
// punctuation, the main CJK ideograph block, and the half-width and full-width forms. The inner
// loop stops at the first hit, so each key fails at most once.
TEST(EnglishCatalogue, HasNoChineseLeftOver) {
  const MessageCatalogue en = MessageCatalogue::load(Language::English);
  for (const QString& key : en.keys()) {
    for (const QChar c : en.text(key)) {
      const char16_t u = c.unicode();
      const bool cjk = (u >= 0x3000 && u <= 0x303f) || (u >= 0x4e00 && u <= 0x9fff) || (u >= 0xff00 && u <= 0xffef);
      EXPECT_FALSE(cjk) << key.toStdString() << ": " << en.text(key).toStdString();
      if (cjk) break;
    }
  }
}

// Names match regardless of case, but surrounding blanks are not trimmed. zh and CN are accepted
// while zh_TW is refused, and std::nullopt means the name is not recognised.
TEST(ParseLanguage, KnownNamesInAnyCase) {
  const struct {
    const char* name;
    std::optional<Language> expected;
  } kCases[] = {
      {"zh_CN", Language::Chinese}, {"ZH_cn", Language::Chinese}, {"zh", Language::Chinese},
      {"CN", Language::Chinese},    {"en", Language::English},    {"EN_us", Language::English},
      {"en_US", Language::English}, {"", std::nullopt},           {"fr", std::nullopt},
      {" zh", std::nullopt},        {"zh_TW", std::nullopt},      {"english", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseLanguage(QString::fromUtf8(c.name)), c.expected) << c.name;
}
