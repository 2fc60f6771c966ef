// The console window FrmSysStart: for one account set, the list of its
// subsystems with their start state, and the start, cancel and re-date of a
// subsystem.
#pragma once

#include <modora/host/Form.h>

#include <QString>

namespace modora::console {

class FrmSysStart : public host::Form {
 public:
  FrmSysStart();
  ~FrmSysStart() override;

  // Public variables, in this order. The opener sets mAcc_id before the
  // window loads; the console fills the others.
  QString mAcc_id;
  QString mAcc_Version;
  QString mAcc_StartTime;
  QString m_StartOriTime;
  QString m_strSysCurTime;
  QString m_SysID;
  // Older build: the account-database connection text of the account set and year.
  QString mcCnnString;

  QString formName() const override { return QStringLiteral("FrmSysStart"); }
};

}  // namespace modora::console
