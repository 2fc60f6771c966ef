// The per-thread session context and this thread's two windows.
#include <modora/console/FrmSysStart.h>
#include <modora/entry/Session.h>
#include <modora/picker/FrmSelAcc_id.h>

namespace modora::entry {

Session::Session() = default;
Session::~Session() = default;

console::FrmSysStart& Session::console() {
  if (!console_) console_ = std::make_unique<console::FrmSysStart>();
  return *console_;
}

picker::FrmSelAcc_id& Session::picker() {
  if (!picker_) picker_ = std::make_unique<picker::FrmSelAcc_id>();
  return *picker_;
}

void Session::reset() {
  gLogin.reset();
  gPub.reset();
  gSrvCommon.reset();
  gArPub.reset();
  gUserId.clear();
  gUserName.clear();
  gComputerName.clear();
  gMsgArgs.clear();
  gSubFields.clear();
  gSubCaptions.clear();
  gAccFields.clear();
  gAccCaptions.clear();
  gDatePicker.reset();
  gSysConnStr.clear();
  gAccConnStr.clear();
  factory = nullptr;
  platform = nullptr;
  windows = nullptr;
  build = Build::Keyed;
  app = {};
  console_.reset();
  picker_.reset();
}

Session& CurrentSession() {
  // One per thread: two threads never share a login, a service or gMsgArgs.
  thread_local Session session;
  return session;
}

}  // namespace modora::entry
