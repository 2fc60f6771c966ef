/*
 * Wires the desktop's message boxes, date popup, conversion audit and change warning into the
 * shared environment while the DesktopHost lives, and gives terminal services back when it ends.
 */
#include "app/desktop/DesktopHost.h"

#include "app/services/ConversionAudit.h"
#include "app/services/HostEnvironment.h"
#include "app/services/TerminalPresenter.h"

#include <modora/host/Pub.h>

#include "ui/CalendarPopup.h"

namespace modora::app {

DesktopHost::DesktopHost(HostEnvironment& env, const QString& language)
    : env_(env),
      messageRunner_([](QMessageBox& box) { box.exec(); }),
      dateRunner_(ui::ExecRunner()),
      help_(language),
      platform_(env.presenter(), env.trace(), help_),
      windows_(help_) {
  env_.setPresenter(std::make_unique<MessageBoxPresenter>(
      env_.catalogue(), [this](QMessageBox& box) { messageRunner_(box); }));
  windows_.setConversionHook([this] { return ConversionAuditHook(env_); });
  // The watch counts committed plus previewed notes; the tell shows the text as an exclamation box
  // titled with the suite's Information text.
  windows_.setChangeWatch(
      [this] { return env_.notes().committed() + env_.notes().previewed(); },
      [this](const QString& text) {
        env_.presenter().show(
            text, host::msgbox::kExclamation,
            env_.catalogue().text(entry::kSuiteKeyPrefix + QStringLiteral("Information")));
      });
  env_.setDatePicker([this]() -> std::shared_ptr<host::IDatePicker> {
    return std::make_shared<ui::CalendarPopup>([this](QDialog& d) { return dateRunner_(d); });
  });
}

DesktopHost::~DesktopHost() {
  // Clearing the picker and replacing the presenter first leaves the environment holding no lambda
  // that captures this host.
  env_.setDatePicker({});
  env_.setPresenter(std::make_unique<TerminalPresenter>(false));
}

}  // namespace modora::app
