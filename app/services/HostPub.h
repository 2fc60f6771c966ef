// The public services object "LedraPub.IPub" of the standalone host.
//
// Resource texts come from the message catalogue in the chosen language;
// message boxes go to the presenter; HelpX remembers the help topic of each
// window for the desktop host's F1; the toolbar calls have nothing to style on
// a terminal and do nothing. IsLockFun takes and gives back the start-table
// lock (StartTableLock) on the login's connection text; the caller's database
// service is not used for it. When the lock is held by someone else, the user
// is told who holds it and from which workstation, and the answer is True;
// when the lock cannot be read at all, the user is told why and the answer is
// also True (a change is never made without the lock).
//
// Trace lines: {"call":"ShowMsg","text":...} for information boxes (buttons
// 64), {"call":"MsgBox","text":...,"buttons":N,"answer":N} for every other box,
// {"call":"IsLockFun","table":...,"mode":N,"result":BOOL} for the lock.
#pragma once

#include "app/services/MessagePresenter.h"
#include "app/services/StartTableLock.h"
#include "app/services/Trace.h"

#include <modora/entry/MessageCatalogue.h>
#include <modora/host/Pub.h>

#include <QHash>
#include <QSet>
#include <QString>

namespace modora::app {

class HostPub final : public host::IPub {
 public:
  // The references must outlive the object. `login` is used by IsLockFun when
  // the caller passes none.
  HostPub(entry::MessageCatalogue catalogue, IMessagePresenter& presenter, Trace& trace,
          host::LoginRef login, StartTableLock lock);

  QString GetResString(const QString& key) override;
  QString GetResFormatString(QString& key, QStringList& args) override;
  int MsgBox(QString& prompt, int buttons, const QString& title) override;
  void HelpX(const QString& topic, host::Form& window, host::LoginRef& login,
             const host::AppObject& app, bool flag) override;
  void FrmUnLoad() override {}
  void KLTlbResize(host::Form&) override {}
  void SetKLTlbStyle(host::Form&, bool) override {}
  bool IsLockFun(std::shared_ptr<host::IClsCommon>& srv, host::LoginRef& login,
                 const QString& table, int mode) override;

  // The topic HelpX registered for a window ("FrmSysStart"); empty when none.
  QString helpTopic(const QString& formName) const { return helpTopics_.value(formName); }

 private:
  int show(const QString& text, int buttons);

  entry::MessageCatalogue catalogue_;
  IMessagePresenter& presenter_;
  Trace& trace_;
  host::LoginRef login_;
  StartTableLock lock_;
  QSet<QString> held_;  // the tables whose lock this object took (lower case)
  QHash<QString, QString> helpTopics_;
};

}  // namespace modora::app
