#include <modora/console/StartDateSql.h>

#include <modora/console/CalendarQueries.h>
#include <modora/text/DateText.h>
#include <modora/text/SqlText.h>

#include <QString>
#include <array>
#include <optional>

#include "console/Db.h"

namespace modora::console {

using namespace Qt::Literals::StringLiterals;

namespace {

// Where a subsystem keeps its start dates in AccInformation: the parameter
// that receives the period date (mode 1), the natural date and the first date
// (mode 2), and the cSysID of those rows.
struct StartDateParams {
  QString periodName;
  QString natureName;
  QString firstName;
  QString sysId;
};

struct ParamRow {
  QLatin1StringView code;
  QLatin1StringView periodName;
  QLatin1StringView natureName;
  QLatin1StringView firstName;
  QLatin1StringView sysId;
  bool olderBuild;  // also known to the older build
};

// The same name can stand for different dates: dStartDate is the first date
// for SA, PU and PP, the natural date for IA, ST, GS and WH, and the period
// date for CA and WA.
// clang-format off
constexpr std::array kParamRows{
    ParamRow{"SA"_L1, "dSaleStartDate"_L1, "dSANatureDate"_L1, "dStartDate"_L1, "SA"_L1, true},
    ParamRow{"PU"_L1, "dPUStartDate"_L1, "dPUNatureDate"_L1, "dStartDate"_L1, "PU"_L1, true},
    ParamRow{"IA"_L1, "dIAStartDate"_L1, "dStartDate"_L1, "dIAFirstDate"_L1, "IA"_L1, true},
    ParamRow{"ST"_L1, "dSTStartDate"_L1, "dStartDate"_L1, "dSTFirstDate"_L1, "ST"_L1, true},
    ParamRow{"AR"_L1, "dARStartDate"_L1, "dARNatStartDate"_L1, "dARFirstDate"_L1, "AR"_L1, true},
    ParamRow{"AP"_L1, "dAPStartDate"_L1, "dAPNatStartDate"_L1, "dAPFirstDate"_L1, "AP"_L1, true},
    ParamRow{"FD"_L1, "dFDStartDate"_L1, "dFDNatStartDate"_L1, "dFDFirstDate"_L1, "FD"_L1, true},
    ParamRow{"PP"_L1, "dPPStartDate"_L1, "dPPNatureDate"_L1, "dStartDate"_L1, "PP"_L1, true},
    ParamRow{"FA"_L1, "dFAPeriodDate"_L1, "dFANatureDate"_L1, "dFAFirstDate"_L1, "FA"_L1, true},
    ParamRow{"CA"_L1, "dStartDate"_L1, "dCAStartDate"_L1, "dCAFirstDate"_L1, "CA"_L1, true},
    ParamRow{"WA"_L1, "dStartDate"_L1, "dWAStartDate"_L1, "dWAFirstDate"_L1, "WA"_L1, true},
    ParamRow{"GL"_L1, "dGLStartDatePeriod"_L1, "dGLStartDate"_L1, "dGLFirstDate"_L1, "GL"_L1, true},
    ParamRow{"GF"_L1, "dGLStartDatePeriod"_L1, "dGLStartDate"_L1, "dGLFirstDate"_L1, "GL"_L1, false},
    ParamRow{"GS"_L1, "dGSPStartDate"_L1, "dStartDate"_L1, "dGSFirstDate"_L1, "GS"_L1, true},
    ParamRow{"PM"_L1, "dPMStartDatePeriod"_L1, "dPMStartDate"_L1, "dPMFirstDate"_L1, "PM"_L1, true},
    ParamRow{"WH"_L1, "dWHStartDate"_L1, "dStartDate"_L1, "dWHFirstDate"_L1, "WH"_L1, true},
    ParamRow{"NB"_L1, "dNBStartDatePeriod"_L1, "dNBStartDate"_L1, "dNBFirstDate"_L1, "NB"_L1, true},
};
// clang-format on

// The parameters of an upper-case code. A code outside the table has its own
// generic names in the keyed build and none in the older build.
std::optional<StartDateParams> ParamsOf(const QString& code, bool older) {
  for (const ParamRow& row : kParamRows) {
    if (code != row.code) continue;
    if (older && !row.olderBuild) return std::nullopt;
    return StartDateParams{row.periodName, row.natureName, row.firstName, row.sysId};
  }
  if (older) return std::nullopt;
  return StartDateParams{u"d"_s + code + u"PeriodDate"_s, u"d"_s + code + u"NatureDate"_s,
                         u"d"_s + code + u"FirstDate"_s, code};
}

// update <database>..Accinformation set cvalue='<value>' where cname='<name>' and cSysID='<sysId>'
QString ParamStatement(const QString& database, const QString& value, const QString& name,
                       const QString& sysId) {
  return u"update "_s + text::SqlIdent(database) + u"..Accinformation set cvalue='"_s +
         text::SqlEscape(value) + u"' where cname='"_s + text::SqlEscape(name) +
         u"' and cSysID='"_s + text::SqlEscape(sysId) + u"'"_s;
}

// What a start of the general ledger sets, in this order.
constexpr std::array kLedgerDefaults{
    " Update Accinformation Set cValue='True' where csysid='GL' and cName='bMakShtCtl'"_L1,
    " Update Accinformation Set cValue='True' where csysid='AA' and cName='iXchgRateStl'"_L1,
    " Update Accinformation Set cValue='False' where csysid='GL' and cName='bProofVert'"_L1,
    " Update Accinformation Set cValue='False' where csysid='GL' and cName='bProofSign'"_L1,
    " Update Accinformation Set cValue='True' where csysid='AA' and cName='iCtlStlCust'"_L1,
    " Update Accinformation Set cValue='True' where csysid='AA' and cName='iCtlStlProvid'"_L1,
    " Update Accinformation Set cValue='True' where csysid='GL' and cName='bCusDisplay'"_L1,
    " Update Accinformation Set cValue='True' where csysid='GL' and cName='bSupDisplay'"_L1,
    " Update Accinformation Set cValue='False' where csysid='GL' and cName='bProofSndSprt'"_L1,
};

}  // namespace

void StartDateSql::GetStartDateSql(int mode, const QString& period, const QString& natureDate,
                                   const QString& database, QString& result) {
  result.clear();

  // The first day of the accounting period; stays empty for an empty period
  // (no query) or a period the calendar does not hold.
  QString begin;
  QString end;
  q_.GetMonthPeriod(period, begin, end);
  const QString firstDate = text::FormatDate(begin);

  const QString code = s_.m_SysID.toUpper();
  const std::optional<StartDateParams> params = ParamsOf(code, db::Older());
  if (!params) return;

  if (mode == 1) {
    result = ParamStatement(database, text::FormatDate(period), params->periodName, params->sysId);
  } else if (mode == 2) {
    result =
        ParamStatement(database, text::FormatDate(natureDate), params->natureName, params->sysId) +
        u' ' + ParamStatement(database, firstDate, params->firstName, params->sysId);
    if (code == "AR"_L1) s_.m_strARFirstDate = firstDate;
  }
}

void StartDateSql::GetStartDefaultSql(bool /*flag*/, QString& result) {
  result.clear();
  const QString code = s_.m_SysID.toUpper();
  // The older build sets the general ledger's defaults only; its stock start
  // leaves the current stock alone.
  const bool older = db::Older();
  const bool ledger = code == "GL"_L1 || (!older && code == "GF"_L1);
  if (ledger) {
    for (const QLatin1StringView statement : kLedgerDefaults) result += statement;
  } else if (!older && code == "ST"_L1) {
    result = u"EXECUTE SP_ClearCurrentStock_ST"_s;
  }
}

}  // namespace modora::console
