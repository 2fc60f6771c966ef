// The conversion tool frmExport: converts an account set that used inventory
// accounting alone into a full supply chain, in one transaction on a
// connection of its own.
#pragma once

#include <modora/host/Form.h>

#include <QString>

namespace modora::convert {

class frmExport : public host::Form {
 public:
  frmExport();
  ~frmExport() override;

  QString formName() const override { return QStringLiteral("frmExport"); }
};

}  // namespace modora::convert
