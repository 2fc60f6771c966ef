// The window-layout service "MultiLangPkg.CService_FormXAMLLayout" of the
// standalone host. The host ships no layout files, so every window keeps its
// built-in layout: the calls are accepted and change nothing.
#pragma once

#include <modora/host/FormLayout.h>

#include <QString>

namespace modora::app {

class HostFormLayout final : public host::IFormLayout {
 public:
  void SetXAMLFileRootPath(const QString& path) override { rootPath_ = path; }
  void InitFormLayout(host::Form&, const QString&) override {}

  const QString& rootPath() const { return rootPath_; }

 private:
  QString rootPath_;
};

}  // namespace modora::app
