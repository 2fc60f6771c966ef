// The cancel rules: a table of code -> blockers, each blocker with the form of
// its refusal. The first blocker found started refuses the cancel with one
// message naming it; a code without a row may always be cancelled.
//
// Three-name refusals go through ShowFmtMsg mode 1, which lists (blocker,
// cancelled, cancelled, blocker); five-name refusals list their five names in
// gMsgArgs themselves. A blocker whose start row cannot be read refuses too
// (the failed read has been shown): nothing is cancelled on a guess.
#include <modora/console/CancelRules.h>

#include <modora/console/CalendarQueries.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>

#include <optional>
#include <vector>

#include "console/Db.h"
#include "console/Messages.h"

namespace modora::console {

namespace {

constexpr char kSelf[] = "@C";    // the code being cancelled
constexpr char kLedger[] = "@G";  // GF in a group-edition account set, else GL

enum class Form {
  Three,  // "Login_Off(Param3)": names = (blocker, partner), shown through ShowFmtMsg mode 1
  Five,   // "Login_Off(Param4)": names = the five values in order
};

struct Blocker {
  const char* code;
  Form form;
  std::vector<const char*> names;
};

struct CancelRule {
  std::vector<const char*> codes;
  std::vector<Blocker> blockers;
};

Blocker Three(const char* blocker, const char* partner = kSelf) {
  return {blocker, Form::Three, {blocker, partner}};
}

const std::vector<CancelRule>& Rules() {
  static const std::vector<CancelRule> kRules = {
      {{"PU"}, {{"PP", Form::Five, {"PP", "ST", "PU", "PU", "PP"}}}},
      {{"ST"},
       {{"PP", Form::Five, {"PP", "ST", "PU", "ST", "PP"}},
        Three("GS"),
        Three("QM"),
        {"OM", Form::Five, {"OM", "ST", "IA", "ST", "OM"}}}},
      {{"GL", "GF"}, {Three("NB", kLedger)}},
      {{"HM"},
       {Three("TM"), Three("RT"), Three("WM"), Three("MC"), Three("HT"), Three("PF"), Three("DM"),
        Three("TR")}},
      {{"IA"}, {{"OM", Form::Five, {"OM", "ST", "IA", "IA", "OM"}}}},
      {{"BO"}, {Three("MO"), Three("MP"), Three("MQ"), Three("EC")}},
      {{"MO"}, {Three("FC"), Three("CP")}},
      {{"HB"}, {Three("HM")}},
  };
  return kRules;
}

const CancelRule* FindRule(const QString& code) {
  for (const CancelRule& rule : Rules())
    for (const char* c : rule.codes)
      if (code == QLatin1String(c)) return &rule;
  return nullptr;
}

// Older build: the supply-chain group cannot go while inventory accounting is started.
const QString kOlderGroup = QStringLiteral("GX");
const QString kOlderGroupBlocker = QStringLiteral("IA");
const QString kOlderGroupRefusal = QStringLiteral(
    "[购销存]已经启用，其必须与[核算]集成使用，如果确实要注销购销存管理，请先注销[核算]！");

// Whether a subsystem is started; nullopt when its start row could not be read.
std::optional<bool> Started(CalendarQueries& q, const QString& code) {
  QString startDate, starter, natureDate;
  int errorCode = 0;
  const bool started = q.GetSubStartInfo(code, startDate, starter, natureDate, errorCode);
  if (!started && errorCode != 0) return std::nullopt;
  return started;
}

}  // namespace

void CancelRules::IsCancelValidate(const QString& code, bool& allowed) {
  allowed = false;
  try {
    if (db::Older()) {
      if (code != kOlderGroup) {
        allowed = true;
        return;
      }
      const auto blocked = Started(q_, kOlderGroupBlocker);
      if (!blocked) return;
      if (*blocked) {
        entry::ShowMsg(kOlderGroupRefusal);
        return;
      }
      allowed = true;
      return;
    }

    const CancelRule* rule = FindRule(code);
    if (rule == nullptr) {
      allowed = true;
      return;
    }
    const auto name = [&](const char* token) {
      const QLatin1String t(token);
      if (t == QLatin1String(kSelf)) return q_.SubIDToName(code);
      if (t == QLatin1String(kLedger))
        return q_.SubIDToName(s_.mCompanyVer ? QStringLiteral("GF") : QStringLiteral("GL"));
      return q_.SubIDToName(QString::fromLatin1(token));
    };
    for (const Blocker& b : rule->blockers) {
      const auto started = Started(q_, QString::fromLatin1(b.code));
      if (!started) return;
      if (!*started) continue;
      if (b.form == Form::Three) {
        QString blocker = name(b.names[0]);
        QString cancelled = name(b.names[1]);
        entry::ShowFmtMsg(1, msg::Key("Login_Off(Param3)"), blocker, cancelled);
      } else {
        QStringList names;
        for (const char* token : b.names) names << name(token);
        QStringList& args = entry::CurrentSession().gMsgArgs;
        args = names;
        entry::ShowMsg(entry::GetResFormatString(msg::Key("Login_Off(Param4)"), args));
      }
      return;
    }
    allowed = true;
  } catch (...) {
    allowed = false;
  }
}

}  // namespace modora::console
