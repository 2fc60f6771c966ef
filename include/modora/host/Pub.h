// The public services object "LedraPub.IPub" (gPub): resource texts, message
// boxes, help, toolbar styling and the start-table lock.
#pragma once

#include <modora/host/Form.h>
#include <modora/host/Login.h>

#include <QString>
#include <QStringList>
#include <memory>

namespace modora::host {

class IClsCommon;

// MsgBox buttons and icons, and its answers.
namespace msgbox {
constexpr int kOkOnly = 0;
constexpr int kYesNo = 4;
constexpr int kRetryCancel = 5;
constexpr int kCritical = 16;
constexpr int kQuestion = 32;
constexpr int kExclamation = 48;
constexpr int kInformation = 64;
constexpr int kAnswerOk = 1;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerRetry = 4;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
}  // namespace msgbox

class IPub {
 public:
  virtual ~IPub() = default;
  // The display text of a resource key; an unknown key yields the key.
  virtual QString GetResString(const QString& key) = 0;
  // The text with its numbered parameters {0}, {1}, ... filled from `args`, first entry first.
  virtual QString GetResFormatString(QString& key, QStringList& args) = 0;
  // A modal box; returns the pressed button's code (msgbox::kAnswer*).
  virtual int MsgBox(QString& prompt, int buttons, const QString& title) = 0;
  // Registers the help of `window`: F1 in it then opens the help for `topic`.
  virtual void HelpX(const QString& topic, Form& window, LoginRef& login, const AppObject& app, bool flag) = 0;
  virtual void FrmUnLoad() = 0;
  virtual void KLTlbResize(Form& window) = 0;
  virtual void SetKLTlbStyle(Form& window, bool flag) = 0;
  // mode 2: take the lock on `table`; True = someone else holds it (the change
  // must not go ahead; the host has told the user). mode -2: give it back.
  virtual bool IsLockFun(std::shared_ptr<IClsCommon>& srv, LoginRef& login, const QString& table, int mode) = 0;
};

}  // namespace modora::host
