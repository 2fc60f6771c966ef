// The cancel rules on small stores: the first started blocker refuses with its
// one message (three names through ShowFmtMsg mode 1, five names listed), the
// ledger named by edition, codes without a row, and the older build's rule.
#include <gtest/gtest.h>

#include <modora/console/CancelRules.h>

#include "RuleStore.h"
#include "support/QtPrinters.h"

namespace modora::console {
namespace {

using test::RuleStore;

// `started` lists the codes started before the check. `group` sets mCompanyVer, which decides
// whether the ledger is named GL or GF.
struct CancelCase {
  const char* name;
  QString code;
  QStringList started;
  bool allowed;
  QString key;         // "Login_Off(Param3)" / "Login_Off(Param4)"; empty: no message
  QStringList values;  // the values GetResFormatString received
  bool group = false;
};

// In the cases below, k3 is formatted with four bracketed codes and k4 with five.
const QString k3 = "Login_Off(Param3)";
const QString k4 = "Login_Off(Param4)";

TEST(CancelRules, FirstStartedBlockerRefuses) {
  // When several blockers are started, the one checked first is reported; for example, ST names PP
  // before GS. A lower-case code matches no rule and is allowed.
  const CancelCase cases[] = {
      {"PU blocked by PP", "PU", {"PP"}, false, k4, {"[PP]", "[ST]", "[PU]", "[PU]", "[PP]"}},
      {"PU with only ST started", "PU", {"ST"}, true, {}, {}},
      {"ST reports PP before GS",
       "ST",
       {"GS", "PP"},
       false,
       k4,
       {"[PP]", "[ST]", "[PU]", "[ST]", "[PP]"}},
      {"ST blocked by GS", "ST", {"GS", "QM"}, false, k3, {"[GS]", "[ST]", "[ST]", "[GS]"}},
      {"ST blocked by QM", "ST", {"QM", "OM"}, false, k3, {"[QM]", "[ST]", "[ST]", "[QM]"}},
      {"ST blocked by OM", "ST", {"OM"}, false, k4, {"[OM]", "[ST]", "[IA]", "[ST]", "[OM]"}},
      {"GL in a group-edition set names GF",
       "GL",
       {"NB"},
       false,
       k3,
       {"[NB]", "[GF]", "[GF]", "[NB]"},
       true},
      {"GL in an enterprise set", "GL", {"NB"}, false, k3, {"[NB]", "[GL]", "[GL]", "[NB]"}},
      {"GF in an enterprise set names GL",
       "GF",
       {"NB"},
       false,
       k3,
       {"[NB]", "[GL]", "[GL]", "[NB]"}},
      {"GL without NB", "GL", {"GF", "PP"}, true, {}, {}},
      {"HM reports TM before TR", "HM", {"TR", "TM"}, false, k3, {"[TM]", "[HM]", "[HM]", "[TM]"}},
      {"HM blocked by its last blocker", "HM", {"TR"}, false, k3, {"[TR]", "[HM]", "[HM]", "[TR]"}},
      {"IA blocked by OM", "IA", {"OM"}, false, k4, {"[OM]", "[ST]", "[IA]", "[IA]", "[OM]"}},
      {"BO blocked by EC", "BO", {"EC"}, false, k3, {"[EC]", "[BO]", "[BO]", "[EC]"}},
      {"MO blocked by CP", "MO", {"CP"}, false, k3, {"[CP]", "[MO]", "[MO]", "[CP]"}},
      {"HB blocked by HM", "HB", {"HM"}, false, k3, {"[HM]", "[HB]", "[HB]", "[HM]"}},
      {"AR has no row", "AR", {"GL", "SA", "PP", "OM"}, true, {}, {}},
      {"codes are compared exactly", "st", {"PP"}, true, {}, {}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    RuleStore f;
    // Each case gets a fresh store, so the blockers started in one case never reach the next.
    for (const QString& code : c.started) f.start("001", code, "2005-01-01");
    f.form().mCompanyVer = c.group;
    f.services.log.clear();

    // `allowed` starts opposite to the expected answer, so the case fails unless the call writes
    // it.
    bool allowed = !c.allowed;
    f.form().cancelRules().IsCancelValidate(c.code, allowed);
    EXPECT_EQ(allowed, c.allowed);
    if (c.key.isEmpty()) {
      EXPECT_TRUE(f.shownMessages().isEmpty());
      continue;
    }
    // Exactly one message is shown: the rule's key with the resource prefix.
    EXPECT_EQ(f.shownMessages(), QStringList{"Ledra.AA.SysStart." + c.key});
    // The same key is formatted exactly once, with the expected codes in order.
    ASSERT_EQ(f.formatted().size(), 1u);
    EXPECT_EQ(f.formatted()[0].first, c.key);
    EXPECT_EQ(f.formatted()[0].second, c.values);
  }
}

TEST(CancelRules, ABlockerThatCannotBeReadRefuses) {
  RuleStore f;
  // When a blocker's state cannot be read, the cancel is refused and the service error is shown.
  f.services.srvCommon->openXError = "connection lost";
  bool allowed = true;
  f.form().cancelRules().IsCancelValidate("ST", allowed);
  EXPECT_FALSE(allowed);
  EXPECT_EQ(f.shownMessages(), QStringList{"connection lost"});
}

TEST(CancelRules, AnUnexpectedFaultRefuses) {
  RuleStore f;
  // An exception from the service also refuses the cancel.
  f.services.srvCommon->failOn("OpenX");  // the service itself throws
  bool allowed = true;
  f.form().cancelRules().IsCancelValidate("PU", allowed);
  EXPECT_FALSE(allowed);
}

// In the older build, only GX is guarded, by IA. ST with PP and IA started is allowed there.
TEST(CancelRules, OlderBuildOnlyGuardsTheSupplyChainGroup) {
  const QString refusal =
      "[购销存]已经启用，其必须与[核算]集成使用，如果确实要注销购销存管理，请先注销[核算]！";
  struct Case {
    const char* name;
    QString code;
    QStringList started;
    bool allowed;
  } const cases[] = {
      {"GX while IA is started", "GX", {"IA"}, false},
      {"GX without IA", "GX", {"PP", "ST"}, true},
      {"ST while PP is started", "ST", {"PP", "IA"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuleStore f(entry::Build::Older);
    for (const QString& code : c.started) f.start("001", code, "2005-01-01");
    f.services.log.clear();
    bool allowed = !c.allowed;
    f.form().cancelRules().IsCancelValidate(c.code, allowed);
    EXPECT_EQ(allowed, c.allowed);
    // Only a refused case shows a message, and it is the fixed text above.
    EXPECT_EQ(f.shownMessages(), c.allowed ? QStringList{} : QStringList{refusal});
  }
}

}  // namespace
}  // namespace modora::console
