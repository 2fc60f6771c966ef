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
  ISysStart(const host::ServiceFactory& factory, host::IPlatform& platform, IWindowHost& windows,
            Build build = Build::Keyed, host::AppObject app = {});
  // Sets gLogin, gSrvCommon and gPub to nothing (not gArPub).
  ~ISysStart();
  ISysStart(const ISysStart&) = delete;
  ISysStart& operator=(const ISysStart&) = delete;

  void Show(host::LoginRef& oLogin);
  void SpeAccShow(host::LoginRef& oLogin, QString& strAcc_id);
  // Older build: the console of an account set and year.
  void SpeAccShow(host::LoginRef& oLogin, QString& strAcc_id, QString& strAcc_Year);
  // Keyed build only. True on success; StartedSysID lists the started codes
  // in ascending order, comma-separated ("AP,AR,GL"), or is empty.
  bool GetAllStartedSys(QString cConStr, QString strAcc_id, QString& StartedSysID);

  Build build() const { return build_; }

 private:
  void bindSession();
  Build build_;
};

}  // namespace modora::entry
