// Everything the desktop adds to the host's services: the message boxes and
// the calendar popup installed into the environment, the desktop platform, the
// window host and the help. Made after the QApplication and the environment,
// ended before them.
//
// How windows, boxes and the date popup run can be replaced, for tests and the
// screenshot tool; by default each runs with exec() until the user ends it.
#pragma once

#include "app/desktop/DesktopPlatform.h"
#include "app/desktop/DesktopWindowHost.h"
#include "app/desktop/HelpService.h"
#include "app/desktop/MessageBoxPresenter.h"

#include "ui/ModalRunner.h"

namespace modora::app {

class HostEnvironment;

class DesktopHost {
 public:
  // `language` is the environment's ("zh_CN" or "en").
  DesktopHost(HostEnvironment& env, const QString& language);
  // Gives the environment back its terminal presenter and preset date picker.
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  DesktopPlatform& platform() { return platform_; }
  DesktopWindowHost& windows() { return windows_; }
  HelpService& help() { return help_; }

  void setWindowRunner(ui::ModalRunner runner) { windows_.setRunner(std::move(runner)); }
  void setMessageRunner(MessageBoxPresenter::Runner runner) { messageRunner_ = std::move(runner); }
  void setDateRunner(ui::ModalRunner runner) { dateRunner_ = std::move(runner); }

 private:
  HostEnvironment& env_;
  MessageBoxPresenter::Runner messageRunner_;
  ui::ModalRunner dateRunner_;
  HelpService help_;
  DesktopPlatform platform_;
  DesktopWindowHost windows_;
};

}  // namespace modora::app
