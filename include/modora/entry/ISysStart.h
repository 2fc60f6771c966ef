// The component's public class, created by the host with its services.
//
// Show opens the account-set picker, SpeAccShow the console of a named account
// set; both return when the window has closed. GetAllStartedSys answers without
// a window which subsystems of an account set are started. No C++ exception
// leaves these methods: failures are shown as messages and answered as the
// suite's callers expect.
#pragma once

#include <modora/entry/Build.h>
#include <modora/host/Form.h>
#include <modora/host/Login.h>

#include <QString>

namespace modora::host {
class ServiceFactory;
class IPlatform;
}  // namespace modora::host

namespace modora::entry {

class IWindowHost;

class ISysStart {
 public:
  // The references must outlive the object. `app` tells where the component lives.
  // They are bound into this thread's session now and again at every call, so
  // that the latest caller's host is the one the windows use.
  ISysStart(const host::ServiceFactory& factory, host::IPlatform& platform, IWindowHost& windows,
            Build build = Build::Keyed, host::AppObject app = {});
  // Sets gLogin, gSrvCommon and gPub to nothing (not gArPub), and unbinds this
  // object's host references from the session.
  ~ISysStart();
  ISysStart(const ISysStart&) = delete;
  ISysStart& operator=(const ISysStart&) = delete;

  // Keyed build: binds the services, checks the login and the administrator
  // right, shows the picker; releases gLogin, gSrvCommon, gPub and gArPub after
  // it closes. A refused or failed step shows its message and returns with what
  // was bound still bound. Older build: keeps the login and its connection
  // texts, shows the picker; nothing is released until the object ends.
  void Show(host::LoginRef& oLogin);
  // As Show, but opens the console of the account set `strAcc_id`. The older
  // build uses the login's ciYear as the year.
  void SpeAccShow(host::LoginRef& oLogin, QString& strAcc_id);
  // Older build: the console of an account set and year. The keyed build has no
  // year argument and runs the two-argument form.
  void SpeAccShow(host::LoginRef& oLogin, QString& strAcc_id, QString& strAcc_Year);
  // Keyed build only. True on success; StartedSysID lists the started codes
  // in ascending order, comma-separated ("AP,AR,GL"), or is empty. On failure
  // one message (error number directly followed by its text) and false, with
  // StartedSysID as gathered so far. The older build has no such method: it
  // answers false at once and touches nothing, shows nothing.
  bool GetAllStartedSys(QString cConStr, QString strAcc_id, QString& StartedSysID);

  Build build() const { return build_; }

 private:
  void bindSession();

  const host::ServiceFactory* factory_;
  host::IPlatform* platform_;
  IWindowHost* windows_;
  Build build_;
  host::AppObject app_;
};

}  // namespace modora::entry
