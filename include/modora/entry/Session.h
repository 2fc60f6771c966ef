// The session context: the values the component's windows share, one copy
// per thread that uses the component (the only mutable state outside objects).
//
// The entry object fills it (services, login, user) and the windows read it.
// Two threads never see each other's login, services or argument list.
#pragma once

#include <modora/entry/Build.h>
#include <modora/host/ArPub.h>
#include <modora/host/ClsCommon.h>
#include <modora/host/DatePicker.h>
#include <modora/host/Form.h>
#include <modora/host/Login.h>
#include <modora/host/Platform.h>
#include <modora/host/Pub.h>
#include <modora/host/ServiceFactory.h>

#include <QString>
#include <QStringList>
#include <memory>

namespace modora::console {
class FrmSysStart;
}
namespace modora::picker {
class FrmSelAcc_id;
}

namespace modora::entry {

class IWindowHost;

struct Session {
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  host::LoginRef gLogin;
  std::shared_ptr<host::IPub> gPub;
  std::shared_ptr<host::IClsCommon> gSrvCommon;
  std::shared_ptr<host::IArPub> gArPub;
  QString gUserId;
  QString gUserName;
  QString gComputerName;
  QStringList gMsgArgs;  // the parameters handed to GetResFormatString
  QStringList gSubFields, gSubCaptions;
  QStringList gAccFields, gAccCaptions;
  std::shared_ptr<host::IDatePicker> gDatePicker;
  QString gSysConnStr;  // older build: system-database connection text
  QString gAccConnStr;  // older build: account-database connection text

  // Where services, platform and windows come from; set by the entry object.
  const host::ServiceFactory* factory = nullptr;
  host::IPlatform* platform = nullptr;
  IWindowHost* windows = nullptr;
  Build build = Build::Keyed;
  host::AppObject app;

  // The one console and the one picker of this thread, created on first use.
  console::FrmSysStart& console();
  picker::FrmSelAcc_id& picker();
  bool hasConsole() const { return console_ != nullptr; }
  bool hasPicker() const { return picker_ != nullptr; }

  // Returns every value to its initial state and drops this thread's windows,
  // for a host that hands the thread to a new login. Never while a window is up.
  void reset();

 private:
  std::unique_ptr<console::FrmSysStart> console_;
  std::unique_ptr<picker::FrmSelAcc_id> picker_;
};

// This thread's session.
Session& CurrentSession();

}  // namespace modora::entry
