/*
 * Holds the suite's fixed subsystem table and the naming rules that map a subsystem code to its
 * stored facts. SuiteSubsystems builds the catalogue once from kSuite, and MakeCatalogue extends
 * it with generated codes. StartParametersOf and MendFlagColumn turn a code into its
 * AccInformation names and its GL_mend column; both trim and upper-case the code first, so ' gl'
 * and 'GL' give the same answer. AccountParameterRows combines those names with
 * LedgerStartDefaults into one parameter list with no two rows sharing a key in any letter case.
 */
#include "store/Catalogue.h"

#include <modora/ado/Error.h>

#include <algorithm>
#include <set>

namespace modora::store {
namespace {

// Both editions are spelled out and written as text to cEntType; only a nullptr editions field
// stands for NULL.
constexpr char kAll[] = "ENT,GRP";

struct Suite {
  const char* code;
  const char* name;
  // A null pointer here becomes a null QString, which WriteUsersAndCatalogue writes as NULL.
  const char* editions;  // nullptr = all editions
};

// Display order: the ledgers, finance, supply chain, manufacturing, human
// resources, then the two that exist in every edition.
constexpr Suite kSuite[] = {
    {"GL", "总账", kAll},           {"GF", "集团总账", "GRP"},      {"AR", "应收", kAll},
    {"AP", "应付", kAll},           {"FA", "固定资产", kAll},       {"WA", "工资管理", kAll},
    {"CA", "成本管理", kAll},       {"PM", "项目管理", kAll},       {"NB", "网上银行", kAll},
    {"FD", "资金管理", kAll},       {"CM", "合同管理", kAll},       {"CR", "合并报表", "GRP"},
    {"GR", "网上报销", "ENT"},      {"PU", "采购管理", kAll},       {"SA", "销售管理", kAll},
    {"ST", "库存管理", kAll},       {"IA", "存货核算", kAll},       {"PP", "采购计划", kAll},
    {"OM", "委外管理", kAll},       {"GS", "GSP质量管理", kAll},    {"QM", "质量管理", kAll},
    {"EX", "出口管理", kAll},       {"PS", "零售管理", kAll},       {"DA", "分销管理", kAll},
    {"SG", "商业智能", kAll},       {"BO", "物料清单", kAll},       {"MO", "生产订单", kAll},
    {"MP", "主生产计划", kAll},     {"MQ", "需求规划", kAll},       {"EC", "工程变更", kAll},
    {"FC", "车间管理", kAll},       {"CP", "产能管理", kAll},       {"HB", "人力资源基础", kAll},
    {"HM", "人事管理", kAll},       {"RT", "招聘管理", kAll},       {"WM", "工时管理", kAll},
    {"TM", "培训管理", kAll},       {"MC", "考勤管理", kAll},       {"HT", "绩效管理", kAll},
    {"PF", "保险福利", kAll},       {"DM", "宿舍管理", kAll},       {"TR", "员工自助", kAll},
    {"AS", "售后服务", nullptr},    {"WH", "仓储管理", nullptr},
};

// sysId differs from code only for GF, which shares GL's cSysID and parameter names.
struct Named {
  const char* code;
  const char* sysId;
  const char* period;
  const char* nature;
  const char* first;
};

// The subsystems whose start parameters have names of their own; every other
// code C uses "d" + C + "PeriodDate", "NatureDate", "FirstDate".
constexpr Named kNamedParameters[] = {
    {"SA", "SA", "dSaleStartDate", "dSANatureDate", "dStartDate"},
    {"PU", "PU", "dPUStartDate", "dPUNatureDate", "dStartDate"},
    {"IA", "IA", "dIAStartDate", "dStartDate", "dIAFirstDate"},
    {"ST", "ST", "dSTStartDate", "dStartDate", "dSTFirstDate"},
    {"AR", "AR", "dARStartDate", "dARNatStartDate", "dARFirstDate"},
    {"AP", "AP", "dAPStartDate", "dAPNatStartDate", "dAPFirstDate"},
    {"FD", "FD", "dFDStartDate", "dFDNatStartDate", "dFDFirstDate"},
    {"PP", "PP", "dPPStartDate", "dPPNatureDate", "dStartDate"},
    {"FA", "FA", "dFAPeriodDate", "dFANatureDate", "dFAFirstDate"},
    {"CA", "CA", "dStartDate", "dCAStartDate", "dCAFirstDate"},
    {"WA", "WA", "dStartDate", "dWAStartDate", "dWAFirstDate"},
    {"GL", "GL", "dGLStartDatePeriod", "dGLStartDate", "dGLFirstDate"},
    {"GF", "GL", "dGLStartDatePeriod", "dGLStartDate", "dGLFirstDate"},
    {"GS", "GS", "dGSPStartDate", "dStartDate", "dGSFirstDate"},
    {"PM", "PM", "dPMStartDatePeriod", "dPMStartDate", "dPMFirstDate"},
    {"WH", "WH", "dWHStartDate", "dStartDate", "dWHFirstDate"},
    {"NB", "NB", "dNBStartDatePeriod", "dNBStartDate", "dNBFirstDate"},
};

// The codes and parameter names are plain ASCII, so Latin-1 conversion keeps them unchanged; the
// display names in kSuite go through fromUtf8 instead.
QString Latin(const char* s) { return QString::fromLatin1(s); }

}  // namespace

// Built on the first call and reused afterwards. The order numbers start at 1 in kSuite order, so
// GL gets 1 and WH, the 44th entry, gets 44.
const std::vector<SubsystemEntry>& SuiteSubsystems() {
  static const std::vector<SubsystemEntry> kEntries = [] {
    std::vector<SubsystemEntry> v;
    int order = 0;
    for (const Suite& s : kSuite)
      v.push_back({Latin(s.code), QString::fromUtf8(s.name), s.editions ? Latin(s.editions) : QString(), ++order});
    return v;
  }();
  return kEntries;
}

std::vector<SubsystemEntry> MakeCatalogue(int count) {
  const std::vector<SubsystemEntry>& suite = SuiteSubsystems();
  // Three first letters (X, Y, Z) times 26 second letters gives 78 extra codes, so a catalogue
  // holds at most 44 + 78 = 122 entries.
  const int extra = 3 * 26;  // XA .. ZZ
  if (count < 0 || count > static_cast<int>(suite.size()) + extra)
    throw ado::Error(ado::Error::kCommandError,
                     QStringLiteral("A catalogue holds 0 to %1 subsystems, not %2.")
                         .arg(static_cast<int>(suite.size()) + extra)
                         .arg(count));
  // Takes the first count suite entries, or all 44 when count is larger.
  std::vector<SubsystemEntry> v(suite.begin(), suite.begin() + std::min<int>(count, static_cast<int>(suite.size())));
  for (int i = 0; static_cast<int>(v.size()) < count; ++i) {
    // i = 0 gives XA, 25 gives XZ, 26 gives YA and 77 gives ZZ. The order continues from the
    // current size, so the first extra code after the full suite gets 45.
    const QString code = QString(QChar(u'X' + i / 26)) + QChar(u'A' + i % 26);
    v.push_back({code, QStringLiteral("扩展子系统") + code, Latin(kAll), static_cast<int>(v.size()) + 1});
  }
  return v;
}

// A code missing from kNamedParameters gets generated names: 'xa' gives cSysID 'XA' with
// 'dXAPeriodDate', 'dXANatureDate' and 'dXAFirstDate'.
StartParameters StartParametersOf(const QString& code) {
  const QString c = code.trimmed().toUpper();
  for (const Named& n : kNamedParameters)
    if (c == QLatin1String(n.code)) return {Latin(n.sysId), Latin(n.period), Latin(n.nature), Latin(n.first)};
  return {c, QLatin1Char('d') + c + QStringLiteral("PeriodDate"), QLatin1Char('d') + c + QStringLiteral("NatureDate"),
          QLatin1Char('d') + c + QStringLiteral("FirstDate")};
}

// The order matters: writeAccountRows emits the GL_mend columns in this order, skipping the ones
// never touched.
const QStringList& MendFlagColumns() {
  static const QStringList kColumns = {
      QStringLiteral("bflag"),    QStringLiteral("bflag_AR"), QStringLiteral("bflag_AP"), QStringLiteral("bflag_FA"),
      QStringLiteral("bflag_WA"), QStringLiteral("bflag_CA"), QStringLiteral("bflag_PM"), QStringLiteral("bflag_NB"),
      QStringLiteral("bflag_PU"), QStringLiteral("bflag_SA"), QStringLiteral("bflag_ST"), QStringLiteral("bflag_IA"),
      QStringLiteral("bflag_PP"), QStringLiteral("bflag_GS"), QStringLiteral("bflag_FD")};
  return kColumns;
}

// 'AR' gives 'bflag_AR', while 'GR' gives an empty string because 'bflag_GR' is not in the list.
QString MendFlagColumn(const QString& code) {
  const QString c = code.trimmed().toUpper();
  if (c == QLatin1String("GL") || c == QLatin1String("GF")) return QStringLiteral("bflag");
  const QString column = QStringLiteral("bflag_") + c;
  return MendFlagColumns().contains(column) ? column : QString();
}

const std::vector<Parameter>& LedgerStartDefaults() {
  static const std::vector<Parameter> kDefaults = {
      {QStringLiteral("GL"), {}, QStringLiteral("bMakShtCtl"), QStringLiteral("True")},
      {QStringLiteral("AA"), {}, QStringLiteral("iXchgRateStl"), QStringLiteral("True")},
      {QStringLiteral("GL"), {}, QStringLiteral("bProofVert"), QStringLiteral("False")},
      {QStringLiteral("GL"), {}, QStringLiteral("bProofSign"), QStringLiteral("False")},
      {QStringLiteral("AA"), {}, QStringLiteral("iCtlStlCust"), QStringLiteral("True")},
      {QStringLiteral("AA"), {}, QStringLiteral("iCtlStlProvid"), QStringLiteral("True")},
      {QStringLiteral("GL"), {}, QStringLiteral("bCusDisplay"), QStringLiteral("True")},
      {QStringLiteral("GL"), {}, QStringLiteral("bSupDisplay"), QStringLiteral("True")},
      {QStringLiteral("GL"), {}, QStringLiteral("bProofSndSprt"), QStringLiteral("False")},
  };
  return kDefaults;
}

// Rows keep their insertion order: catalogue start dates, the supply-chain period dates,
// dGXStartDate, the ledger defaults, then the version and 'bjz' rows. The first row with a key
// wins, and a later row with the same key is dropped together with its value.
std::vector<Parameter> AccountParameterRows(const std::vector<SubsystemEntry>& catalogue, const QString& version) {
  std::vector<Parameter> rows;
  std::set<QString> keys;  // upper-case "SYSID/NAME": the table's key ignores case
  auto add = [&](const QString& sysId, const QString& id, const QString& name, const QString& value) {
    if (keys.insert(sysId.toUpper() + QLatin1Char('/') + name.toUpper()).second)
      rows.push_back({sysId, id, name, value});
  };
  for (const SubsystemEntry& s : catalogue) {
    const StartParameters p = StartParametersOf(s.code);
    // GF maps to GL's names, so in a catalogue holding both, GF's three rows are dropped as
    // duplicates of GL's.
    add(p.sysId, {}, p.periodName, {});
    add(p.sysId, {}, p.natureName, {});
    add(p.sysId, {}, p.firstName, {});
  }
  // The supply-chain start dates the conversion sets, present even in a
  // catalogue that lacks those subsystems.
  for (const char* code : {"PU", "SA", "ST", "AP", "AR"}) {
    const StartParameters p = StartParametersOf(Latin(code));
    add(p.sysId, {}, p.periodName, {});
  }
  add(QStringLiteral("GX"), {}, QStringLiteral("dGXStartDate"), {});
  // The defaults go in with empty values; writeAccountRows fills them only for a GL or GF start.
  for (const Parameter& d : LedgerStartDefaults()) add(d.sysId, {}, d.name, {});
  // The only row here with a non-null cID. The lower-case 'aa' is stored as written, while the
  // duplicate check compares it upper-cased against the earlier 'AA' rows, whose names differ.
  add(QStringLiteral("aa"), QStringLiteral("99"), QStringLiteral("cVersion"), version);
  add(QStringLiteral("hm"), {}, QStringLiteral("bjz"), QStringLiteral("true"));
  return rows;
}

}  // namespace modora::store
