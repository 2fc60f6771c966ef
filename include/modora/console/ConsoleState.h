// The console's members, shared by the parts of its logic.
#pragma once

#include <QString>

namespace modora::console {

struct ConsoleState {
  // Public variables, in this order. The opener sets mAcc_id before the
  // window loads; the console fills the others.
  QString mAcc_id;         // account-set code
  QString mAcc_Version;    // its edition type (cEntType)
  QString mAcc_StartTime;  // its own start period, year + "-" + month ("2005-1")
  QString m_StartOriTime;  // the natural date just picked
  QString m_strSysCurTime; // the start period being written, "YYYY-MM"
  QString m_SysID;         // the code of the row being acted on
  // Older build: the account-database connection text of the account set and year.
  QString mcCnnString;

  // Private members.
  bool mCompanyVer = false;    // group-edition account set (LoadCompanyVer)
  bool m_bPicking = false;     // the date picker is open
  QString m_strARFirstDate;    // first day of a receivables start period (GetStartDateSql)
};

}  // namespace modora::console
