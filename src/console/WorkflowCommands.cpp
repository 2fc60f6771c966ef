// The console's command routine: what a toolbar button's key does. The key is
// compared without regard to case; an unknown key does nothing. Its error
// trap shows the database's error text; any other fault ends it silently.
#include <modora/ado/Error.h>
#include <modora/console/ConsoleView.h>
#include <modora/console/FrmSysStart.h>
#include <modora/console/Workflow.h>
#include <modora/entry/Session.h>
#include <modora/entry/Shared.h>

namespace modora::console {

namespace {

bool Is(const QString& key, const char* command) {
  return key.compare(QLatin1String(command), Qt::CaseInsensitive) == 0;
}

}  // namespace

void Workflow::DoCommand(const QString& key) {
  try {
    if (Is(key, "SaveRs")) {
      SaveRs();
    } else if (Is(key, "Refresh")) {
      if (IConsoleView* view = f_.view()) f_.DataRefresh(view->lvw());
    } else if (Is(key, "Help")) {
      // F1 opens the help HelpX registered for the window at load.
      if (host::IPlatform* platform = entry::CurrentSession().platform)
        platform->SendKeys(f_, QStringLiteral("{F1}"));
    } else if (Is(key, "Exit")) {
      if (IConsoleView* view = f_.view()) view->close();
    }
  } catch (const ado::Error& e) {
    entry::ShowMsg(e.description());
  } catch (...) {
  }
}

}  // namespace modora::console
