// The controls of the conversion window, as the tool's logic sees them.
//
// The desktop host implements them with Qt widgets, the command line with a
// terminal view, tests with MemoryExportView. The view calls the tool's event
// routines (cmdExport_Click, cmdCancel_Click, OptAgree_Click) for the user's
// actions; the logic never raises an event by setting a control.
#pragma once

#include <QString>

namespace modora::convert {

// The texts the window is designed with.
namespace design {
inline const QString kCaption = QStringLiteral("购销存升级");
inline const QString kAgree = QStringLiteral("我同意");       // OptAgree(0)
inline const QString kDisagree = QStringLiteral("我不同意");  // OptAgree(1)
inline const QString kExport = QStringLiteral("确 定");       // cmdExport
inline const QString kCancel = QStringLiteral("取 消");       // cmdCancel
constexpr int kAgreeIndex = 0;
constexpr int kDisagreeIndex = 1;
}  // namespace design

class IExportView {
 public:
  virtual ~IExportView() = default;
  virtual void setCaption(const QString& text) = 0;
  // lblProcess: the notices.
  virtual void setProcessText(const QString& text) = 0;
  // ProgressBar1.
  virtual void setProgressMax(int max) = 0;
  virtual void setProgressValue(double value) = 0;
  virtual void setProgressVisible(bool visible) = 0;
  // Unloads the window.
  virtual void close() = 0;
};

}  // namespace modora::convert
