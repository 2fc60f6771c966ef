// The window-layout service "MultiLangPkg.CService_FormXAMLLayout", created
// and released inside the console's load. Without it the console keeps its
// built-in layout.
#pragma once

#include <modora/host/Form.h>

#include <QString>

namespace modora::host {

class IFormLayout {
 public:
  virtual ~IFormLayout() = default;
  virtual void SetXAMLFileRootPath(const QString& path) = 0;
  virtual void InitFormLayout(Form& window, const QString& layoutName) = 0;
};

}  // namespace modora::host
