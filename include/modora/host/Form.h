// What host services see of one of the component's windows: its name, for
// help topics, layouts and toolbar styling. The windows' logic classes
// implement it.
#pragma once

#include <QString>

namespace modora::host {

class Form {
 public:
  virtual ~Form() = default;
  // "FrmSysStart", "FrmSelAcc_id", "frmExport".
  virtual QString formName() const = 0;
};

// What the suite passes as "the application object": where the component's
// files live and how it is called.
struct AppObject {
  QString path;   // folder of the component's own file
  QString title;
};

}  // namespace modora::host
