/*
 * Runs the console and the picker the way the standalone host does, for benchmarks to time. Each
 * entry point builds a HostEnvironment from OptionsFor and installs a QuietPresenter that records
 * every box into the caller's list. It wraps the caller's work in a TerminalWindowHost action and
 * goes in through ISysStart. The entry class may refuse before any window appears, so each path
 * checks afterwards that its window was shown and throws with the recorded box texts otherwise.
 */
#include "BenchSession.h"

#include "app/terminal/TerminalWindowHost.h"

#include <modora/ado/ConnectionText.h>
#include <modora/entry/ISysStart.h>
#include <modora/host/Pub.h>

#include <memory>
#include <stdexcept>

namespace modora::bench {

// The low three bits select the button set: Yes/No answers Yes, Retry/Cancel answers Retry,
// anything else answers OK; each box is kept as "title: text".
int QuietPresenter::show(const QString& text, int buttons, const QString& title) {
  shown_ << title + QStringLiteral(": ") + text;
  switch (buttons & 7) {
    case host::msgbox::kYesNo:
      return host::msgbox::kAnswerYes;
    case host::msgbox::kRetryCancel:
      return host::msgbox::kAnswerRetry;
    default:
      return host::msgbox::kAnswerOk;
  }
}

// The embedded connection points at the KLSystem store in `dir`, with the administrator as the
// given user, English texts and yes set.
app::CommonOptions OptionsFor(const QString& dir) {
  app::CommonOptions o;
  o.dataDir = dir;
  o.connectionText = ado::ConnectionText::embedded(dir, QStringLiteral("KLSystem"));
  o.user = QStringLiteral("admin");
  o.userGiven = true;
  o.admin = true;
  o.language = QStringLiteral("en");
  o.yes = true;
  return o;
}

namespace {

// A null olderYear selects the keyed build and the two-argument SpeAccShow; a year selects the
// older build, which also needs the year on the login.
void ShowConsole(const QString& dir, const QString& account, const QString* olderYear,
                 QStringList& shown, const ConsoleWork& work) {
  app::HostEnvironment env(OptionsFor(dir));
  env.setPresenter(std::make_unique<QuietPresenter>(shown));
  app::TerminalWindowHost windows(
      [&](console::FrmSysStart& form, console::MemoryConsoleView& view) { work(form, view, env); });
  entry::ISysStart sysStart(
      env.factory(), env.platform(), windows,
      olderYear != nullptr ? entry::Build::Older : entry::Build::Keyed,
      host::AppObject{env.platform().ComponentFolder(), QStringLiteral("Modora")});
  host::LoginRef login = env.login();
  QString acc = account;
  if (olderYear != nullptr) {
    // The older build's login names the account set and year it works in.
    env.hostLogin().setAccId(account);
    env.hostLogin().setYear(*olderYear);
    // SpeAccShow gets local copies, not the caller's const strings.
    QString year = *olderYear;
    sysStart.SpeAccShow(login, acc, year);
  } else {
    sysStart.SpeAccShow(login, acc);
  }
  // consoleShown() is the only sign that the entry class got as far as the console.
  if (!windows.consoleShown())
    throw std::runtime_error("the console did not open: " + shown.join('\n').toStdString());
}

}  // namespace

void WithConsole(const QString& dir, const QString& account, QStringList& shown,
                 const ConsoleWork& work) {
  ShowConsole(dir, account, nullptr, shown, work);
}

void WithOlderConsole(const QString& dir, const QString& account, const QString& year,
                      QStringList& shown, const ConsoleWork& work) {
  ShowConsole(dir, account, &year, shown, work);
}

void WithPicker(const QString& dir, QStringList& shown, const PickerWork& work) {
  app::HostEnvironment env(OptionsFor(dir));
  env.setPresenter(std::make_unique<QuietPresenter>(shown));
  bool opened = false;
  // No console action is given; the picker action sets `opened`, which is the check made after
  // Show.
  app::TerminalWindowHost windows({}, [&](picker::FrmSelAcc_id& form) {
    opened = true;
    work(form, env);
  });
  entry::ISysStart sysStart(
      env.factory(), env.platform(), windows, entry::Build::Keyed,
      host::AppObject{env.platform().ComponentFolder(), QStringLiteral("Modora")});
  host::LoginRef login = env.login();
  sysStart.Show(login);
  if (!opened)
    throw std::runtime_error("the picker did not open: " + shown.join('\n').toStdString());
}

}  // namespace modora::bench
