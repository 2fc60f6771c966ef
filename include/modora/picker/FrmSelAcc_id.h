// The account-set picker FrmSelAcc_id: lists the account sets and opens the
// console for the chosen one.
#pragma once

#include <modora/host/Form.h>

namespace modora::picker {

class FrmSelAcc_id : public host::Form {
 public:
  FrmSelAcc_id();
  ~FrmSelAcc_id() override;

  QString formName() const override { return QStringLiteral("FrmSelAcc_id"); }
};

}  // namespace modora::picker
